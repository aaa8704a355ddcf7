#include "app/ViewModel.h"

#include "core/AnalyticsService.h"
#include "core/MilestoneNotificationService.h"
#include "core/TallyfernError.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Task.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tallyfern {

namespace {

// What refreshing one stored entry came to.
struct ChannelRefreshOutcome {
    enum Kind { updated, unavailable, unchanged };
    Kind kind = unchanged;
    std::optional<YouTubeChannel> fetched; // for updated
};

struct PositionedOutcome {
    std::size_t position = 0;
    ChannelRefreshOutcome outcome;
};

// Runs on the pool. Errors other than the two that the refresh absorbs leave the child.
ChannelRefreshOutcome refreshOutcome(YouTubeServiceProtocol& service, const YouTubeChannel& entry) {
    try {
        return {ChannelRefreshOutcome::updated, service.fetchChannel(entry.channelId)};
    } catch (const TallyfernError& error) {
        if (error.value() != TallyfernError::channelNotfound)
            throw;
        return {ChannelRefreshOutcome::unavailable, std::nullopt};
    } catch (const platform::DecodingError& error) {
        if (error.kind() != platform::DecodingError::Kind::keyNotFound)
            throw;
        AnalyticsService::shared().trackChannelDetailsKeyNotFound(error.key(), error.debugDescription(),
                                                                  entry.channelName, entry.channelId);
        return {ChannelRefreshOutcome::unchanged, std::nullopt};
    }
}

// Merges the outcomes by position, so the stored order holds whatever the completion order was.
std::vector<YouTubeChannel> merged(std::vector<YouTubeChannel> working,
                                   const std::vector<PositionedOutcome>& outcomes) {
    std::set<std::size_t> dropped;
    for (const auto& [position, outcome] : outcomes) {
        auto& entry = working[position];
        switch (outcome.kind) {
        case ChannelRefreshOutcome::updated:
            // The stored name, colours, switch and id stay: a renamed channel keeps its name here.
            entry.subCount = outcome.fetched->subCount;
            entry.viewCount = outcome.fetched->viewCount;
            entry.profileImage = outcome.fetched->profileImage;
            break;
        case ChannelRefreshOutcome::unavailable:
            dropped.insert(position);
            break;
        case ChannelRefreshOutcome::unchanged:
            break;
        }
    }
    std::vector<YouTubeChannel> kept;
    for (std::size_t position = 0; position < working.size(); ++position)
        if (!dropped.contains(position))
            kept.push_back(std::move(working[position]));
    return kept;
}

} // namespace

ViewModel::ViewModel(std::shared_ptr<YouTubeServiceProtocol> youtubeService,
                     std::shared_ptr<ChannelStorageServiceProtocol> channelStorageService)
    : youtubeService(std::move(youtubeService)), channelStorageService(std::move(channelStorageService)),
      channels(*this, {}, [this](const std::vector<YouTubeChannel>&) { saveChannels(); }),
      refreshFrequency(*this, RefreshFrequencies::SIX_HR,
                       [this](const RefreshFrequencies& value) {
                           this->channelStorageService->setRefreshFrequency(value);
                       }),
      state(*this, LoadingState::loading) {}

void ViewModel::loadChannels(std::function<void()> finished) {
    auto done = [finished = std::move(finished)] {
        if (finished)
            finished();
    };
    if (state.get() == LoadingState::loaded)
        return done();
    state = LoadingState::loading;
    refreshChannels([weak = weak_from_this(), done](platform::Result<std::vector<YouTubeChannel>> result) {
        if (auto self = weak.lock()) {
            if (result.hasValue()) {
                self->channels = std::move(result.value());
                std::vector<std::string> names;
                for (const auto& channel : self->channels.get())
                    names.push_back(channel.channelName);
                AnalyticsService::shared().trackChannelsLoaded(static_cast<std::int64_t>(names.size()),
                                                               names);
                self->state = LoadingState::loaded;
            } else {
                AnalyticsService::shared().trackLoadChannelsFailed(
                    platform::localizedDescription(result.error()));
                self->state = LoadingState::error;
            }
        }
        done();
    });
}

void ViewModel::retryLoading(std::function<void()> finished) {
    state = LoadingState::loading;
    platform::MainQueue::main().asyncAfter(1.0, [weak = weak_from_this(), finished = std::move(finished)] {
        if (auto self = weak.lock())
            self->loadChannels(finished);
    });
}

void ViewModel::loadRefreshFrequency() {
    refreshFrequency = channelStorageService->storedRefreshFrequency();
}

void ViewModel::searchChannels(const std::string& query, Completion<std::vector<Channel>> completion) {
    AnalyticsService::shared().trackChannelSearched(query);
    platform::Task::run<std::vector<Channel>>(
        [service = youtubeService, query] { return service->search(query); }, std::move(completion));
}

