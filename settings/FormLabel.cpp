#include "settings/FormLabel.h"

#include "settings/SettingsLabel.h"

namespace tallyfern {

using namespace platform;

View FormLabel::body() const {
    View symbol = iconColor ? View(Image::systemName(icon)).foregroundColor(*iconColor) : twoToneSymbol(icon);
    return HStack(VerticalAlignment::center,
                  {
                      settingsLabel(text, symbol.accessibilityIdentifier("formLabel.icon"))
                          .foregroundColor(Color::primary()),
                      Spacer(),
                      View(Image::systemName("chevron.forward"))
                          .font(Font::system(14, Font::Weight::medium))
                          .foregroundColor(Color(UIColor::systemGray2())),
                  });
}

} // namespace tallyfern
