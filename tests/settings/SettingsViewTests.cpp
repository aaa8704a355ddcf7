// The Settings tab through the headless driver, on the real store.
#include "app/HelpSettings.h"
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "core/ReviewPromptService.h"
#include "core/YouTubeService.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/host/HeadlessHost.h"
#include "settings/SettingsView.h"
#include "tests/help/Recorders.h"
#include "tests/settings/SettingsTesting.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <memory>

using namespace platform;
using namespace tallyfern;

namespace {

// Tall enough that every row shows without scrolling.
RenderOptions tallScreen(ColorScheme scheme = ColorScheme::light) {
    return {
        .size = {393, 1500}, .scale = 1, .colorScheme = scheme, .safeAreaInsets = appScreenSafeAreaInsets};
}

class SettingsViewTest : public tftest::SettingsTest {
protected:
    void open(RenderOptions options = tallScreen()) {
        model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                            std::make_shared<ChannelStorageService>());
        driver = std::make_unique<UIDriver>(keyWindowRoot(View(SettingsView{model})), std::move(options));
        driver->finishAnimations();
    }
    // The switch of a row, as "1" (on) or "0" (off).
    std::string switchValue(const std::string& row) {
        return inside(*driver, row, "Switch").accessibilityValue;
    }
    void flip(const std::string& row) {
        driver->tap(driver->touchPoint(inside(*driver, row, "Switch")));
        driver->finishAnimations();
    }
    void pick(const std::string& title, const std::string& option) {
        driver->tap(title);
        driver->finishAnimations();
        driver->tap(option);
        driver->finishAnimations();
    }
    // The value a picker row shows.
    std::string pickerValue(const std::string& row) {
        const auto& tree = driver->screen();
        for (const LayoutNode* inner : tree.descendants(node(*driver, row)))
            if (!inner->accessibilityValue.empty())
                return inner->accessibilityValue;
        return "<none>";
    }
    static std::string textProperty(const AnalyticsEvent& event, const std::string& key) {
        const AnalyticsValue* value = findProperty(event.properties, key);
        return value && std::holds_alternative<std::string>(value->value)
                   ? std::get<std::string>(value->value)
                   : "<none>";
    }

    std::shared_ptr<ViewModel> model;
    std::unique_ptr<UIDriver> driver;
};

TEST_F(SettingsViewTest, AFreshInstallShowsTheDefaults) {
    open();
    EXPECT_EQ(pickerValue("refreshFrequency"), "6 Hours");
    EXPECT_EQ(pickerValue("widgetFontPicker"), "Default");
    EXPECT_EQ(switchValue("switch.showUpdateTime"), "1");
    EXPECT_EQ(switchValue("switch.simplifyNumbers"), "0");
    EXPECT_EQ(switchValue("switch.refreshButton"), "0");
    EXPECT_EQ(pickerValue("tapDestinationPicker"), "YouTube");
    for (const char* footer :
         {"Choose how often the subscriber count should update", "Choose the font used across all widgets",
          "Display the time the subscriber count was last updated",
          "Display large numbers in a compact, simplified format",
          "Add a button to manually refresh the subscriber count", "Choose where widget taps open"})
        driver->expect(footer);
    for (const char* row : {"FAQ", "Contact", "Rate", "Privacy Policy"})
        driver->expect(row);
    // Showing the screen writes, records and reloads nothing.
    EXPECT_TRUE(newEvents().empty());
    EXPECT_EQ(takeReloads(), 0u);
    EXPECT_FALSE(AppGroup::defaults()->typeForKey(StoreKeys::refreshFrequencyKey));
}

TEST_F(SettingsViewTest, EachSwitchStoresRecordsThenReloads) {
    struct Case {
        const char* row;
        AppStorage<bool> stored;
        const char* event;
    };
    const Case cases[] = {
        {"switch.showUpdateTime", StoreKeys::showUpdateTime(), "show_update_time.toggled"},
        {"switch.simplifyNumbers", StoreKeys::simplifyNumbers(), "simplify_numbers.toggled"},
        {"switch.refreshButton", StoreKeys::showWidgetRefreshButton(), "widget_refresh_button.toggled"},
    };
    // Every switch starts off, so each is turned on and then off again.
    for (const auto& c : cases)
        c.stored.set(false);
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        markEvents();
        for (bool expected : {true, false}) {
            flip(c.row);
            EXPECT_EQ(c.stored.get(), expected);
            EXPECT_EQ(switchValue(c.row), expected ? "1" : "0");
            // One request per flip (pending requests of one kind merge, so each is taken at once).
            EXPECT_EQ(takeReloads(), 1u);
        }
        auto events = newEvents();
        ASSERT_EQ(events.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(events[i].name, c.event);
            ASSERT_EQ(events[i].properties.size(), 1u);
            EXPECT_EQ(events[i].properties[0].first, "isToggled");
            EXPECT_EQ(events[i].properties[0].second, AnalyticsValue(i == 0));
        }
    }
}

