#pragma once

#include "customize/WidgetSize.h"
#include "platform/ui/Views.h"

#include <optional>

namespace tallyfern {

// The rounded card that stands in for the home screen's widget frame: `content.modifier(
// WidgetBackgroundModifier{.bgColor = colour, .size = WidgetSize::small, .showsShadow = true})`.
// Without a colour the card is white, or black in the dark appearance.
struct WidgetBackgroundModifier {
    std::optional<platform::UIColor> bgColor = {};
    WidgetSize size = WidgetSize::small;
    bool showsShadow = true;

    static constexpr platform::CGFloat cornerRadius = 25;
    static constexpr platform::CGFloat shadowRadius = 8;

    platform::View body(platform::View content) const;
};

} // namespace tallyfern
