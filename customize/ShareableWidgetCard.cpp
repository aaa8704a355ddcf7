#include "customize/ShareableWidgetCard.h"

namespace tallyfern {

using namespace platform;

View ShareableWidgetCard::body(const EnvironmentValues&) const {
    return Rectangle().fill(Color::black()).frame({.width = side, .height = side});
}

} // namespace tallyfern
