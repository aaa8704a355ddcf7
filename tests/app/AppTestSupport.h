#pragma once

#include "app/ViewModel.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "platform/analytics/AnalyticsRecorder.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tftest {

// A client that answers each channel ID from a script: a record, or the error the script throws.
class ScriptedClient : public tallyfern::YouTubeServiceProtocol {
public:
    using Answer = std::function<tallyfern::YouTubeChannel()>;

    void answer(const std::string& channelId, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[channelId] = std::move(answer);
    }
    int fetchCount() const { return fetches_; }

    std::vector<tallyfern::Channel> search(const std::string&) override {
        throw std::logic_error("the scripted client does not search");
    }
    tallyfern::YouTubeChannel fetchChannel(const std::string& channelId) override {
        ++fetches_;
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            auto found = answers_.find(channelId);
            if (found == answers_.end())
                throw std::logic_error("no answer scripted for " + channelId);
            answer = found->second;
        }
        return answer();
    }

private:
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::atomic<int> fetches_ = 0;
};

// The real store, counting the lists handed to it.
class CountingStore : public tallyfern::ChannelStorageServiceProtocol {
public:
    std::vector<tallyfern::YouTubeChannel> storedChannels() const override { return store_.storedChannels(); }
    void storeChannels(const std::vector<tallyfern::YouTubeChannel>& channels) override {
        ++saves;
        store_.storeChannels(channels);
    }
    tallyfern::RefreshFrequencies storedRefreshFrequency() const override {
        return store_.storedRefreshFrequency();
    }
    void setRefreshFrequency(tallyfern::RefreshFrequencies value) override {
        store_.setRefreshFrequency(value);
    }

    int saves = 0;

private:
    tallyfern::ChannelStorageService store_;
};

inline std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        names.push_back(event.name);
    return names;
}

} // namespace tftest
