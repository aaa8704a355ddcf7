#include "settings/SettingsView.h"

#include "app/EmailHelper.h"
#include "app/HelpSettings.h"
#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "core/ReviewPromptService.h"
#include "platform/app/UIApplication.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Metrics.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "settings/AppIcon.h"
#include "settings/FAQ.h"
#include "settings/FormLabel.h"
#include "settings/RefreshFrequency.h"
#include "settings/SafariSheet.h"
#include "settings/SettingsLabel.h"
#include "settings/WidgetFontPicker.h"

#include <functional>

namespace tallyfern {

using namespace platform;

namespace {

constexpr CGFloat iconSize = 60;
constexpr CGFloat iconCornerRadius = 16;
constexpr CGFloat headerSpacing = 16;
constexpr CGFloat headerTopPadding = 24;

std::string destinationText(WidgetTapDestination destination) {
    return destination == WidgetTapDestination::studio ? "Studio" : "YouTube";
}

// A switch bound to its stored flag; a change seen while the screen shows is recorded, then the
// widgets draw again.
View switchRow(const std::string& title, View icon, Binding<bool> flag, void (AnalyticsService::*track)(bool),
               std::string identifier) {
    return View(Toggle(flag, settingsLabel(title, std::move(icon))))
        .tint(brandRed())
        .accessibilityIdentifier(std::move(identifier))
        .onChange(flag.get(), std::function<void(const bool&)>([track](const bool& isOn) {
                      (AnalyticsService::shared().*track)(isOn);
                      WidgetCenter::shared().reloadAllTimelines();
                  }));
}

View section(View row, const char* footer) {
    return Section({std::move(row)}, {.footer = Text(footer)});
}

View clockIcon() {
    return ZStack({
        View(Image::systemName("clock")).foregroundColor(Color::white()),
        View(Image::systemName("clock.fill")).foregroundColor(brandRed()),
    });
}

void contactTapped() {
    AnalyticsService::shared().trackContactButtonTapped();
    EmailHelper::shared().sendEmail("Tallyfern Feedback", supportEmailAddress());
}

void rateTapped() {
    AnalyticsService::shared().trackRateButtonTapped();
    // Set before opening, so the prompt stays away even when no page opens.
    ReviewPromptService::shared().hasTappedRateButton.set(true);
    if (auto page = URL::string(Bundle::main()->setting("TALLYFERN_REVIEW_URL") + "?action=write-review"))
        UIApplication::shared().open(*page);
}

} // namespace

WidgetTapDestination SettingsView::widgetTapDestination() const {
    return widgetTapDestinationFromStored(widgetTapDestinationRawValue.get());
}

View SettingsView::header() const {
    std::string title = "Tallyfern " + Bundle::main()->infoDictionaryString("CFBundleShortVersionString");
    View row = HStack(VerticalAlignment::center, headerSpacing,
                      {
                          Spacer(),
                          View(AppIcon{})
                              .clipShape(RoundedRectangle(iconCornerRadius, RoundedCornerStyle::continuous))
                              .frame(iconSize, iconSize),
                          VStack(HorizontalAlignment::leading, 2,
                                 {Text::verbatim(title)
                                      .font(Font::system(16, Font::Weight::medium))
                                      .accessibilityIdentifier("settings.versionTitle")})
                              .layoutPriority(1), // its own width first; the spacers share the rest
                          Spacer(),
                      })
                   .padding(Edge::Set(Edge::top), headerTopPadding);
    // The header's cell is clear: our form has no clear row background, so the header covers its
    // cell with the form's own background, reaching over the row's insets to the cell's edges.
    EdgeInsets cellInsets{-ListLook::rowVerticalPadding, -Metrics::rowContentInset,
                          -ListLook::rowVerticalPadding, -Metrics::rowContentInset};
    return row
        .background(View(UIColor::systemGroupedBackground())
                        .padding(cellInsets)
                        .accessibilityIdentifier("settings.headerBackground"))
        .accessibilityIdentifier("settings.header");
}

View SettingsView::tapDestinationPicker(ViewContext& context) const {
    Binding<std::string> stored = storedSetting(context, widgetTapDestinationRawValue);
    Binding<WidgetTapDestination> selection(
        [screen = *this] { return screen.widgetTapDestination(); },
        [stored](WidgetTapDestination destination) { stored.set(rawValue(destination)); });
    std::vector<std::pair<std::string, WidgetTapDestination>> options;
    for (WidgetTapDestination destination : allWidgetTapDestinations)
        options.emplace_back(destinationText(destination), destination);
    // The app reads the destination when it opens a widget's link, so no widget draws again.
    return HStack(VerticalAlignment::center, 8,
                  {twoToneSymbol("arrow.up.right.circle.fill"),
                   Picker("Widget Tap Opens", selection, std::move(options))})
        .onChange(stored.get(), std::function<void(const std::string&)>([](const std::string& text) {
                      AnalyticsService::shared().trackTapDestinationChanged(text);
                  }))
        .accessibilityIdentifier("tapDestinationPicker");
}

View SettingsView::helpSection() const {
    std::vector<View> rows = {
        NavigationLink(View(FAQ{}), settingsLabel("FAQ", twoToneSymbol("questionmark.circle.fill"))),
        Button(ButtonAction{"Contact", contactTapped}, FormLabel{"Contact", "envelope.circle.fill"}),
        Button(ButtonAction{"Rate", rateTapped}, FormLabel{"Rate", "star.circle.fill"}),
    };
    // A privacy address that is no address is a fault of the build's settings: no row to a page
    // that cannot open.
    if (auto page = URL::string(Bundle::main()->setting("TALLYFERN_PRIVACY_URL")))
        rows.push_back(SafariSheet{"Privacy Policy", "lock.circle.fill", *page});
    return Section(std::move(rows));
}

View SettingsView::body(ViewContext& context) const {
    bool light = context.environment().colorScheme == ColorScheme::light;
    View form =
        Form({
                 Section({header()}),
                 section(View(RefreshFrequency{viewModel}),
                         "Choose how often the subscriber count should update"),
                 section(View(WidgetFontPicker{}), "Choose the font used across all widgets"),
                 section(switchRow("Show Update Time", clockIcon(), storedSetting(context, showUpdateTime),
                                   &AnalyticsService::trackShowUpdateTimeToggled, "switch.showUpdateTime"),
                         "Display the time the subscriber count was last updated"),
                 section(switchRow("Simplify Numbers", twoToneSymbol("number.circle.fill"),
                                   storedSetting(context, simplifyNumbers),
                                   &AnalyticsService::trackSimplifyNumbersToggled, "switch.simplifyNumbers"),
                         "Display large numbers in a compact, simplified format"),
                 section(switchRow("Refresh Button", twoToneSymbol("arrow.clockwise.circle.fill"),
                                   storedSetting(context, showWidgetRefreshButton),
                                   &AnalyticsService::trackRefreshButtonToggled, "switch.refreshButton"),
                         "Add a button to manually refresh the subscriber count"),
                 section(tapDestinationPicker(context), "Choose where widget taps open"),
                 helpSection(),
             })
            .frame({.maxWidth = maximumWidth})
            .accessibilityIdentifier("settings.form");
    View backdrop = light ? View(Color(UIColor::systemGray6()))
                                .ignoresSafeArea()
                                .accessibilityIdentifier("settings.backdrop")
                          : View();
    return NavigationStack(ZStack({backdrop, form}).navigationTitle("Settings"));
}

} // namespace tallyfern