TEST_F(SettingsViewTest, PickersStoreTheirChoiceAndOnlyTheFontReloads) {
    open();
    pick("Widget Font", "Monospaced");
    EXPECT_EQ(StoreKeys::widgetFont().get(), "monospaced");
    EXPECT_EQ(pickerValue("widgetFontPicker"), "Monospaced");
    auto fonts = newEvents("widget_font.changed");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(textProperty(fonts[0], "font"), "monospaced");
    EXPECT_EQ(takeReloads(), 1u);

    markEvents();
    pick("Widget Tap Opens", "Studio");
    EXPECT_EQ(StoreKeys::widgetTapDestination().get(), "studio");
    EXPECT_EQ(pickerValue("tapDestinationPicker"), "Studio");
    auto destinations = newEvents();
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].name, "widget_tap_destination.changed");
    EXPECT_EQ(textProperty(destinations[0], "destination"), "studio");
    EXPECT_EQ(takeReloads(), 0u);
}

TEST_F(SettingsViewTest, StoredTextThatNamesNoOptionShowsTheDefaultUntilAPick) {
    StoreKeys::widgetFont().set("Serif");
    StoreKeys::widgetTapDestination().set("Studio");
    open();
    EXPECT_EQ(pickerValue("widgetFontPicker"), "Default");
    EXPECT_EQ(pickerValue("tapDestinationPicker"), "YouTube");
    EXPECT_EQ(StoreKeys::widgetFont().get(), "Serif");
    EXPECT_EQ(StoreKeys::widgetTapDestination().get(), "Studio");

    pick("Widget Tap Opens", "YouTube");
    EXPECT_EQ(StoreKeys::widgetTapDestination().get(), "youtube");
    auto events = newEvents("widget_tap_destination.changed");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(textProperty(events[0], "destination"), "youtube");
}

TEST_F(SettingsViewTest, TheRefreshChoiceRecordsAndReloadsOnlyWhenItChanges) {
    struct Step {
        const char* option;
        std::size_t events;
        std::size_t reloads;
    };
    const Step steps[] = {{"6 Hours", 0, 0}, {"1 Hour", 1, 1}, {"1 Hour", 0, 0}};
    open();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.option);
        markEvents();
        pick("Update Frequency", step.option);
        EXPECT_EQ(pickerValue("refreshFrequency"), step.option);
        auto events = newEvents("refresh_frequency.updated");
        EXPECT_EQ(events.size(), step.events);
        if (!events.empty()) {
            EXPECT_EQ(textProperty(events[0], "refreshFrequency"), step.option);
        }
        EXPECT_EQ(takeReloads(), step.reloads);
    }
    EXPECT_EQ(ChannelStorageService().storedRefreshFrequency(), RefreshFrequencies::ONE_HR);
}

TEST_F(SettingsViewTest, RateSetsItsFlagBeforeTheReviewPageOpensOrNot) {
    struct Case {
        const char* name;
        const char* reviewSetting;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"opens", "https://store.example/app/id123", {"https://store.example/app/id123?action=write-review"}},
        {"no page to open", "not a page", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppGroup::defaults()->removeObject(StoreKeys::reviewPromptHasTappedRateButtonKey);
        tftest::ScopedVariable review("TALLYFERN_REVIEW_URL", c.reviewSetting);
        tftest::RecordingServices recorders;
        open();
        markEvents();
        EXPECT_FALSE(ReviewPromptService::shared().hasTappedRateButton.get());

        driver->tap("Rate");
        driver->settle();
        EXPECT_TRUE(ReviewPromptService::shared().hasTappedRateButton.get());
        EXPECT_TRUE(StoreKeys::reviewPromptHasTappedRateButton().get());
        EXPECT_EQ(recorders.log->opened, c.opened);
        auto events = newEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "rate_button.tapped");
        driver.reset();
    }
}

