#pragma once

#include "core/YouTubeChannel.h"
#include "platform/defaults/AppStorage.h"
#include "platform/notifications/Authorization.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {
class UserNotificationCenter;
}

namespace tallyfern {

class AnalyticsService;

// Watches channels for subscriber milestones and posts a notification when one is passed. The
// last count seen for each channel ID is remembered in the shared store. The widget extension runs
// the checks; the app asks for the permission, shows the next milestone and forgets counts.
//
// The operations that wait (checkMilestone, scheduleNotification and the permission calls) are
// meant for background tasks. None of them throws.
class MilestoneNotificationService {
public:
    static constexpr const char* lastKnownSubCountsKey = "lastKnownSubCounts";
    static constexpr const char* notificationIdentifierPrefix = "milestone_";

    static MilestoneNotificationService& shared();

    MilestoneNotificationService(platform::DataStorage lastKnownSubCountsData,
                                 platform::UserNotificationCenter& center, AnalyticsService& analytics);

    // Channel ID to the last subscriber count seen; unreadable data reads as an empty table.
    std::map<std::string, std::int64_t> lastKnownSubCounts() const;
    void setLastKnownSubCounts(const std::map<std::string, std::int64_t>& table) const;

    void checkMilestone(const YouTubeChannel& channel) const;
    void scheduleNotification(const YouTubeChannel& channel, std::int64_t milestone) const;
    // The first milestone above previous, when current has reached it.
    static std::optional<std::int64_t> crossedMilestone(std::int64_t previous, std::int64_t current);
    // The next milestone strictly above count; none when it would not fit in 64 bits.
    static std::optional<std::int64_t> nextMilestone(std::int64_t count);
    static std::string formattedMilestone(std::int64_t milestone);
    void clearLastKnownCount(const std::string& channelId) const;

#if !TALLYFERN_WIDGET_EXTENSION
    bool requestAuthorization() const;
    platform::AuthorizationStatus authorizationStatus() const;
#endif

private:
    platform::DataStorage lastKnownSubCountsData_;
    platform::UserNotificationCenter& center_;
    AnalyticsService& analytics_;
};

} // namespace tallyfern
