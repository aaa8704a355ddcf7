#include "customize/ResetButton.h"

namespace tallyfern {

using namespace platform;

View ResetButton::body() const {
    auto action = onReset;
    return Button(ButtonAction{"Reset",
                               [action] {
                                   if (action)
                                       action();
                               }},
                  Text("Reset").font(Font::footnote()).bold())
        .accessibilityIdentifier("resetColors");
}

} // namespace tallyfern
