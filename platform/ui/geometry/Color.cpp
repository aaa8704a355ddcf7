#include "platform/ui/geometry/Color.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Hash.h"
#include "platform/foundation/HexDigit.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/UTF8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <unictype.h>

namespace platform {

namespace {

RGBA gray(double white, double alpha = 1) {
    return {white, white, white, alpha};
}
RGBA rgb255(int r, int g, int b, double alpha = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
}

// The hexadecimal reading of a scanner: optional "0x", then digits up to the first other character.
std::uint64_t scanHex(const std::u32string& text) {
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        hexDigitValue(text[2]) >= 0)
        i = 2;
    std::uint64_t value = 0;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; ++i) {
        if (value > (UINT64_MAX >> 4))
            return UINT64_MAX;
        value = value << 4 | static_cast<std::uint64_t>(hexDigitValue(text[i]));
    }
    return value;
}

std::u32string stripNonAlphanumericEnds(const std::string& text) {
    std::u32string points = codePoints(text);
    auto keep = [](char32_t c) { return uc_is_alnum(static_cast<ucs4_t>(c)); };
    auto first = std::find_if(points.begin(), points.end(), keep);
    auto last = std::find_if(points.rbegin(), points.rend(), keep).base();
    return first < last ? std::u32string(first, last) : std::u32string();
}

std::optional<RGBA> parseAssetHex(const JSON& value) {
    if (!value.is_string())
        return std::nullopt;
    auto text = value.get<std::string>();
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    unsigned long number = std::strtoul(text.c_str(), nullptr, 16);
    if (text.size() == 6)
        number = number << 8 | 0xFF;
    return RGBA{((number >> 24) & 0xFF) / 255.0, ((number >> 16) & 0xFF) / 255.0,
                ((number >> 8) & 0xFF) / 255.0, (number & 0xFF) / 255.0};
}

} // namespace

