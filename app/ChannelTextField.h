#pragma once

#include "platform/ui/Views.h"

#include <functional>
#include <string>

namespace tallyfern {

// The search sheet's field: a rounded grey box with its own hint, taking the keyboard focus 0.75 s
// after it comes on screen so that the sheet has opened first.
struct ChannelTextField {
    platform::Binding<std::string> name;
    platform::Binding<bool> isFocused;
    std::function<void()> submitButtonTapped; // the return key

    // How long after coming on screen the field asks for the focus.
    static constexpr double focusDelay = 0.75;

    platform::View body() const;
};

} // namespace tallyfern
