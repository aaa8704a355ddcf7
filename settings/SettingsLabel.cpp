#include "settings/SettingsLabel.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

namespace {
// The platform label's gap between icon and title.
constexpr CGFloat iconTitleSpacing = 8;
} // namespace

View twoToneSymbol(const std::string& systemName) {
    return View(Image::systemName(systemName))
        .symbolRenderingMode(SymbolRenderingMode::palette)
        .foregroundStyle(Color::white(), brandRed());
}

View settingsLabel(const std::string& titleKey, View icon) {
    return HStack(VerticalAlignment::center, iconTitleSpacing, {std::move(icon), Text(titleKey)});
}

} // namespace tallyfern
