#pragma once

#include "platform/defaults/AppStorage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tallyfern {

// The store that the app and the widget extension share.
struct AppGroup {
    static constexpr const char* identifier = "group.com.mossvale.Statmoor";

    // The app-group suite, opened once per process on first use. Only when its folder or file cannot
    // be created or opened at all (not when another process holds it busy) is it the process's
    // standard suite instead, decided once for every key and reported on standard error; then
    // nothing is shared with the other deliverable. Null only when no suite at all can be opened,
    // which the bindings below turn into their defaults.
    static std::shared_ptr<platform::UserDefaults> defaults();
};

// Every key of the shared store, with its stored type and default. All readers and writers bind
// through these, so a key's type and default are declared exactly once.
struct StoreKeys {
    static constexpr const char* channelsKey = "channels";
    static constexpr const char* refreshFrequencyKey = "refreshFrequency";
    static constexpr const char* lastKnownSubCountsKey = "lastKnownSubCounts";
    static constexpr const char* simplifyNumbersKey = "simplifyNumbers";
    static constexpr const char* showUpdateTimeKey = "showUpdateTime";
    static constexpr const char* showWidgetRefreshButtonKey = "showWidgetRefreshButton";
    static constexpr const char* widgetFontKey = "widgetFont";
    static constexpr const char* widgetTapDestinationKey = "widgetTapDestination";
    static constexpr const char* reviewPromptRequestCountKey = "reviewPromptRequestCount";
    static constexpr const char* reviewPromptLastRequestedTimestampKey = "reviewPromptLastRequestedTimestamp";
    static constexpr const char* reviewPromptHasTappedRateButtonKey = "reviewPromptHasTappedRateButton";
    static constexpr const char* hasCompletedOnboardingKey = "hasCompletedOnboarding";

    // JSON array of YouTubeChannel, in list order; empty by default.
    static platform::DataStorage channels();
    // JSON number: the RefreshFrequencies raw value in minutes; empty by default.
    static platform::DataStorage refreshFrequency();
    // JSON object from channel ID to the last subscriber count seen; empty by default.
    static platform::DataStorage lastKnownSubCounts();
    static platform::AppStorage<bool> simplifyNumbers();                      // false
    static platform::AppStorage<bool> showUpdateTime();                       // true
    static platform::AppStorage<bool> showWidgetRefreshButton();              // false
    static platform::TextStorage widgetFont();                                // "default"
    static platform::TextStorage widgetTapDestination();                      // "youtube"
    static platform::AppStorage<std::int64_t> reviewPromptRequestCount();     // 0
    static platform::AppStorage<double> reviewPromptLastRequestedTimestamp(); // 0
    static platform::AppStorage<bool> reviewPromptHasTappedRateButton();      // false
    static platform::AppStorage<bool> hasCompletedOnboarding();               // false
};

} // namespace tallyfern
