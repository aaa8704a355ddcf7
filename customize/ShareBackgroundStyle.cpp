#include "customize/ShareBackgroundStyle.h"

#include "core/Colors.h"

namespace tallyfern {

namespace {

struct StyleColors {
    ShareBackgroundStyle style;
    const char* name;
    std::array<const char*, 3> stops;
    const char* glow; // none: the brand red
};

// `solid` takes the configured colour; its stops here only keep the table whole.
constexpr std::array<StyleColors, 10> styles{{
    {ShareBackgroundStyle::ember, "ember", {"140D0D", "3A1515", "0B0B0E"}, nullptr},
    {ShareBackgroundStyle::ocean, "ocean", {"0A1722", "153E62", "0B0D11"}, "38BDF8"},
    {ShareBackgroundStyle::violet, "violet", {"171225", "3F2A68", "0E0D17"}, "A78BFA"},
    {ShareBackgroundStyle::aurora, "aurora", {"071A19", "0E5B57", "0A1020"}, "2DD4BF"},
    {ShareBackgroundStyle::rose, "rose", {"21101B", "7C284F", "120D12"}, "FB7185"},
    {ShareBackgroundStyle::sunrise, "sunrise", {"FFF1D6", "FDBA74", "FB7185"}, "FB7185"},
    {ShareBackgroundStyle::citrus, "citrus", {"FEF3C7", "FDE047", "F59E0B"}, "F59E0B"},
    {ShareBackgroundStyle::blush, "blush", {"FCE7F3", "F9A8D4", "C084FC"}, "E879F9"},
    {ShareBackgroundStyle::lagoon, "lagoon", {"D1FAE5", "67E8F9", "3B82F6"}, "22D3EE"},
    {ShareBackgroundStyle::solid, "solid", {"0B0B0D", "0B0B0D", "0B0B0D"}, "FFFFFF"},
}};

const StyleColors& colorsOf(ShareBackgroundStyle style) {
    return styles[static_cast<std::size_t>(style)];
}

} // namespace

std::string rawValue(ShareBackgroundStyle style) {
    return colorsOf(style).name;
}

std::optional<ShareBackgroundStyle> shareBackgroundStyleFromRawValue(const std::string& rawValue) {
    for (const auto& entry : styles)
        if (rawValue == entry.name)
            return entry.style;
    return std::nullopt;
}

const std::vector<ShareBackgroundStyle>& allShareBackgroundStyles() {
    static const std::vector<ShareBackgroundStyle> all = [] {
        std::vector<ShareBackgroundStyle> list;
        for (const auto& entry : styles)
            list.push_back(entry.style);
        return list;
    }();
    return all;
}

std::array<platform::Color, 3> gradientColors(ShareBackgroundStyle style) {
    const auto& stops = colorsOf(style).stops;
    return {platform::Color::initHex(stops[0]), platform::Color::initHex(stops[1]),
            platform::Color::initHex(stops[2])};
}

platform::Color glowColor(ShareBackgroundStyle style) {
    const char* glow = colorsOf(style).glow;
    return glow ? platform::Color::initHex(glow) : brandRed();
}

} // namespace tallyfern
