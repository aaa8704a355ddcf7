#pragma once

#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// The search bar's "Submit" button: a spinner in place of its text while a search runs, and the
// "Channel not found" dialog that the search sheet opens through `showingAlert`.
struct SubmitButton {
    platform::Binding<bool> showingAlert;
    platform::Binding<bool> loading;
    std::function<void()> submitButtonTapped;
    platform::URL channelIdHelpURL;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
