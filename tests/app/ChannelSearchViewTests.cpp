// The "Add Channel" sheet through the headless driver, against the sample API with the real client.
#include "app/ChannelSearchView.h"
#include "app/ChannelTextField.h"
#include "app/HelpSettings.h"
#include "app/ViewModel.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/SearchSheetPresenter.h"
#include "tests/help/Recorders.h"
#include "tests/support/RenderDump.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;
using tallyfern::ChannelSearchView;
using tallyfern::ChannelStorageService;
using tallyfern::ViewModel;
using tallyfern::YouTubeChannel;

namespace {

class ChannelSearchViewTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    tftest::SampleAPI api;
    std::shared_ptr<ViewModel> model = std::make_shared<ViewModel>(
        std::make_shared<tallyfern::YouTubeService>(), std::make_shared<ChannelStorageService>());
    std::shared_ptr<std::vector<YouTubeChannel>> added = std::make_shared<std::vector<YouTubeChannel>>();
    std::unique_ptr<UIDriver> driver;

    void SetUp() override { tftest::useRenderDumpFolder(); }

    void present(ColorScheme scheme = ColorScheme::light) {
        RenderOptions options = appScreenOptions(scheme, "channel-search");
        driver.reset(); // one driver at a time: each installs its own clock
        driver = std::make_unique<UIDriver>(View(tftest::SearchSheetPresenter{model, added}), options);
        driver->tap("Open Search");
        driver->advance(tallyfern::ChannelTextField::focusDelay);
        driver->finishAnimations();
    }
    // Gives the field the focus again (a submission takes it away) and clears it.
    void clearField(const std::string& shown) {
        driver->tap(shown);
        driver->press(Key::end);
        for (std::size_t i = 0; i < shown.size(); ++i)
            driver->press(Key::backspace);
    }
    void search(const std::string& text) {
        driver->type(text);
        driver->tap("Submit");
    }
    bool sheetIsOpen() { return driver->shows("Add Channel"); }
    int eventCount(const std::string& name) {
        auto names = tftest::eventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

TEST_F(ChannelSearchViewTest, AnEmptyFieldSearchesForNothing) {
    present();
    driver->tap("Submit");
    driver->pressReturn();
    EXPECT_EQ(api.count("search"), 0);
    EXPECT_EQ(eventCount("youtube_channel.searched"), 0);
    EXPECT_TRUE(driver->screen().withKind("ProgressView").empty()) << "no spinner";
    driver->expect("Search for your channel");
}

TEST_F(ChannelSearchViewTest, AMissClearsTheResultsAndOffersHelp) {
    present();
    search("garden");
    driver->expect("Garden Notes");
    driver->expect("Tiny Garden Club");

    clearField("garden");
    driver->type("zzz nothing here");
    driver->pressReturn();
    driver->expect("Channel not found");
    driver->expectNo("Garden Notes");
    driver->expect("Search for your channel");
    auto events = AnalyticsRecorder::mainInstance().queuedEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "youtube_channel_search.failed");
    EXPECT_EQ(events.back().properties, (AnalyticsProperties{{"channelName", "zzz nothing here"}}));
    EXPECT_EQ(eventCount("youtube_channel.searched"), 2);
}

TEST_F(ChannelSearchViewTest, AFailingSearchKeepsTheEarlierResults) {
    for (const char* fault : {"fault=reset", "status=500", "fault=notjson"}) {
        SCOPED_TRACE(fault);
        api.control("reset=1&fault=none&status=0&only=");
        present();
        search("garden");
        driver->expect("Garden Notes");

        api.control(std::string("only=search&") + fault);
        driver->tap("Submit");
        driver->expect("Network error. Please try again later.");
        driver->expect("Garden Notes");
        driver->tap("OK");
        driver->finishAnimations();
        driver->expectNo("Network error. Please try again later.");
        driver->expect("Tiny Garden Club");
        EXPECT_EQ(eventCount("youtube_channel_search.failed"), 0);
    }
}

TEST_F(ChannelSearchViewTest, AFailingAddKeepsTheSheetOpenAndAddsNothing) {
    present();
    search("garden");
    api.control("status=500");
    driver->tap("Add Garden Notes");
    driver->expect("Network error. Please try again later.");
    driver->tap("OK");
    driver->finishAnimations();
    EXPECT_TRUE(sheetIsOpen());
    driver->expect("Garden Notes");
    EXPECT_TRUE(model->channels->empty());
    EXPECT_TRUE(ChannelStorageService().storedChannels().empty());
    EXPECT_TRUE(added->empty());
}

TEST_F(ChannelSearchViewTest, ASuccessfulAddClosesTheSheetAndHandsOverTheStoredEntry) {
    auto earlier = model->addChannel(tallyfern::YouTubeChannel::preview());
    present();
    search("garden");
    driver->tap("Add Tiny Garden Club");
    driver->finishAnimations();

    EXPECT_FALSE(sheetIsOpen());
    driver->expect("Open Search");
    ASSERT_EQ(added->size(), 1u);
    auto stored = ChannelStorageService().storedChannels();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, earlier.id);
    EXPECT_EQ(stored[1], added->front()) << "the host gets the entry as stored, last in the list";
    EXPECT_EQ(stored[1].channelName, "Tiny Garden Club");
    EXPECT_EQ(stored[1].subCount, "7020");
    EXPECT_EQ(stored[1].id.size(), 36u);
    EXPECT_NE(stored[1].id, earlier.id);
}

