#include "AppGroup.h"

namespace tallyfern {

std::shared_ptr<platform::UserDefaults> AppGroup::defaults() {
    if (auto suite = platform::UserDefaults::suite(identifier))
        return suite;
    return platform::UserDefaults::standard();
}

platform::DataStorage StoreKeys::channels() {
    return {channelsKey, {}, AppGroup::defaults()};
}

platform::DataStorage StoreKeys::refreshFrequency() {
    return {refreshFrequencyKey, {}, AppGroup::defaults()};
}

platform::DataStorage StoreKeys::lastKnownSubCounts() {
    return {lastKnownSubCountsKey, {}, AppGroup::defaults()};
}

platform::AppStorage<bool> StoreKeys::simplifyNumbers() {
    return {simplifyNumbersKey, false, AppGroup::defaults()};
}

platform::AppStorage<bool> StoreKeys::showUpdateTime() {
    return {showUpdateTimeKey, true, AppGroup::defaults()};
}

platform::AppStorage<bool> StoreKeys::showWidgetRefreshButton() {
    return {showWidgetRefreshButtonKey, false, AppGroup::defaults()};
}

platform::TextStorage StoreKeys::widgetFont() {
    return {widgetFontKey, "default", AppGroup::defaults()};
}

platform::TextStorage StoreKeys::widgetTapDestination() {
    return {widgetTapDestinationKey, "youtube", AppGroup::defaults()};
}

platform::AppStorage<std::int64_t> StoreKeys::reviewPromptRequestCount() {
    return {reviewPromptRequestCountKey, 0, AppGroup::defaults()};
}

platform::AppStorage<double> StoreKeys::reviewPromptLastRequestedTimestamp() {
    return {reviewPromptLastRequestedTimestampKey, 0.0, AppGroup::defaults()};
}

platform::AppStorage<bool> StoreKeys::reviewPromptHasTappedRateButton() {
    return {reviewPromptHasTappedRateButtonKey, false, AppGroup::defaults()};
}

platform::AppStorage<bool> StoreKeys::hasCompletedOnboarding() {
    return {hasCompletedOnboardingKey, false, AppGroup::defaults()};
}

} // namespace tallyfern