std::ostream& operator<<(std::ostream& out, const RGBA& c) {
    return out << "RGBA(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

UIColor::UIColor(Kind kind, RGBA light, RGBA dark, std::string pattern)
    : kind_(kind), light_(light), dark_(dark), pattern_(std::move(pattern)) {}

UIColor::UIColor(double red, double green, double blue, double alpha)
    : UIColor(Kind::rgb, {red, green, blue, alpha}, {red, green, blue, alpha}, {}) {}

UIColor UIColor::white(double white, double alpha) {
    return UIColor(Kind::gray, gray(white, alpha), gray(white, alpha), {});
}
UIColor UIColor::dynamic(RGBA light, RGBA dark) {
    return UIColor(Kind::rgb, light, dark, {});
}
UIColor UIColor::pattern(std::string name) {
    return UIColor(Kind::pattern, gray(0, 1), gray(0, 1), std::move(name));
}

UIColor UIColor::clearColor() {
    return white(0, 0);
}
UIColor UIColor::blackColor() {
    return white(0, 1);
}
UIColor UIColor::whiteColor() {
    return white(1, 1);
}
UIColor UIColor::label() {
    return dynamic(gray(0), gray(1));
}
UIColor UIColor::secondaryLabel() {
    return dynamic(rgb255(60, 60, 67, 0.6), rgb255(235, 235, 245, 0.6));
}
UIColor UIColor::tertiaryLabel() {
    return dynamic(rgb255(60, 60, 67, 0.3), rgb255(235, 235, 245, 0.3));
}
UIColor UIColor::quaternaryLabel() {
    return dynamic(rgb255(60, 60, 67, 0.18), rgb255(235, 235, 245, 0.16));
}
UIColor UIColor::placeholderText() {
    return dynamic(rgb255(60, 60, 67, 0.3), rgb255(235, 235, 245, 0.3));
}
UIColor UIColor::link() {
    return dynamic(rgb255(0, 122, 255), rgb255(9, 132, 255));
}

UIColor UIColor::separator() {
    return dynamic(rgb255(60, 60, 67, 0.29), rgb255(84, 84, 88, 0.6));
}
UIColor UIColor::opaqueSeparator() {
    return dynamic(rgb255(198, 198, 200), rgb255(56, 56, 58));
}

UIColor UIColor::systemBackground() {
    return dynamic(gray(1), gray(0));
}
UIColor UIColor::secondarySystemBackground() {
    return dynamic(rgb255(242, 242, 247), rgb255(28, 28, 30));
}
UIColor UIColor::tertiarySystemBackground() {
    return dynamic(gray(1), rgb255(44, 44, 46));
}
UIColor UIColor::systemGroupedBackground() {
    return dynamic(rgb255(242, 242, 247), gray(0));
}
UIColor UIColor::secondarySystemGroupedBackground() {
    return dynamic(gray(1), rgb255(28, 28, 30));
}
UIColor UIColor::tertiarySystemGroupedBackground() {
    return dynamic(rgb255(242, 242, 247), rgb255(44, 44, 46));
}

UIColor UIColor::systemFill() {
    return dynamic(rgb255(120, 120, 128, 0.2), rgb255(120, 120, 128, 0.36));
}
UIColor UIColor::secondarySystemFill() {
    return dynamic(rgb255(120, 120, 128, 0.16), rgb255(120, 120, 128, 0.32));
}
UIColor UIColor::tertiarySystemFill() {
    return dynamic(rgb255(118, 118, 128, 0.12), rgb255(118, 118, 128, 0.24));
}
UIColor UIColor::quaternarySystemFill() {
    return dynamic(rgb255(116, 116, 128, 0.08), rgb255(118, 118, 128, 0.18));
}

UIColor UIColor::systemGray() {
    return dynamic(rgb255(142, 142, 147), rgb255(142, 142, 147));
}
UIColor UIColor::systemGray2() {
    return dynamic(rgb255(174, 174, 178), rgb255(99, 99, 102));
}
UIColor UIColor::systemGray3() {
    return dynamic(rgb255(199, 199, 204), rgb255(72, 72, 74));
}
UIColor UIColor::systemGray4() {
    return dynamic(rgb255(209, 209, 214), rgb255(58, 58, 60));
}
UIColor UIColor::systemGray5() {
    return dynamic(rgb255(229, 229, 234), rgb255(44, 44, 46));
}
UIColor UIColor::systemGray6() {
    return dynamic(rgb255(242, 242, 247), rgb255(28, 28, 30));
}

UIColor UIColor::systemRed() {
    return dynamic(rgb255(255, 59, 48), rgb255(255, 69, 58));
}
UIColor UIColor::systemOrange() {
    return dynamic(rgb255(255, 149, 0), rgb255(255, 159, 10));
}
UIColor UIColor::systemYellow() {
    return dynamic(rgb255(255, 204, 0), rgb255(255, 214, 10));
}
UIColor UIColor::systemGreen() {
    return dynamic(rgb255(52, 199, 89), rgb255(48, 209, 88));
}
UIColor UIColor::systemTeal() {
    return dynamic(rgb255(48, 176, 199), rgb255(64, 200, 224));
}
UIColor UIColor::systemBlue() {
    return dynamic(rgb255(0, 122, 255), rgb255(10, 132, 255));
}
UIColor UIColor::systemIndigo() {
    return dynamic(rgb255(88, 86, 214), rgb255(94, 92, 230));
}
UIColor UIColor::systemPurple() {
    return dynamic(rgb255(175, 82, 222), rgb255(191, 90, 242));
}
UIColor UIColor::systemPink() {
    return dynamic(rgb255(255, 45, 85), rgb255(255, 55, 95));
}

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (kind_ == Kind::pattern)
        return false;
    *red = light_.red;
    *green = light_.green;
    *blue = light_.blue;
    *alpha = light_.alpha;
    return true;
}

RGBA UIColor::resolved(ColorScheme scheme) const {
    if (kind_ == Kind::pattern)
        return gray(0, 0);
    return scheme == ColorScheme::dark ? dark_ : light_;
}

