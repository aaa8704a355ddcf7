#include "settings/AppIcon.h"

namespace tallyfern {

using namespace platform;

View AppIcon::body() const {
    return View();
}

} // namespace tallyfern