YouTubeChannel ViewModel::addChannel(const YouTubeChannel& channel) {
    YouTubeChannel entry = channel;
    entry.id = YouTubeChannel::freshId();
    auto list = channels.get();
    list.push_back(entry);
    channels = std::move(list);
    return entry;
}

void ViewModel::updateBgColor(const std::string& id, const platform::UIColor& color) {
    if (auto position = positionOf(id))
        changeEntry(*position, [&](YouTubeChannel& entry) { entry.bgColor = color; });
}

void ViewModel::updateAccentColor(const std::string& id, const platform::UIColor& color) {
    if (auto position = positionOf(id))
        changeEntry(*position, [&](YouTubeChannel& entry) { entry.accentColor = color; });
}

void ViewModel::updateNumberColor(const std::string& id, const platform::UIColor& color) {
    if (auto position = positionOf(id))
        changeEntry(*position, [&](YouTubeChannel& entry) { entry.numberColor = color; });
}

void ViewModel::updateColors(const std::string& id, const platform::UIColor& bgColor,
                             const platform::UIColor& accentColor, const platform::UIColor& numberColor) {
    auto position = positionOf(id);
    if (!position)
        return;
    changeEntry(*position, [&](YouTubeChannel& entry) { entry.bgColor = bgColor; });
    changeEntry(*position, [&](YouTubeChannel& entry) { entry.accentColor = accentColor; });
    changeEntry(*position, [&](YouTubeChannel& entry) { entry.numberColor = numberColor; });
}

void ViewModel::resetColors(const std::string& id) {
    auto position = positionOf(id);
    if (!position)
        return;
    changeEntry(*position, [](YouTubeChannel& entry) { entry.bgColor.reset(); });
    changeEntry(*position, [](YouTubeChannel& entry) { entry.accentColor.reset(); });
    changeEntry(*position, [](YouTubeChannel& entry) { entry.numberColor.reset(); });
}

void ViewModel::setMilestoneEnabled(const std::string& id, bool enabled) {
    auto found = positionOf(id);
    if (!found)
        return;
    // The switch and the last-known counts go by YouTube channel, so they reach every entry of it.
    std::string channelId = channels.get()[*found].channelId;
    for (std::size_t position = 0; position < channels.get().size(); ++position)
        if (channels.get()[position].channelId == channelId)
            changeEntry(position, [enabled](YouTubeChannel& entry) { entry.milestoneEnabled = enabled; });
}

void ViewModel::deleteChannelAt(std::size_t position) {
    auto list = channels.get();
    if (position >= list.size())
        return;
    YouTubeChannel removed = list[position];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    channels = list;
    bool othersRemain = std::any_of(list.begin(), list.end(), [&](const YouTubeChannel& entry) {
        return entry.channelId == removed.channelId;
    });
    if (!othersRemain)
        MilestoneNotificationService::shared().clearLastKnownCount(removed.channelId);
    AnalyticsService::shared().trackChannelDeleted(removed.channelName);
}

void ViewModel::deleteChannel(const YouTubeChannel& channel) {
    if (auto position = positionOf(channel.id))
        deleteChannelAt(*position);
}

void ViewModel::saveChannels() {
    channelStorageService->storeChannels(channels.get());
}

void ViewModel::refreshChannels(Completion<std::vector<YouTubeChannel>> completion) {
    // The store's list, not the `channels` field: the extension may have rewritten it meanwhile.
    auto stored = channelStorageService->storedChannels();
    platform::Task::run<std::vector<PositionedOutcome>>(
        [service = youtubeService, stored] {
            platform::ThrowingTaskGroup<PositionedOutcome> group;
            for (std::size_t position = 0; position < stored.size(); ++position)
                group.addTask([service, entry = stored[position], position] {
                    return PositionedOutcome{position, refreshOutcome(*service, entry)};
                });
            return group.waitForAll();
        },
        [stored,
         completion = std::move(completion)](platform::Result<std::vector<PositionedOutcome>> result) {
            if (!result.hasValue())
                return completion(result.error());
            completion(merged(stored, result.value()));
        });
}

std::optional<std::size_t> ViewModel::positionOf(const std::string& id) const {
    const auto& list = channels.get();
    for (std::size_t position = 0; position < list.size(); ++position)
        if (list[position].id == id)
            return position;
    return std::nullopt;
}

void ViewModel::changeEntry(std::size_t position, const std::function<void(YouTubeChannel&)>& change) {
    auto list = channels.get();
    change(list[position]);
    channels = std::move(list);
}

} // namespace tallyfern
