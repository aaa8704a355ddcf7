#pragma once

#include "app/ViewModel.h"
#include "platform/ui/Views.h"

#include <memory>

namespace tallyfern {

// The Settings tab: the app icon with name and version, one section per widget setting, and the
// FAQ, contact, rating and privacy rows.
struct SettingsView {
    std::shared_ptr<ViewModel> viewModel;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
