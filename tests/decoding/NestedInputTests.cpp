// The readers and writers of stored, inter-process and API JSON at their limits: what is too deep
// is a miss or is skipped, what is not is read as it was written, text that is not UTF-8 is
// refused, and nothing crashes. Each case runs in its own temporary home.
#include "core/APIRecords.h"
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeChannel.h"
#include "platform/analytics/EventQueue.h"
#include "platform/cache/ObjectStorage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/Authorization.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "tests/support/TemporaryHome.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::JSON;
namespace fs = std::filesystem;

namespace {

const char* const appIdentifier = "com.mossvale.Tallyfern";
const char* const channelKey = "UCQEZRqLbgxWKzJxMrkN8EU2";

// What a reader made of a document whose one free part was the payload.
struct Outcome {
    bool accepted = false;
    std::optional<JSON> kept; // the payload as the reader gives it back, where it keeps it
};

struct Payload {
    const char* name;
    std::string text; // a JSON object
    bool acceptable;
};

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::vector<Payload> payloads() {
    return {
        {"arrays 70,000 deep (140 KB)", R"({"a":)" + repeated("[", 70'000) + repeated("]", 70'000) + "}",
         false},
        {"objects nested in 781 KiB", repeated(R"({"a":)", 133'000) + "1" + repeated("}", 133'000), false},
        {"one level past the limit",
         repeated(R"({"a":)", platform::maximumJSONDepth) + "1" + repeated("}", platform::maximumJSONDepth),
         false},
        {"objects 20 deep", repeated(R"({"a":)", 20) + R"("\u00e9")" + repeated("}", 20), true},
        {"large and flat (500 KB)", R"({"text":")" + std::string(500'000, 'x') + R"(","list":[1,2,3]})",
         true},
    };
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string notificationText(const std::string& userInfo) {
    return R"({"date":1767225600,"request":{"identifier":"milestone-1","content":{"title":"Orbit Workshop",)"
           R"("body":"1M","sound":"default","userInfo":)" +
           userInfo + "}}}";
}

std::string responseText(const std::string& userInfo) {
    return R"({"actionIdentifier":"default","notification":)" + notificationText(userInfo) + "}";
}

// One message over a local socket as another process of the same user would send it, bytes as given.
std::string exchangeBytes(const fs::path& socketPath, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        platform::sendAll(fd, bytes) && ::shutdown(fd, SHUT_WR) == 0)
        reply = platform::readAll(fd);
    ::close(fd);
    return reply;
}

Outcome readCacheEntry(const std::string& payload) {
    platform::ObjectStorage storage(platform::DiskConfig{"Tallyfern", 120, std::nullopt},
                                    platform::MemoryConfig{120});
    std::string entry = std::string(R"({"key":")") + channelKey + R"(","expires":)" +
                        std::to_string(platform::Date::now().addingTimeInterval(60).timeIntervalSince1970) +
                        R"(,"value":)" + payload + "}";
    write(storage.filePath(channelKey), entry);
    write(storage.folder() / "0123456789abcdef.json", entry); // a stray entry under another name
    storage.removeExpiredObjects();
    try {
        return {true, storage.object(channelKey)};
    } catch (const platform::StorageError&) {
        EXPECT_FALSE(fs::exists(storage.filePath(channelKey))) << "the sweep drops what it cannot read";
        return {};
    }
}

Outcome readChannelList(const std::string& payload) {
    tallyfern::YouTubeChannel channel;
    channel.channelName = "Orbit Workshop";
    channel.channelId = channelKey;
    std::string record = platform::encodeJSON(channel.encode());
    std::string list = R"([{"extra":)" + payload + "," + record.substr(1) + "]";
    auto suite =
        platform::UserDefaults::atPath(platform::FileLocations::temporaryDirectory() / "store.sqlite");
    EXPECT_TRUE(suite->setData(tallyfern::StoreKeys::channelsKey, list));
    auto channels = tallyfern::ChannelStorageService(suite).storedChannels();
    if (channels.empty())
        return {};
    EXPECT_EQ(channels, std::vector{channel});
    return {true, std::nullopt};
}

Outcome readLaunchArguments(const std::string& payload) {
    auto response = platform::NotificationResponse::fromLaunchArguments(
        {"tallyfern", platform::NotificationResponse::launchArgument, responseText(payload)});
    if (!response)
        return {};
    return {true, response->notification.request.content.userInfo};
}

Outcome readListenerMessage(const std::string& payload) {
    platform::UserNotificationCenter center;
    platform::NotificationResponseListener listener(center, appIdentifier);
    auto socket = platform::NotificationResponseListener::socketPath(appIdentifier);
    std::string reply = exchangeBytes(socket, R"({"response":)" + responseText(payload) + "}");
    std::string valid = exchangeBytes(socket, R"({"response":)" + responseText("{}") + "}");
    EXPECT_EQ(platform::parseJSON(valid), JSON({{"accepted", true}})) << "the listener carries on";
    platform::MainQueue::main().runUntilIdle(); // hands the accepted responses over while center lives
    if (reply.empty() || !platform::parseJSON(reply).contains("accepted"))
        return {};
    return {true, std::nullopt};
}

Outcome readInbox(const std::string& payload) {
    platform::NotificationInbox inbox;
    auto file = platform::FileLocations::hostStateDirectory() / "notifications" / "inbox.json";
    write(file, std::string(R"([{"application":")") + appIdentifier + R"(","notification":)" +
                    notificationText(payload) + "}]");
    auto delivered = inbox.deliveredNotifications();
    platform::UserNotification later{platform::Date::now(), {"milestone-2", {"Orbit Workshop", "2M", {}, {}}}};
    inbox.add(appIdentifier, later);
    auto afterwards = inbox.deliveredNotifications();
    EXPECT_EQ(afterwards.size(), delivered.size() + 1) << "the inbox stays usable";
    if (delivered.empty())
        return {};
    return {true, delivered[0].notification.request.content.userInfo};
}

Outcome readAnalyticsQueue(const std::string& payload) {
    auto database = platform::FileLocations::temporaryDirectory() / "events.sqlite";
    auto queue = platform::EventQueue::open(database, 100);
    EXPECT_TRUE(queue);
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    for (const std::string& body :
         {R"({"event":"Nested","properties":{},"time":1767225600,"insertId":"a","extra":)" + payload + "}",
          std::string(R"({"event":"Plain","properties":{},"time":1767225600,"insertId":"b"})")}) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO events (body) VALUES (?1)", -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
    auto entries = queue->oldest(10);
    EXPECT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().event.name, "Plain") << "the next event is still read";
    EXPECT_EQ(queue->count(), entries.size()) << "an unreadable row is removed";
    return {entries.size() == 2, std::nullopt};
}

Outcome readHostState(const std::string& payload) {
    auto file = platform::FileLocations::hostStateDirectory() / "notifications" / "authorization.json";
    write(file, std::string(R"({"extra":)") + payload + R"(,")" + appIdentifier + R"(":"authorized"})");
    platform::AuthorizationStore store(file);
    bool accepted = store.status(appIdentifier) == platform::AuthorizationStatus::authorized;
    store.setStatus("com.mossvale.Other", platform::AuthorizationStatus::denied);
    EXPECT_EQ(store.status("com.mossvale.Other"), platform::AuthorizationStatus::denied);
    return {accepted, std::nullopt};
}

} // namespace

TEST(NestedInput, EveryReaderRefusesWhatIsTooDeepAndKeepsTheRestAsGiven) {
    struct Reader {
        const char* name;
        std::function<Outcome(const std::string&)> read;
    } readers[] = {
        {"cache entry and sweep", readCacheEntry},
        {"stored channel list", readChannelList},
        {"launch argument response", readLaunchArguments},
        {"response listener message", readListenerMessage},
        {"notification inbox", readInbox},
        {"analytics queue", readAnalyticsQueue},
        {"host state", readHostState},
    };
    for (const auto& payload : payloads()) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + ", " + payload.name);
            tftest::TemporaryHome home;
            platform::ScopedTestClock clock;
            Outcome outcome = reader.read(payload.text);
            EXPECT_EQ(outcome.accepted, payload.acceptable);
            if (outcome.accepted && outcome.kept) {
                EXPECT_EQ(*outcome.kept, platform::parseJSON(payload.text));
            }
        }
    }
}

