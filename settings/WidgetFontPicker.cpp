#include "settings/WidgetFontPicker.h"

#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "core/WidgetSettings.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "settings/SettingsLabel.h"

namespace tallyfern {

using namespace platform;

namespace {

std::string optionText(WidgetFont font) {
    switch (font) {
    case WidgetFont::default_:
        return "Default";
    case WidgetFont::rounded:
        return "Rounded";
    case WidgetFont::serif:
        return "Serif";
    case WidgetFont::monospaced:
        return "Monospaced";
    }
    return "Default";
}

View fontIcon() {
    return ZStack({
        View(Image::systemName("circle.fill")).foregroundColor(brandRed()),
        View(Image::systemName("textformat"))
            .font(Font::system(11, Font::Weight::bold))
            .foregroundColor(Color::white()),
    });
}

void fontChanged(const std::string& storedText) {
    AnalyticsService::shared().trackWidgetFontChanged(rawValue(widgetFontFromStored(storedText)));
    WidgetCenter::shared().reloadAllTimelines();
}

} // namespace

View WidgetFontPicker::body(ViewContext& context) const {
    Binding<std::string> stored = storedSetting(context, widgetFontRawValue);
    // Text that names no font reads as the default; only a pick writes the stored text.
    Binding<WidgetFont> selection([stored] { return widgetFontFromStored(stored.get()); },
                                  [stored](WidgetFont font) { stored.set(rawValue(font)); });
    std::vector<std::pair<std::string, WidgetFont>> options;
    for (WidgetFont font : allWidgetFonts)
        options.emplace_back(optionText(font), font);
    return HStack(VerticalAlignment::center, 8,
                  {fontIcon(), Picker("Widget Font", selection, std::move(options))})
        .onChange(stored.get(), std::function<void(const std::string&)>(fontChanged))
        .accessibilityIdentifier("widgetFontPicker");
}

} // namespace tallyfern
