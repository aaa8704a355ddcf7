#pragma once

#include "platform/app/FeatureBoard.h"
#include "platform/ui/Views.h"

namespace platform {

// The board's screen inside its navigation stack: the requests as cards with their votes, a
// spinner while they load, the failure with "Try Again", and the add button that opens the form.
struct FeatureBoardListView {
    FeatureBoard board;

    View body(ViewContext& context) const;
};

// The sheet that adds a request: title, description and, when the configuration asks, an e-mail
// address. Submit stays off until the title (and a required address) is filled in.
struct FeatureRequestForm {
    FeatureBoard board;

    View body(ViewContext& context) const;
};

} // namespace platform
