#include "widgets/ConfigurationView.h"

#include "core/Colors.h"
#include "platform/widgetkit/WidgetEnvironment.h"
#include "widgets/WidgetFontFont.h"
#include "widgets/YouTubeLogo.h"

namespace tallyfern {

using namespace platform;

namespace {

View step(const char* symbol, const char* key, double baselineOffset, WidgetFont widgetFont) {
    return HStack(
        VerticalAlignment::center,
        {
            Text(Image::systemName(symbol)).foregroundColor(brandRed()).baselineOffset(baselineOffset),
            Text(key)
                .font(font(widgetFont, 13, Font::Weight::medium))
                .foregroundColor(Color::named("AccentColor")),
        });
}

} // namespace

View ConfigurationView::body(const EnvironmentValues& environment) const {
    auto widgetFont = widgetFontFromStored(widgetFontRawValue.get());
    auto title = HStack(VerticalAlignment::center,
                        {
                            Text("Select Your Channel")
                                .font(font(widgetFont, 14, Font::Weight::bold))
                                .foregroundColor(Color::named("AccentColor"))
                                .frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                            View(YouTubeLogo{}).padding(EdgeInsets{0, 10, 16, 0}),
                        });
    return VStack(HorizontalAlignment::leading, 8,
                  {
                      title,
                      step("1.circle.fill", "Add a channel in the app", baselineOffset, widgetFont),
                      step("2.circle.fill", "Hold and tap 'Edit Widget'", baselineOffset, widgetFont),
                  })
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .padding(environment[showsWidgetContainerBackground] ? 0 : 6)
        .minimumScaleFactor(0.25)
        .modifier(containerBackground(ContainerBackgroundPlacement::widget, Color::clear()))
        .accessibilityIdentifier("configuration");
}

} // namespace tallyfern
