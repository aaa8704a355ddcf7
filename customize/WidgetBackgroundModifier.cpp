#include "customize/WidgetBackgroundModifier.h"

namespace tallyfern {

using namespace platform;

namespace {

// The card reads the colour scheme, so it is a view of its own around the content.
struct WidgetCard {
    WidgetBackgroundModifier style;
    View content;

    View body(const EnvironmentValues& environment) const {
        bool dark = environment.colorScheme == ColorScheme::dark;
        CGFloat w = width(style.size), h = widgetCardHeight;
        Color fill = style.bgColor ? Color(*style.bgColor) : (dark ? Color::black() : Color::white());
        Color shadow = dark ? Color(1, 1, 1, 0.2) : Color(0, 0, 0, 0.33);
        auto shape = RoundedRectangle(WidgetBackgroundModifier::cornerRadius, RoundedCornerStyle::continuous);
        return ZStack({
            shape.fill(fill)
                .frame(w, h)
                .shadow(shadow, style.showsShadow ? WidgetBackgroundModifier::shadowRadius : 0)
                .accessibilityIdentifier("widgetCard.background"),
            content.padding().frame(w, h).clipShape(shape).accessibilityIdentifier("widgetCard.content"),
        });
    }
};

} // namespace

View WidgetBackgroundModifier::body(View content) const {
    return View(WidgetCard{*this, std::move(content)});
}

} // namespace tallyfern
