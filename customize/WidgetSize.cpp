#include "customize/WidgetSize.h"

namespace tallyfern {

platform::CGFloat width(WidgetSize size) {
    return size == WidgetSize::small ? 155 : 328;
}

} // namespace tallyfern
