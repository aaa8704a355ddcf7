#include "AppGroup.h"

#include "platform/foundation/FileLocations.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

namespace tallyfern {

std::shared_ptr<platform::UserDefaults> AppGroup::defaults() {
    // Decided once per container, so that every key of a process lives in the same file.
    static std::mutex mutex;
    static auto* decided = new std::map<std::filesystem::path, std::shared_ptr<platform::UserDefaults>>();
    auto container = platform::FileLocations::appGroupContainer(identifier);
    std::lock_guard lock(mutex);
    if (auto it = decided->find(container); it != decided->end())
        return it->second;
    auto suite = platform::UserDefaults::suite(identifier);
    if (!suite) {
        suite = platform::UserDefaults::standard();
        std::fprintf(stderr,
                     "%s: the shared store in %s cannot be opened; settings are kept in %s and are not "
                     "shared with the other program\n",
                     program_invocation_short_name, container.c_str(),
                     suite ? suite->path().c_str() : "no store at all");
        std::fflush(stderr);
    }
    decided->emplace(container, suite);
    return suite;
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
