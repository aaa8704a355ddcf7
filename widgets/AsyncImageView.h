#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/Views.h"

#include <optional>

namespace tallyfern {

// A channel avatar loaded from its web address: the image once loaded, a warning symbol when the
// load failed, a spinner until then (and for good when there is no address). The caller frames it.
struct AsyncImageView {
    std::optional<platform::URL> url = {};

    platform::View body() const;
};

} // namespace tallyfern
