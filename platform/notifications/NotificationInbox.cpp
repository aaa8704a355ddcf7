#include "NotificationInbox.h"

#include "NotificationError.h"
#include "platform/foundation/FileLocations.h"

#include <algorithm>

namespace platform {

namespace {

bool matches(const DeliveredNotification& entry, const std::string& identifier,
             const std::optional<std::string>& applicationIdentifier) {
    return entry.notification.request.identifier == identifier &&
           (!applicationIdentifier || entry.applicationIdentifier == *applicationIdentifier);
}

std::vector<DeliveredNotification> entriesOf(const JSON& document) {
    std::vector<DeliveredNotification> entries;
    if (!document.is_array())
        return entries;
    for (const auto& value : document) {
        try {
            entries.push_back(DeliveredNotification::decode(value));
        } catch (const DecodingError&) {
        }
    }
    return entries;
}

JSON documentOf(const std::vector<DeliveredNotification>& entries) {
    JSON document = JSON::array();
    for (const auto& entry : entries)
        document.push_back(entry.encode());
    return document;
}

} // namespace

JSON DeliveredNotification::encode() const {
    JSON value = JSON::object();
    value["application"] = applicationIdentifier;
    value["notification"] = notification.encode();
    return value;
}

DeliveredNotification DeliveredNotification::decode(const JSON& value,
                                                    const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    return {decoder.decodeString("application"),
            UserNotification::decode(decoder.decodeValue("notification"), decoder.pathTo("notification"))};
}

NotificationInbox::NotificationInbox()
    : NotificationInbox(FileLocations::hostStateDirectory() / "notifications" / "inbox.json") {}

NotificationInbox::NotificationInbox(std::filesystem::path file) : file_(std::move(file)) {}

void NotificationInbox::add(const std::string& applicationIdentifier,
                            const UserNotification& notification) const {
    file_.update([&](JSON& document) {
        auto entries = entriesOf(document);
        std::erase_if(entries, [&](const DeliveredNotification& entry) {
            return matches(entry, notification.request.identifier, applicationIdentifier);
        });
        entries.push_back({applicationIdentifier, notification});
        document = documentOf(entries);
    });
}

std::vector<DeliveredNotification>
NotificationInbox::deliveredNotifications(const std::optional<std::string>& applicationIdentifier) const {
    auto entries = entriesOf(file_.read());
    if (applicationIdentifier)
        std::erase_if(entries, [&](const DeliveredNotification& entry) {
            return entry.applicationIdentifier != *applicationIdentifier;
        });
    return entries;
}

std::optional<DeliveredNotification>
NotificationInbox::remove(const std::string& identifier,
                          const std::optional<std::string>& applicationIdentifier) const {
    std::optional<DeliveredNotification> removed;
    file_.update([&](JSON& document) {
        auto entries = entriesOf(document);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const DeliveredNotification& entry) {
            return matches(entry, identifier, applicationIdentifier);
        });
        if (it != entries.end()) {
            removed = *it;
            entries.erase(it);
        }
        document = documentOf(entries);
    });
    return removed;
}

NotificationResponseDispatcher::Route
NotificationInbox::open(const std::string& identifier,
                        const std::optional<std::string>& applicationIdentifier,
                        const NotificationResponseDispatcher& dispatcher) const {
    // Taking the entry out first means two people opening it at once start the app only once.
    auto entry = remove(identifier, applicationIdentifier);
    if (!entry)
        throw NotificationError(NotificationError::Code::invalidRequest,
                                "no delivered notification " + identifier);
    NotificationResponse response{NotificationResponse::defaultActionIdentifier, entry->notification};
    try {
        return dispatcher.dispatch(entry->applicationIdentifier, response);
    } catch (...) {
        try {
            add(entry->applicationIdentifier, entry->notification);
        } catch (const NotificationError&) {
            // The hand-over's error is the one worth reporting.
        }
        throw;
    }
}

} // namespace platform
