#include "widgets/YouTubeLogo.h"

#include "core/Colors.h"
#include "platform/widgetkit/WidgetEnvironment.h"

namespace tallyfern {

using namespace platform;

Path YouTubeLogo::Triangle::path(CGRect rect) const {
    Path path;
    path.move({rect.maxX(), rect.midY()});
    path.addLine({rect.minX(), rect.maxY()});
    path.addLine({rect.minX(), rect.minY()});
    path.addLine({rect.maxX(), rect.midY()});
    return path;
}

View YouTubeLogo::body(const EnvironmentValues& environment) const {
    // Outside full colour the triangle is cut out of the badge; the compositing group keeps the cut
    // from reaching what lies behind the badge.
    auto blend = environment[widgetRenderingMode] == WidgetRenderingMode::fullColor
                     ? BlendMode::normal
                     : BlendMode::destinationOut;
    return ZStack({
                      RoundedRectangle(CGSize{4, 4}, RoundedCornerStyle::continuous)
                          .fill(brandRed())
                          .frame(21.3, 14.8),
                      Triangle().fill(Color::white()).frame(6, 6).blendMode(blend),
                  })
        .environment(&EnvironmentValues::layoutDirection, LayoutDirection::leftToRight)
        .compositingGroup()
        .accessibilityIdentifier("logo");
}

} // namespace tallyfern
