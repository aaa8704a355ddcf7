// A second and third process for the store's cross-process tests.
//
//   store_helper BUNDLE write-channels WRITER COUNT   rewrites "channels" COUNT times (0: until killed)
//   store_helper BUNDLE read-channels                 reads "channels" until its input closes
//   store_helper BUNDLE reload-and-die KIND           asks for a reload, then kills itself
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "platform/foundation/Bundle.h"
#include "platform/widgetkit/WidgetCenter.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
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
    return 2;
}
