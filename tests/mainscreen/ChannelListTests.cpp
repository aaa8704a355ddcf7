// The Home tab's channel list through the headless driver, over the real store and the sample API.
#include "app/ChannelTextField.h"
#include "app/main/MainView.h"
#include "app/main/WidgetListView.h"
#include "core/YouTubeService.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/mainscreen/MainScreenFixture.h"

#include <filesystem>

using namespace platform;
using namespace tallyfern;
using tftest::eventCount;
using tftest::storedEntries;
using tftest::storedEntry;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

class ChannelListTest : public tftest::MainScreenFixture {
protected:
    std::shared_ptr<ViewModel> model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                                                   std::make_shared<ChannelStorageService>());

    void show(ColorScheme scheme = ColorScheme::light, CGSize size = {393, 852}) {
        RenderOptions renderOptions = options(
            scheme, [model = model] { return model->channels->size(); }, "home");
        renderOptions.size = size;
        host(View(WidgetListView{model}), renderOptions);
        ASSERT_EQ(*model->state, LoadingState::loaded) << driver->describeScreen();
    }
    std::vector<std::string> storedIds() {
        std::vector<std::string> ids;
        for (const auto& entry : ChannelStorageService().storedChannels())
            ids.push_back(entry.id);
        return ids;
    }
    void closeSheetOrAlert() {
        if (driver->shows("OK"))
            driver->tap("OK");
        else
            driver->tap("Cancel");
        driver->finishAnimations();
    }
};

TEST_F(ChannelListTest, TheAddButtonAndTheNotificationOpenTheSearchUpToTenChannels) {
    struct Case {
        std::size_t stored;
        bool byNotification;
        bool opensSearch;
    };
    for (Case c :
         {Case{9, false, true}, Case{10, false, false}, Case{9, true, true}, Case{10, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << c.stored << " channels, " << (c.byNotification ? "notification" : "+"));
        store(storedEntries(c.stored));
        model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                            std::make_shared<ChannelStorageService>());
        show();
        int tapped = eventCount("add_new_channel.tapped");

        if (c.byNotification) {
            NotificationCenter::defaultCenter().post(addWidgetRequested);
            driver->settle();
        } else {
            driver->tap("addWidgetButton");
        }
        EXPECT_EQ(eventCount("add_new_channel.tapped"), tapped + 1);
        EXPECT_EQ(driver->shows("Add Channel"), c.opensSearch);
        EXPECT_EQ(driver->shows(WidgetListView::tooManyChannelsTitle), !c.opensSearch);
        closeSheetOrAlert();
        driver->expectNo("Add Channel");
        driver->expectNo(WidgetListView::tooManyChannelsTitle);
        EXPECT_EQ(model->channels->size(), c.stored) << "neither the alert nor the search changes the list";
    }
}

TEST_F(ChannelListTest, AnEmptyListHasNoAddButtonAndItsEmptyStateOpensTheSearch) {
    show();
    EXPECT_FALSE(driver->shows("addWidgetButton"));
    int tapped = eventCount("add_new_channel.tapped");
    driver->tap("Add a Channel");
    EXPECT_EQ(eventCount("add_new_channel.tapped"), tapped + 1);
    driver->expect("Add Channel");
}

TEST_F(ChannelListTest, AnAddPushesTheNewEntrysScreenAndAsksForAReviewASecondLater) {
    store(storedEntries(2));
    show();
    driver->tap("addWidgetButton");
    driver->advance(ChannelTextField::focusDelay);
    driver->type("garden");
    driver->tap("Submit");
    driver->tap("Add Tiny Garden Club");

    // No finds until the second has passed: they would let the animations run the clock on.
    ASSERT_EQ(model->channels->size(), 3u);
    driver->advance(0.99);
    EXPECT_TRUE(reviewRequests->empty()) << "not before a second has passed";
    driver->advance(0.01);
    EXPECT_EQ(*reviewRequests, std::vector<std::size_t>{3}) << "asked once, with the new count";
    EXPECT_EQ(tallyfern::StoreKeys::reviewPromptRequestCount().get(), 1);

    EXPECT_FALSE(driver->shows("Add Channel")) << "the sheet closed";
    driver->expect("Share Widget"); // the customise screen, titled with the new entry's name
    driver->expect("Tiny Garden Club");
    driver->expectNo("Channel 1");
}

