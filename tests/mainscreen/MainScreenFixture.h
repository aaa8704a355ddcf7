#pragma once

#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/ReviewPromptService.h"
#include "core/YouTubeChannel.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/FeatureBoard.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "tests/support/ProcessHome.h"
#include "tests/support/SampleAPI.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tftest {

// Channels of the sample API's catalogue, so that a load refreshes them for real.
inline const std::vector<std::string> sampleChannelIds = {
    "UCFBmANGxCWPEhjRhvqcitqB", "UCTHYXvprq3H6Hy3CA0q_VFr", "UCQEZRqLbgxWKzJxMrkN8EU2",
    "UC97qZ8N-nNnGZsTr32bZwKo", "UCDntw7QGhicD3IfitnAZIYL", "UCLFExFWerrkYLM2ma-AP-8s",
    "UCZNhwN-d5qB1ZJrLs-D8RtS", "UCKMl4bPq57CuuFgvDh4D9x2", "UCatG_Yx-fEANvSUYmw9zFWk",
    "UCM_XOhazHoWJL0pq_Pkw_5F"};

// A stored entry; the load keeps its name and takes the figures from the sample API.
inline tallyfern::YouTubeChannel storedEntry(const std::string& name, const std::string& channelId) {
    tallyfern::YouTubeChannel entry;
    entry.channelName = name;
    entry.channelId = channelId;
    entry.subCount = "1";
    entry.id = "entry-" + name;
    return entry;
}

// `count` entries named "Channel 1", "Channel 2", ... over the catalogue's channels.
inline std::vector<tallyfern::YouTubeChannel> storedEntries(std::size_t count) {
    std::vector<tallyfern::YouTubeChannel> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(
            storedEntry("Channel " + std::to_string(i + 1), sampleChannelIds[i % sampleChannelIds.size()]));
    return entries;
}

inline int eventCount(const std::string& name) {
    auto events = platform::AnalyticsRecorder::mainInstance().queuedEvents();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

// One home per process (the app-group suite is opened once), the sample API per test, and the
// store's keys of the main screen reset before each test.
class MainScreenFixture : public testing::Test {
protected:
    SampleAPI api;
    std::unique_ptr<platform::UIDriver> driver;
    // The channel count at each review request.
    std::shared_ptr<std::vector<std::size_t>> reviewRequests = std::make_shared<std::vector<std::size_t>>();

    void SetUp() override {
        using tallyfern::StoreKeys;
        auto suite = tallyfern::AppGroup::defaults();
        for (const char* key :
             {StoreKeys::channelsKey, StoreKeys::lastKnownSubCountsKey, StoreKeys::hasCompletedOnboardingKey,
              StoreKeys::reviewPromptRequestCountKey, StoreKeys::reviewPromptLastRequestedTimestampKey,
              StoreKeys::reviewPromptHasTappedRateButtonKey})
            suite->removeObject(key);
        tallyfern::ReviewPromptService::shared().didRequestReviewThisSession = false;
        platform::FeatureBoard::shared().setUserName("before");
        platform::WidgetCenter::shared().takePendingReloadRequests();
    }

    static void store(const std::vector<tallyfern::YouTubeChannel>& entries) {
        tallyfern::ChannelStorageService().storeChannels(entries);
    }

    // The environment's review request, recorded with the count of `channels` it reads.
    platform::RenderOptions options(platform::ColorScheme scheme, std::function<std::size_t()> channelCount,
                                    std::string label) const {
        platform::RenderOptions result = platform::appScreenOptions(scheme, std::move(label));
        result.environment = [requests = reviewRequests, channelCount](platform::EnvironmentValues& values) {
            values.requestReview = [requests, channelCount] { requests->push_back(channelCount()); };
        };
        return result;
    }

    void host(platform::View root, platform::RenderOptions renderOptions) {
        driver.reset(); // one driver at a time: each installs its own clock
        driver = std::make_unique<platform::UIDriver>(std::move(root), std::move(renderOptions));
        driver->settle();
    }
};

} // namespace tftest
