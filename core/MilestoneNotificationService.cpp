#include "MilestoneNotificationService.h"

#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "platform/foundation/Formatters.h"
#include "platform/foundation/WholeNumber.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <limits>

namespace tallyfern {

namespace {

using platform::AuthorizationStatus;

std::int64_t stepFor(std::int64_t count) {
    if (count < 100)
        return 10;
    if (count < 10'000)
        return 100;
    if (count < 50'000)
        return 1'000;
    if (count < 100'000)
        return 5'000;
    if (count < 1'000'000)
        return 10'000;
    if (count < 100'000'000)
        return 100'000;
    if (count < 1'000'000'000)
        return 1'000'000;
    return 10'000'000;
}

// Fills each "%@" in order; the values themselves are never read as a format.
std::string format(const std::string& pattern, const std::vector<std::string>& values) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%@") == 0 && next < values.size()) {
            text += values[next++];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace

MilestoneNotificationService& MilestoneNotificationService::shared() {
    static auto* service = new MilestoneNotificationService(StoreKeys::lastKnownSubCounts(),
                                                            platform::UserNotificationCenter::current(),
                                                            AnalyticsService::shared());
    return *service;
}

MilestoneNotificationService::MilestoneNotificationService(platform::DataStorage lastKnownSubCountsData,
                                                           platform::UserNotificationCenter& center,
                                                           AnalyticsService& analytics)
    : lastKnownSubCountsData_(std::move(lastKnownSubCountsData)), center_(center), analytics_(analytics) {}

std::map<std::string, std::int64_t> MilestoneNotificationService::lastKnownSubCounts() const {
    try {
        auto json = platform::parseJSON(lastKnownSubCountsData_.get());
        platform::KeyedDecoder decoder(json);
        std::map<std::string, std::int64_t> table;
        for (const auto& [channelId, count] : json.items())
            table[channelId] = decoder.decodeInt64(channelId);
        return table;
    } catch (const platform::DecodingError&) {
        return {};
    }
}

void MilestoneNotificationService::setLastKnownSubCounts(
    const std::map<std::string, std::int64_t>& table) const {
    platform::JSON json = platform::JSON::object();
    for (const auto& [channelId, count] : table)
        json[channelId] = count;
    lastKnownSubCountsData_.set(platform::encodeJSON(json));
}

void MilestoneNotificationService::checkMilestone(const YouTubeChannel& channel) const {
    auto current = platform::parseWholeNumber<std::int64_t>(channel.subCount, platform::LeadingSign::allowed);
    if (!current)
        return;
    auto table = lastKnownSubCounts();
    auto known = table.find(channel.channelId);
    std::int64_t previous = known == table.end() ? *current : known->second;

    table = lastKnownSubCounts();
    table[channel.channelId] = *current;
    setLastKnownSubCounts(table);

    if (auto milestone = crossedMilestone(previous, *current))
        scheduleNotification(channel, *milestone);
}

void MilestoneNotificationService::scheduleNotification(const YouTubeChannel& channel,
                                                        std::int64_t milestone) const {
    auto status = center_.notificationSettings().authorizationStatus;
    if (status != AuthorizationStatus::authorized && status != AuthorizationStatus::provisional &&
        status != AuthorizationStatus::ephemeral)
        return;

    platform::NotificationContent content;
    content.title = "Milestone Reached!";
    content.body = format("%@ reached %@ subscribers!", {channel.channelName, formattedMilestone(milestone)});
    content.sound = platform::NotificationSound::defaultSound();
    content.userInfo = {{"channelId", channel.channelId},
                        {"channelName", channel.channelName},
                        {"milestone", milestone},
                        {"type", "milestone_notification"}};
    platform::NotificationRequest request{
        notificationIdentifierPrefix + channel.channelId + "_" + std::to_string(milestone), content};
    try {
        center_.add(request);
        analytics_.trackMilestoneScheduled(channel.channelName, milestone);
    } catch (const std::exception& error) {
        analytics_.trackMilestoneFailed(platform::localizedDescription(error));
    }
}

std::optional<std::int64_t> MilestoneNotificationService::crossedMilestone(std::int64_t previous,
                                                                           std::int64_t current) {
    if (previous >= current)
        return std::nullopt;
    auto milestone = nextMilestone(previous);
    if (milestone && *milestone <= current)
        return milestone;
    return std::nullopt;
}

std::optional<std::int64_t> MilestoneNotificationService::nextMilestone(std::int64_t count) {
    count = std::max<std::int64_t>(count, 0);
    auto step = stepFor(count);
    auto multiple = count / step + 1;
    if (multiple > std::numeric_limits<std::int64_t>::max() / step)
        return std::nullopt;
    return multiple * step;
}

std::string MilestoneNotificationService::formattedMilestone(std::int64_t milestone) {
    return platform::NumberFormatter::decimalString(milestone).value_or(std::to_string(milestone));
}

void MilestoneNotificationService::clearLastKnownCount(const std::string& channelId) const {
    auto table = lastKnownSubCounts();
    table.erase(channelId);
    setLastKnownSubCounts(table);
}

#if !TALLYFERN_WIDGET_EXTENSION
bool MilestoneNotificationService::requestAuthorization() const {
    try {
        bool granted = center_.requestAuthorization(platform::AuthorizationOptions::alert |
                                                    platform::AuthorizationOptions::badge |
                                                    platform::AuthorizationOptions::sound);
        if (granted)
            analytics_.trackPermissionGranted();
        else
            analytics_.trackPermissionDenied();
        return granted;
    } catch (const std::exception& error) {
        analytics_.trackPermissionError(platform::localizedDescription(error));
        return false;
    }
}

platform::AuthorizationStatus MilestoneNotificationService::authorizationStatus() const {
    return center_.notificationSettings().authorizationStatus;
}
#endif

} // namespace tallyfern