TEST(NestedInput, ANotificationTooDeepToStoreLeavesTheInboxAsItWas) {
    tftest::TemporaryHome home;
    platform::ScopedTestClock clock;
    platform::NotificationInbox inbox;
    platform::UserNotification first{platform::Date::now(),
                                 {"milestone-1", {"Orbit Workshop", "1M", {}, JSON::object()}}};
    inbox.add(appIdentifier, first);
    // The inbox wraps userInfo in five levels: [ {notification: {request: {content: {userInfo
    for (std::size_t depth : {platform::maximumJSONDepth - 6, platform::maximumJSONDepth - 4}) {
        SCOPED_TRACE(depth);
        platform::UserNotification nested = first;
        nested.request.identifier = "milestone-" + std::to_string(depth);
        nested.request.content.userInfo =
            platform::parseJSON(repeated(R"({"a":)", depth) + "1" + repeated("}", depth));
        bool fits = depth + 5 <= platform::maximumJSONDepth;
        try {
            inbox.add(appIdentifier, nested);
            EXPECT_TRUE(fits);
        } catch (const platform::NotificationError& error) {
            EXPECT_FALSE(fits);
            EXPECT_EQ(error.errorCode(), platform::NotificationError::Code::storageFailed);
        }
        auto delivered = inbox.deliveredNotifications();
        ASSERT_EQ(delivered.size(), fits ? 2u : 1u);
        EXPECT_EQ(delivered[0].notification, first);
        if (fits) {
            EXPECT_EQ(delivered[1].notification, nested) << "kept as given";
        }
        inbox.remove(nested.request.identifier);
    }
}

