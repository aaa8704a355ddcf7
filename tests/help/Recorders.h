#pragma once

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/MFMailComposeViewController.h"
#include "platform/app/UIApplication.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tftest {

// Stands in for the opener and the mail program for as long as it lives: records what would have
// been opened or composed, and answers canOpenURL and canSendMail as told.
struct RecordingServices {
    struct Mail {
        std::string subject;
        std::vector<std::string> recipients;
    };
    struct Log {
        std::set<std::string> openableSchemes;
        bool canSendMail = false;
        std::vector<std::string> opened;
        std::vector<Mail> mails;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<platform::UIApplication::ServicesGuard> urlGuard;
    std::unique_ptr<platform::MFMailComposeViewController::ServicesGuard> mailGuard;

    RecordingServices() {
        auto log = this->log;
        urlGuard = platform::UIApplication::shared().setServicesForTesting({
            [log](const platform::URL& url) { return log->openableSchemes.count(url.scheme()) > 0; },
            [log](const platform::URL& url, std::function<void(bool)> done) {
                log->opened.push_back(url.absoluteString());
                done(true);
            },
        });
        mailGuard = platform::MFMailComposeViewController::setServicesForTesting({
            [log] { return log->canSendMail; },
            [log](const platform::MFMailComposeViewController& composer, std::function<void()> finished) {
                log->mails.push_back({composer.subject(), composer.toRecipients()});
                finished();
            },
        });
    }
};

// How many events of this name wait in the recorder's queue.
inline std::size_t recordedEvents(const std::string& name) {
    auto events = platform::AnalyticsRecorder::mainInstance().queuedEvents();
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; }));
}

} // namespace tftest