TEST_F(ChannelListTest, AFailedLoadShowsTheNetworkErrorAndTryAgainBringsTheSpinnerThenTheList) {
    store(storedEntries(2));
    api.control("status=500");
    host(View(WidgetListView{model}), options(
                                          ColorScheme::light, [] { return std::size_t(0); }, "home"));
    ASSERT_EQ(*model->state, LoadingState::error);
    EXPECT_FALSE(driver->shows("addWidgetButton")) << "no list, so no \"+\" beside the error";
    driver->expectNo("Channel 1");

    api.control("status=0");
    driver->tap("Try Again");
    EXPECT_EQ(driver->screen().withKind("ProgressView").size(), 1u) << "the spinner at once";
    driver->advance(1.0);
    driver->expect("Channel 1");
    EXPECT_TRUE(driver->screen().withKind("ProgressView").empty());
    driver->expectNo("Try Again");
}

TEST_F(ChannelListTest, SwipeToDeleteRemovesExactlyThatEntry) {
    auto entries = storedEntries(3);
    store(entries);
    show();
    int deleted = eventCount("channel.deleted");
    driver->swipe(UIDriver::Direction::left, "Channel 2");
    driver->tap("Delete");
    driver->finishAnimations();

    EXPECT_EQ(storedIds(), (std::vector<std::string>{entries[0].id, entries[2].id}));
    EXPECT_EQ(eventCount("channel.deleted"), deleted + 1);
    auto events = AnalyticsRecorder::mainInstance().queuedEvents();
    EXPECT_EQ(events.back().properties, (AnalyticsProperties{{"channelName", "Channel 2"}}));
    driver->expectNo("Channel 2");
    driver->expect("Channel 3");
}

TEST_F(ChannelListTest, TheContextMenuDeletesTheEntryWithTheSameIdNotItsChannel) {
    // Two entries of one YouTube channel: only the one whose menu was used goes.
    auto first = storedEntry("First copy", tftest::sampleChannelIds[0]);
    auto second = storedEntry("Second copy", tftest::sampleChannelIds[0]);
    store({first, second});
    show();
    driver->rightClick("Second copy");
    driver->tap("Delete");
    driver->finishAnimations();
    EXPECT_EQ(storedIds(), std::vector<std::string>{first.id});
    driver->expect("First copy");
    driver->expectNo("Second copy");
}

TEST_F(ChannelListTest, TheListSitsOnGreySixInTheLightAndOnTheSystemBackgroundInTheDark) {
    store(storedEntries(2));
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        show(scheme);
        const LayoutNode* background = driver->screen().find("homeBackground");
        if (scheme == ColorScheme::dark) {
            EXPECT_EQ(background, nullptr);
            continue;
        }
        ASSERT_NE(background, nullptr);
        const LayoutNode* fill = background;
        for (const LayoutNode* inner : driver->screen().descendants(*background))
            if (inner->fill)
                fill = inner;
        ASSERT_TRUE(fill->fill.has_value());
        EXPECT_EQ(*fill->fill, UIColor::systemGray6().resolved(ColorScheme::light));
        // From the navigation bar down to the screen's edge, under the home indicator.
        EXPECT_EQ(fill->frame.width(), 393);
        EXPECT_EQ(fill->frame.maxY(), 852);
    }
}

TEST_F(ChannelListTest, OnAWideScreenTheListIsAtMost850PointsWideAndCentred) {
    store(storedEntries(2));
    show(ColorScheme::light, {1366, 1024});
    const LayoutNode* list = driver->screen().find("channelList");
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->frame.size.width, WidgetListView::maximumListWidth);
    EXPECT_GT(list->frame.size.width, 800);
    EXPECT_NEAR(list->frame.midX(), 1366 / 2.0, 0.5);
}

TEST_F(ChannelListTest, TheBoardGetsTheFirstChannelsNameUnlessItIsThePreviewSample) {
    struct Case {
        std::string firstName;
        std::string boardName;
    };
    for (const Case& c :
         {Case{"Bramble Works", "Bramble Works"}, Case{YouTubeChannel::previewName, "before"}}) {
        SCOPED_TRACE(c.firstName);
        FeatureBoard::shared().setUserName("before");
        store({storedEntry(c.firstName, tftest::sampleChannelIds[0]),
               storedEntry("Other", tftest::sampleChannelIds[1])});
        model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                            std::make_shared<ChannelStorageService>());
        show();
        EXPECT_EQ(FeatureBoard::shared().userName(), c.boardName);
    }
}

// Pictures of the Home tab for a person to look at, in the render dump folder.
TEST_F(ChannelListTest, RendersTheRowsInBothAppearances) {
    const char* folder = std::getenv("TALLYFERN_RENDER_DUMP");
    if (!folder || !*folder)
        GTEST_SKIP() << "set TALLYFERN_RENDER_DUMP to a folder to write the pictures";
    store(storedEntries(4));
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        show(scheme);
        driver->finishAnimations();
        std::string name = scheme == ColorScheme::light ? "home-list-light.png" : "home-list-dark.png";
        driver->snapshot(std::filesystem::path(folder) / name);
    }
}

} // namespace
