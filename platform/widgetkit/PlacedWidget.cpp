#include "PlacedWidget.h"

#include <array>

namespace platform {

namespace {

constexpr std::array allFamilies = {WidgetFamily::systemSmall,       WidgetFamily::systemMedium,
                                    WidgetFamily::systemLarge,       WidgetFamily::systemExtraLarge,
                                    WidgetFamily::accessoryCircular, WidgetFamily::accessoryRectangular,
                                    WidgetFamily::accessoryInline};
constexpr std::array allModes = {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented,
                                 WidgetRenderingMode::vibrant};

std::vector<std::string> path(std::vector<std::string> codingPath, const std::string& key) {
    codingPath.push_back(key);
    return codingPath;
}

[[noreturn]] void corrupted(const std::vector<std::string>& codingPath, const std::string& what) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath, what);
}

} // namespace

std::optional<WidgetFamily> widgetFamilyNamed(const std::string& name) {
    for (auto family : allFamilies)
        if (description(family) == name)
            return family;
    return std::nullopt;
}

std::optional<WidgetRenderingMode> widgetRenderingModeNamed(const std::string& name) {
    for (auto mode : allModes)
        if (description(mode) == name)
            return mode;
    return std::nullopt;
}

JSON PlacedWidget::encode() const {
    JSON value = {{"id", identifier},
                  {"kind", kind},
                  {"family", description(family)},
                  {"entity", entityIdentifier ? JSON(*entityIdentifier) : JSON(nullptr)},
                  {"colorScheme", colorScheme == ColorScheme::dark ? "dark" : "light"},
                  {"renderingMode", description(renderingMode)},
                  {"nextRefresh", nextRefresh ? JSON(nextRefresh->timeIntervalSince1970) : JSON(nullptr)}};
    return value;
}

PlacedWidget PlacedWidget::decode(const JSON& value, const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    PlacedWidget widget;
    widget.identifier = decoder.decodeString("id");
    widget.kind = decoder.decodeString("kind");
    if (widget.identifier.empty() || widget.kind.empty())
        corrupted(codingPath, "a widget needs an id and a kind");
    auto family = widgetFamilyNamed(decoder.decodeString("family"));
    if (!family)
        corrupted(path(codingPath, "family"), "unknown widget family");
    widget.family = *family;
    if (decoder.contains("entity") && !value["entity"].is_null())
        widget.entityIdentifier = decoder.decodeString("entity");
    if (decoder.contains("colorScheme")) {
        auto scheme = decoder.decodeString("colorScheme");
        if (scheme != "light" && scheme != "dark")
            corrupted(path(codingPath, "colorScheme"), "unknown colour scheme");
        widget.colorScheme = scheme == "dark" ? ColorScheme::dark : ColorScheme::light;
    }
    if (decoder.contains("renderingMode")) {
        auto mode = widgetRenderingModeNamed(decoder.decodeString("renderingMode"));
        if (!mode)
            corrupted(path(codingPath, "renderingMode"), "unknown rendering mode");
        widget.renderingMode = *mode;
    }
    if (decoder.contains("nextRefresh") && !value["nextRefresh"].is_null())
        widget.nextRefresh = Date{decoder.decodeDouble("nextRefresh")};
    return widget;
}

} // namespace platform
