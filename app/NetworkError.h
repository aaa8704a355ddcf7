#pragma once

#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// Stands in for the channel list when loading failed; "Try Again" runs the handler.
struct NetworkError {
    std::function<void()> retryHandler;

    platform::View body() const;
};

} // namespace tallyfern
