#include "WidgetSettings.h"

#include "AppGroup.h"

namespace tallyfern {

namespace {

template <class Setting, std::size_t N>
std::optional<Setting> matching(std::string_view text, const std::array<Setting, N>& cases) {
    for (auto setting : cases)
        if (rawValue(setting) == text)
            return setting;
    return std::nullopt;
}

} // namespace

std::string rawValue(WidgetFont font) {
    switch (font) {
    case WidgetFont::default_:
        return "default";
    case WidgetFont::rounded:
        return "rounded";
    case WidgetFont::serif:
        return "serif";
    case WidgetFont::monospaced:
        return "monospaced";
    }
    return "default";
}

std::string rawValue(WidgetTapDestination destination) {
    return destination == WidgetTapDestination::studio ? "studio" : "youtube";
}

std::string rawValue(ColorType type) {
    switch (type) {
    case ColorType::background:
        return "background";
    case ColorType::accent:
        return "accent";
    case ColorType::number:
        return "number";
    }
    return "background";
}

template <> std::optional<WidgetFont> initRawValue<WidgetFont>(std::string_view text) {
    return matching(text, allWidgetFonts);
}

template <> std::optional<WidgetTapDestination> initRawValue<WidgetTapDestination>(std::string_view text) {
    return matching(text, allWidgetTapDestinations);
}

template <> std::optional<ColorType> initRawValue<ColorType>(std::string_view text) {
    return matching(text, allColorTypes);
}

WidgetFont widgetFontFromStored(std::string_view text) {
    return initRawValue<WidgetFont>(text).value_or(WidgetFont::default_);
}

WidgetTapDestination widgetTapDestinationFromStored(std::string_view text) {
    return initRawValue<WidgetTapDestination>(text).value_or(WidgetTapDestination::youtube);
}

WidgetFont storedWidgetFont() {
    return widgetFontFromStored(StoreKeys::widgetFont().get());
}

WidgetTapDestination storedWidgetTapDestination() {
    return widgetTapDestinationFromStored(StoreKeys::widgetTapDestination().get());
}

std::ostream& operator<<(std::ostream& out, WidgetFont font) {
    return out << rawValue(font);
}
std::ostream& operator<<(std::ostream& out, WidgetTapDestination destination) {
    return out << rawValue(destination);
}
std::ostream& operator<<(std::ostream& out, ColorType type) {
    return out << rawValue(type);
}

} // namespace tallyfern
