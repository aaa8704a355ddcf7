// A second and third process for the store's cross-process tests.
//
//   store_helper BUNDLE write-channels WRITER COUNT   rewrites "channels" COUNT times (0: until killed)
//   store_helper BUNDLE read-channels                 reads "channels" until its input closes
//   store_helper BUNDLE reload-and-die KIND           asks for a reload, then kills itself
//   store_helper BUNDLE hold-lock                     holds the shared store's write lock until its
//                                                     input closes
//   store_helper BUNDLE store-and-exit COUNT WAIT_MS  stores COUNT channels, exits 1 when the change
//                                                     could not be written within WAIT_MS
//   store_helper BUNDLE show-store                    prints what the shared store holds on disk
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "platform/foundation/Bundle.h"
#include "platform/widgetkit/WidgetCenter.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

using tallyfern::ChannelStorageService;
using tallyfern::YouTubeChannel;

namespace {

// Every record of one write carries the writer and the iteration, and the list's length follows
// from the iteration, so a value mixed from two writes shows.
std::vector<YouTubeChannel> listFor(const std::string& writer, long iteration) {
    std::vector<YouTubeChannel> channels(static_cast<std::size_t>(iteration % 5 + 1));
    for (auto& channel : channels) {
        channel.channelName = "writer-" + writer;
        channel.subCount = std::to_string(iteration);
        channel.profileImage = "https://example.com/" + writer + ".jpg";
        channel.channelId = "UC" + std::string(22, writer.empty() ? 'x' : writer[0]);
    }
    return channels;
}

bool wellFormed(const std::vector<YouTubeChannel>& channels) {
    if (channels.empty())
        return false;
    for (const auto& channel : channels)
        if (channel.channelName != channels[0].channelName || channel.subCount != channels[0].subCount)
            return false;
    return channels.size() == static_cast<std::size_t>(std::stol(channels[0].subCount) % 5 + 1);
}

int writeChannels(const std::string& writer, long count) {
    ChannelStorageService store;
    for (long i = 1; count == 0 || i <= count; ++i) {
        store.storeChannels(listFor(writer, i));
        if (count == 0)
            std::printf("wrote %ld\n", i);
        std::fflush(stdout);
    }
    std::printf("done\n");
    return 0;
}

bool inputClosed() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

int readChannels() {
    ChannelStorageService store;
    auto raw = tallyfern::StoreKeys::channels();
    std::printf("reading\n");
    std::fflush(stdout);
    long reads = 0, missing = 0, torn = 0;
    while (!inputClosed()) {
        ++reads;
        if (raw.get().empty())
            ++missing;
        else if (!wellFormed(store.storedChannels()))
            ++torn;
    }
    std::printf("reads=%ld missing=%ld torn=%ld\n", reads, missing, torn);
    return 0;
}

int holdLock() {
    auto path = tallyfern::AppGroup::defaults()->path();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("holding\n");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("released\n");
    return 0;
}

int storeAndExit(long count, long waitMilliseconds) {
    ChannelStorageService store;
    store.storeChannels(listFor("exit", count - 1));
    std::printf("reads %zu\n", store.storedChannels().size());
    std::fflush(stdout);
    return platform::UserDefaults::writePendingChanges(std::chrono::milliseconds(waitMilliseconds)) ? 0 : 1;
}

// Reads the file with a connection of its own, past anything this process might keep pending.
int showStore() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tallyfern::AppGroup::defaults()->path().c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, length(value) FROM entries ORDER BY key", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW)
        std::printf("%s %d\n", reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    sqlite3_column_int(select, 1));
    sqlite3_finalize(select);
    sqlite3_close(db);
    std::printf("end\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    platform::Bundle::setMain(argv[1]);
    std::string command = argv[2];
    if (command == "write-channels" && argc == 5)
        return writeChannels(argv[3], std::stol(argv[4]));
    if (command == "read-channels")
        return readChannels();
    if (command == "reload-and-die" && argc == 4) {
        platform::WidgetCenter::shared().reloadTimelines(argv[3]);
        raise(SIGKILL);
    }
    if (command == "hold-lock")
        return holdLock();
    if (command == "store-and-exit" && argc == 5)
        return storeAndExit(std::stol(argv[3]), std::stol(argv[4]));
    if (command == "show-store")
        return showStore();
    return 2;
}
