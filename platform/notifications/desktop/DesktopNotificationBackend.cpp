/*
 * Talks to the freedesktop notification server over one D-Bus session connection. The connection
 * is opened on the first notify and kept for later calls, and the mutex serialises notify with
 * destruction. The ActionInvoked and NotificationClosed handlers are registered on the proxy and
 * run on the event-loop thread started for the connection. Server capabilities are fetched once
 * per connection and cached. After any failed call the cache is dropped, and errors other than
 * server-unavailable also close the connection so that the next notify reconnects; sdbus failures
 * reach callers as NotificationError deliveryFailed.
 */
#include "DesktopNotificationBackend.h"

#include "platform/foundation/MarkupEscaping.h"
#include "platform/notifications/NotificationError.h"

#include <algorithm>
#include <map>
#include <sdbus-c++/sdbus-c++.h>
#include <systemd/sd-bus.h>

namespace platform {

namespace {

const char* const serviceName = "org.freedesktop.Notifications";
const char* const objectPath = "/org/freedesktop/Notifications";
const char* const interfaceName = "org.freedesktop.Notifications";

// Errors that say the server is missing or hung rather than that our connection broke.
bool isServerUnavailable(const sdbus::Error& error) {
    static const char* const names[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",       "org.freedesktop.DBus.Error.UnknownMethod",
        "org.freedesktop.DBus.Error.UnknownObject",  "org.freedesktop.DBus.Error.UnknownInterface",
    };
    // Compared by error name; for example, NoReply after callTimeout counts as the server being
    // unavailable, so notify keeps the connection.
    return std::find(std::begin(names), std::end(names), error.getName()) != std::end(names);
}

// sdbus-c++ 1.2 leaks its bus object when connecting to an explicit address fails, so such an
// address is first tried with sd-bus itself, which cleans up after a failure.
bool busAnswers(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return false;
    // Each sd-bus step returns a negative errno on failure, and && stops at the first one that
    // fails.
    bool answers = sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
                   sd_bus_start(bus) >= 0;
    // Runs on success and failure alike, so the probe connection never stays open.
    sd_bus_flush_close_unref(bus);
    return answers;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

DesktopNotificationBackend::DesktopNotificationBackend(std::optional<std::string> busAddress,
                                                       std::chrono::milliseconds callTimeout,
                                                       ActionHandler onAction, ClosedHandler onClosed)
    : busAddress_(std::move(busAddress)), callTimeout_(callTimeout), onAction_(std::move(onAction)),
      onClosed_(std::move(onClosed)) {}

DesktopNotificationBackend::~DesktopNotificationBackend() {
    std::lock_guard lock(mutex_);
    disconnect();
}

void DesktopNotificationBackend::disconnect() {
    // The async event loop is stopped first, so no signal handler is running while the proxy and
    // the connection it was created on are destroyed; the proxy goes before its connection.
    if (connection_)
        connection_->leaveEventLoop();
    proxy_.reset();
    connection_.reset();
    // Cleared so that a new connection queries the server again.
    capabilities_.reset();
}

void DesktopNotificationBackend::connectIfNeeded() {
    if (connection_)
        return;
    // Only an explicit address is probed; the environment's session bus is opened directly by
    // sdbus-c++.
    if (busAddress_ && !busAnswers(*busAddress_))
        throw NotificationError(NotificationError::Code::deliveryFailed, "no session bus at " + *busAddress_);
    try {
        connection_ = busAddress_ ? sdbus::createSessionBusConnectionWithAddress(*busAddress_)
                                  : sdbus::createSessionBusConnection();
        proxy_ = sdbus::createProxy(*connection_, serviceName, objectPath);
        proxy_->uponSignal("ActionInvoked")
            .onInterface(interfaceName)
            .call([this](std::uint32_t id, const std::string& key) {
                if (onAction_)
                    onAction_(id, key);
            });
        proxy_->uponSignal("NotificationClosed")
            .onInterface(interfaceName)
            .call([this](std::uint32_t id, std::uint32_t reason) {
                if (onClosed_)
                    onClosed_(id, reason);
            });
        proxy_->finishRegistration();
        connection_->enterEventLoopAsync();
    } catch (const sdbus::Error& error) {
        // Both are reset so that the check on connection_ does not skip the next attempt.
        proxy_.reset();
        connection_.reset();
        throw NotificationError(NotificationError::Code::deliveryFailed,
                                "no session bus: " + error.getMessage());
    }
}

const std::vector<std::string>& DesktopNotificationBackend::capabilities() {
    if (!capabilities_) {
        std::vector<std::string> list;
        // Requires a connected proxy. A failed call throws before the cache is filled, so the next
        // notify asks again.
        proxy_->callMethod("GetCapabilities")
            .onInterface(interfaceName)
            .withTimeout(callTimeout_)
            .storeResultsTo(list);
        capabilities_ = std::move(list);
    }
    return *capabilities_;
}

std::uint32_t DesktopNotificationBackend::notify(const std::string& applicationName, std::uint32_t replacesId,
                                                 const NotificationContent& content, bool playsSound) {
    std::lock_guard lock(mutex_);
    connectIfNeeded();
    try {
        const auto& serverCapabilities = capabilities();
        std::vector<std::string> actions;
        if (contains(serverCapabilities, "actions"))
            actions = {"default", "Open"};
        std::map<std::string, sdbus::Variant> hints;
        if (playsSound)
            hints["sound-name"] = sdbus::Variant(std::string("message-new-instant"));
        else
            hints["suppress-sound"] = sdbus::Variant(true);
        std::string body =
            contains(serverCapabilities, "body-markup") ? escapeMarkup(content.body) : content.body;
        std::uint32_t id = 0;
        proxy_->callMethod("Notify")
            .onInterface(interfaceName)
            .withTimeout(callTimeout_)
            .withArguments(applicationName, replacesId, std::string(), content.title, body, actions, hints,
                           std::int32_t{-1})
            .storeResultsTo(id);
        return id;
    } catch (const sdbus::Error& error) {
        // A server that starts later, or a new one, may say different things about itself.
        capabilities_.reset();
        // A missing or hung server keeps the connection; any other error drops it.
        if (!isServerUnavailable(error))
            disconnect();
        throw NotificationError(NotificationError::Code::deliveryFailed,
                                error.getName() + ": " + error.getMessage());
    }
}

} // namespace platform