TEST_F(SettingsViewTest, ContactRecordsItsEventThenWritesToSupport) {
    tftest::RecordingServices recorders;
    recorders.log->canSendMail = true;
    open();
    driver->tap("Contact");
    driver->finishAnimations();
    ASSERT_EQ(recorders.log->mails.size(), 1u);
    EXPECT_EQ(recorders.log->mails[0].subject, "Tallyfern Feedback");
    EXPECT_EQ(recorders.log->mails[0].recipients, std::vector<std::string>{supportEmailAddress()});

    // Without mail or a mail app the helper's alert follows the event.
    recorders.log->canSendMail = false;
    markEvents();
    driver->tap("Contact");
    driver->finishAnimations();
    driver->expect("Cannot open mail");
    std::vector<std::string> names;
    for (const auto& event : newEvents())
        names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"contact_button.tapped", "send_email.failure"}));
}

TEST_F(SettingsViewTest, PrivacyPolicyOpensTheInAppBrowserSheet) {
    tftest::RecordingServices recorders;
    open();
    driver->expectNo("Done");
    driver->tap("Privacy Policy");
    driver->finishAnimations();
    driver->expect("Done");
    std::string page = Bundle::main()->setting("TALLYFERN_PRIVACY_URL");
    EXPECT_EQ(recorders.log->opened, std::vector<std::string>{page});
    EXPECT_TRUE(newEvents().empty());

    driver->tap("Done");
    driver->finishAnimations();
    driver->expectNo("Done");
    driver->expect("Privacy Policy");
}

TEST_F(SettingsViewTest, TheTitleShowsTheVersionOrTheWarningSign) {
    auto version = Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString");
    ASSERT_TRUE(version);
    open();
    const LayoutNode* title = textIn(driver->screen(), node(*driver, "settings.versionTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text->text, "Tallyfern " + *version);
    EXPECT_EQ(title->text->font.size, 16);
    EXPECT_EQ(title->text->font.weight, 500);
    driver.reset();

    // A bundle whose version is missing, then one whose version is a number.
    tftest::TemporaryHome bundleHome;
    for (const char* info : {R"({"CFBundleName": "Tallyfern"})", R"({"CFBundleShortVersionString": 2})"}) {
        SCOPED_TRACE(info);
        std::ofstream(bundleHome.path() / "Info.json") << info;
        Bundle::setMain(bundleHome.path());
        open();
        const LayoutNode* fallback = textIn(driver->screen(), node(*driver, "settings.versionTitle"));
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(fallback->text->text, "Tallyfern \u26A0\uFE0F");
        // No icon entry: the icon's 60-point frame stays, empty.
        EXPECT_EQ(driver->screen().find("appIcon"), nullptr);
        driver.reset();
    }
    tftest::useAppBundle();
}

TEST_F(SettingsViewTest, OnlyTheLightSchemeHasTheGreyLayer) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        open(tallScreen(scheme));
        // The header's cell shows the form's background, whatever the scheme.
        const LayoutNode* cover = colorIn(driver->screen(), node(*driver, "settings.headerBackground"));
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->fill, UIColor::systemGroupedBackground().resolved(scheme));
        EXPECT_EQ(cover->frame, node(*driver, "listGroup.0").frame) << "the whole cell";
        const LayoutNode* backdrop = driver->screen().find("settings.backdrop");
        if (scheme == ColorScheme::dark) {
            EXPECT_EQ(backdrop, nullptr);
        } else {
            ASSERT_NE(backdrop, nullptr);
            const LayoutNode* color = colorIn(driver->screen(), *backdrop);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->fill, UIColor::systemGray6().resolved(ColorScheme::light));
            EXPECT_EQ(color->frame.width(), 393);
            EXPECT_EQ(color->frame.maxY(), 1500) << "under the home indicator too";
        }
        driver.reset();
    }
}

TEST_F(SettingsViewTest, OnAWideScreenTheFormIsAtMost850PointsAndCentred) {
    open({.size = {1366, 1024}, .scale = 1, .safeAreaInsets = {24, 0, 20, 0}});
    CGRect form = node(*driver, "settings.form").frame;
    EXPECT_EQ(form.size.width, 850);
    EXPECT_DOUBLE_EQ(form.midX(), 683);
}

TEST_F(SettingsViewTest, RendersLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const char* name = scheme == ColorScheme::light ? "settings-light.png" : "settings-dark.png";
        open(appScreenOptions(scheme, "settings"));
        driver->snapshot(outputFolder() / name);
        EXPECT_TRUE(std::filesystem::file_size(outputFolder() / name) > 0);
        driver.reset();
    }
    // The whole form, down to the last section.
    open(tallScreen());
    driver->snapshot(outputFolder() / "settings-whole-light.png");
    driver->tap("Widget Font");
    driver->finishAnimations();
    driver->snapshot(outputFolder() / "settings-font-menu-light.png");
}

} // namespace
