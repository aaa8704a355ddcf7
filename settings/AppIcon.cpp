#include "settings/AppIcon.h"

#include "platform/foundation/Bundle.h"

namespace tallyfern {

using namespace platform;

View AppIcon::body() const {
    auto name = Bundle::main()->primaryIconName();
    if (!name)
        return View();
    auto image = UIImage::named(*name);
    if (!image)
        return View();
    return Image(*image).resizable().accessibilityIdentifier("appIcon");
}

} // namespace tallyfern