CGColor UIColor::cgColor() const {
    switch (kind_) {
    case Kind::gray:
        return {CGColor::Space::gray, {light_.red, light_.alpha}};
    case Kind::pattern:
        return {CGColor::Space::pattern, {}};
    case Kind::rgb:
        break;
    }
    return {CGColor::Space::sRGB, {light_.red, light_.green, light_.blue, light_.alpha}};
}

std::string UIColor::hexString() const {
    auto components = cgColor().components;
    double r = 0, g = 0, b = 0;
    if (components.size() >= 4) {
        r = components[0], g = components[1], b = components[2];
    } else if (!components.empty()) {
        r = g = b = components[0];
    }
    auto byte = [](double value) { return std::clamp(std::lround(value * 255), 0L, 255L); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", byte(r), byte(g), byte(b));
    return text;
}

bool UIColor::operator==(const UIColor& other) const {
    return kind_ == other.kind_ && light_ == other.light_ && dark_ == other.dark_ &&
           pattern_ == other.pattern_;
}

std::size_t UIColor::hash() const {
    std::size_t seed = static_cast<std::size_t>(kind_);
    for (const RGBA& c : {light_, dark_})
        for (double v : {c.red, c.green, c.blue, c.alpha})
            hashCombine(seed, v);
    return seed ^ std::hash<std::string>{}(pattern_);
}

std::ostream& operator<<(std::ostream& out, const UIColor& color) {
    if (color.resolved(ColorScheme::light) == color.resolved(ColorScheme::dark))
        return out << "UIColor" << color.resolved(ColorScheme::light);
    return out << "UIColor(light: " << color.resolved(ColorScheme::light)
               << ", dark: " << color.resolved(ColorScheme::dark) << ")";
}

Color Color::named(const std::string& name) {
    return assetColor(name).value_or(UIColor::clearColor());
}

Color Color::initHex(const std::string& hex) {
    auto stripped = stripNonAlphanumericEnds(hex);
    std::uint64_t value = scanHex(stripped);
    std::uint64_t a, r, g, b;
    switch (stripped.size()) {
    case 8:
        a = value >> 24, r = value >> 16 & 0xFF, g = value >> 8 & 0xFF, b = value & 0xFF;
        break;
    case 6:
        a = 255, r = value >> 16, g = value >> 8 & 0xFF, b = value & 0xFF;
        break;
    case 3:
        a = 255, r = (value >> 8) * 17, g = (value >> 4 & 0xF) * 17, b = (value & 0xF) * 17;
        break;
    default:
        a = 1, r = 1, g = 1, b = 0;
        break;
    }
    return Color(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

Color Color::opacity(double factor) const {
    Color copy = *this;
    copy.opacity_ *= factor;
    return copy;
}

RGBA Color::resolved(ColorScheme scheme) const {
    RGBA c = base_.resolved(scheme);
    c.alpha *= opacity_;
    return c;
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
    out << "Color(" << color.uiColor();
    if (color.opacityFactor() != 1)
        out << ", opacity " << color.opacityFactor();
    return out << ")";
}

std::optional<UIColor> assetColor(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, JSON> catalogues; // by bundle folder
    JSON entry;
    {
        std::lock_guard lock(mutex);
        auto folder = Bundle::main()->assetsFolder().string();
        auto it = catalogues.find(folder);
        if (it == catalogues.end()) {
            std::ifstream in(Bundle::main()->assetsFolder() / "Colors.json");
            std::stringstream text;
            text << in.rdbuf();
            JSON catalogue;
            try {
                catalogue = parseJSON(text.str());
            } catch (const DecodingError&) {
            }
            it = catalogues.emplace(folder, std::move(catalogue)).first;
        }
        if (!it->second.is_object() || !it->second.contains(name))
            return std::nullopt;
        entry = it->second[name];
    }
    if (!entry.is_object())
        return std::nullopt;
    auto light = parseAssetHex(entry.value("light", JSON()));
    if (!light)
        return std::nullopt;
    auto dark = parseAssetHex(entry.value("dark", JSON())).value_or(*light);
    return UIColor::dynamic(*light, dark);
}

} // namespace platform
