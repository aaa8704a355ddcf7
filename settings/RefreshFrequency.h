#pragma once

#include "app/ViewModel.h"
#include "platform/ui/Views.h"

#include <memory>

namespace tallyfern {

// The refresh-interval picker, bound to the view model's choice, which the store keeps.
struct RefreshFrequency {
    std::shared_ptr<ViewModel> viewModel;

    platform::View body() const;
};

} // namespace tallyfern
