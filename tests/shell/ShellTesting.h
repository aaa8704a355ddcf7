#pragma once

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/UIApplication.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tftest {

// Stands in for the desktop's opener while it lives: every address handed to
// UIApplication::open is kept, and counts as opened.
class RecordingOpener {
public:
    RecordingOpener() : opened_(std::make_shared<Opened>()) {
        auto opened = opened_;
        guard_ = platform::UIApplication::shared().setServicesForTesting(
            {[](const platform::URL&) { return true; },
             [opened](const platform::URL& url, std::function<void(bool)> done) {
                 {
                     std::lock_guard lock(opened->mutex);
                     opened->urls.push_back(url.absoluteString());
                 }
                 done(true);
             }});
    }

    std::vector<std::string> urls() const {
        std::lock_guard lock(opened_->mutex);
        return opened_->urls;
    }

private:
    struct Opened {
        std::mutex mutex;
        std::vector<std::string> urls;
    };
    std::shared_ptr<Opened> opened_;
    std::unique_ptr<platform::UIApplication::ServicesGuard> guard_;
};

// The events recorded so far, as name and properties.
inline std::vector<std::pair<std::string, platform::JSON>> recordedEvents() {
    std::vector<std::pair<std::string, platform::JSON>> events;
    for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        events.emplace_back(event.name, event.json()["properties"]);
    return events;
}

} // namespace tftest
