#include "widgets/WidgetRefreshButton.h"

#include "core/Colors.h"
#include "widgets/RefreshWidgetIntent.h"

namespace tallyfern {

using namespace platform;

View WidgetRefreshButton::body() const {
    auto intent = RefreshWidgetIntent::initWidgetKind(widgetKind(widgetType));
    return Button(intent.buttonAction(), Image::systemName("arrow.clockwise.circle.fill")
                                             .font(Font::system(20, Font::Weight::bold))
                                             .symbolRenderingMode(SymbolRenderingMode::palette)
                                             .foregroundStyle(Color::white(), brandRed()))
        .buttonStyle(ButtonStyle::plain)
        .accessibilityIdentifier("refreshButton");
}

} // namespace tallyfern