TEST_F(ChannelSearchViewTest, CancelClosesTheSheetWithoutAddingOrRecording) {
    present();
    search("garden");
    auto recorded = AnalyticsRecorder::mainInstance().queuedCount();
    driver->tap("Cancel");
    driver->finishAnimations();
    EXPECT_FALSE(sheetIsOpen());
    EXPECT_TRUE(added->empty());
    EXPECT_TRUE(ChannelStorageService().storedChannels().empty());
    EXPECT_EQ(AnalyticsRecorder::mainInstance().queuedCount(), recorded);

    driver->tap("Open Search");
    driver->finishAnimations();
    driver->expect("Channel Name or ID"); // every presentation starts empty
    driver->expect("Search for your channel");
    driver->expectNo("Garden Notes");
}

TEST_F(ChannelSearchViewTest, TheFinderPageOpensOverTheSheetAndLeavesTextAndResultsAsTheyWere) {
    tftest::RecordingServices recorders;
    present();
    search("garden");
    driver->tap("HelpButton");
    driver->finishAnimations();
    driver->tap("Find My ID");
    driver->finishAnimations();
    driver->expect("Open in Browser");
    EXPECT_EQ(recorders.log->opened,
              std::vector<std::string>{tallyfern::channelIdFinderPage().absoluteString()});

    driver->tap("Done");
    driver->finishAnimations();
    driver->expectNo("Open in Browser");
    EXPECT_TRUE(sheetIsOpen());
    driver->expect("garden");
    driver->expect("Garden Notes");
    driver->expect("Tiny Garden Club");
}

TEST_F(ChannelSearchViewTest, TheFieldTakesTheFocusThreeQuartersOfASecondAfterTheSheetOpens) {
    driver = std::make_unique<UIDriver>(View(tftest::SearchSheetPresenter{model, added}), appScreenOptions());
    driver->tap("Open Search");
    driver->advance(0.74);
    EXPECT_TRUE(driver->host().focusedIdentity().empty());
    driver->advance(0.01);
    EXPECT_FALSE(driver->host().focusedIdentity().empty());
    driver->type("garden");
    driver->pressReturn();
    driver->expect("Garden Notes");
    EXPECT_TRUE(driver->host().focusedIdentity().empty()) << "a submission hides the keyboard";
}

// Pictures of the sheet's states for a person to look at, in the render dump folder.
TEST_F(ChannelSearchViewTest, RendersItsStatesInBothAppearances) {
    const char* folder = std::getenv("TALLYFERN_RENDER_DUMP");
    if (!folder || !*folder)
        GTEST_SKIP() << "set TALLYFERN_RENDER_DUMP to a folder to write the pictures";
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::string suffix = scheme == ColorScheme::light ? "-light.png" : "-dark.png";
        api.control("reset=1&fault=none&status=0&only=");
        present(scheme);
        driver->snapshot(std::filesystem::path(folder) / ("search-empty" + suffix));
        search("garden");
        driver->finishAnimations();
        driver->snapshot(std::filesystem::path(folder) / ("search-results" + suffix));
        api.control("only=search&status=500");
        driver->tap("Submit");
        driver->finishAnimations();
        driver->snapshot(std::filesystem::path(folder) / ("search-network-error" + suffix));
        driver->tap("OK");
        api.control("reset=1&fault=none&status=0&only=");
        clearField("garden");
        driver->type("zzz");
        driver->tap("Submit");
        driver->finishAnimations();
        driver->snapshot(std::filesystem::path(folder) / ("search-not-found" + suffix));
    }
}

} // namespace
