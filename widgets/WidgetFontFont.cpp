#include "widgets/WidgetFontFont.h"

namespace tallyfern {

platform::Font::Design design(WidgetFont widgetFont) {
    switch (widgetFont) {
    case WidgetFont::default_:
        return platform::Font::Design::default_;
    case WidgetFont::rounded:
        return platform::Font::Design::rounded;
    case WidgetFont::serif:
        return platform::Font::Design::serif;
    case WidgetFont::monospaced:
        return platform::Font::Design::monospaced;
    }
    return platform::Font::Design::default_;
}

platform::Font font(WidgetFont widgetFont, double size, platform::Font::Weight weight) {
    return platform::Font::system(size, weight, design(widgetFont));
}

} // namespace tallyfern