TEST(TextBoundaries, TextThatIsNotUTF8IsRefusedWhereItEntersAndNeverRewritten) {
    tftest::TemporaryHome home;
    const std::string latin1Title = "Caf\xE9 Workshop";
    std::string search = R"({"items":[{"snippet":{"channelId":"UC1","title":")" + latin1Title +
                         R"(","thumbnails":{"high":{"url":"https://a"}}}}]})";
    std::string statistics = R"({"items":[{"statistics":{"subscriberCount":"1)" + std::string("\xC0\xB1") +
                             R"(","viewCount":"2"}}]})";
    for (const auto& [name, decode] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"search reply", [&] { tallyfern::Response<tallyfern::Channel>::decode(search); }},
             {"channels reply", [&] { tallyfern::Response<tallyfern::ChannelID>::decode(search); }},
             {"statistics reply", [&] { tallyfern::Response<tallyfern::Statistics>::decode(statistics); }},
         }) {
        SCOPED_TRACE(name);
        try {
            decode();
            ADD_FAILURE() << "expected a decoding error";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
            EXPECT_NE(error.debugDescription().find("is not well-formed UTF-8"), std::string::npos);
        }
    }

    // A record that holds such text is refused by the encoder, so the stored list keeps its bytes.
    auto suite =
        platform::UserDefaults::atPath(platform::FileLocations::temporaryDirectory() / "store.sqlite");
    tallyfern::ChannelStorageService store(suite);
    tallyfern::YouTubeChannel channel;
    channel.channelName = "Orbit Workshop";
    channel.channelId = channelKey;
    store.storeChannels({channel});
    std::string before = suite->dataForKey(tallyfern::StoreKeys::channelsKey).value_or("");
    auto renamed = channel;
    renamed.channelName = latin1Title;
    EXPECT_THROW(tallyfern::encodeChannels({renamed}), platform::EncodingError);
    store.storeChannels({renamed});
    EXPECT_EQ(suite->dataForKey(tallyfern::StoreKeys::channelsKey).value_or(""), before);
    EXPECT_EQ(store.storedChannels(), std::vector{channel});
}
