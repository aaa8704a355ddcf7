// Stores sample channels as the app would after adding them: seed-store CHANNEL_ID... fetches each
// through the client and prints the stored record's id, one a line. For the benchmark scripts.
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed-store CHANNEL_ID...\n";
        return 2;
    }
    // Acts as the app: the app's bundle beside it decides the settings read.
    auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tallyfern";
    if (auto folder = platform::Bundle::folderForExecutable(beside))
        platform::Bundle::setMain(*folder);
    std::vector<tallyfern::YouTubeChannel> channels;
    try {
        tallyfern::YouTubeService client;
        for (int i = 1; i < argc; ++i)
            channels.push_back(client.fetchChannel(argv[i]));
    } catch (const std::exception& error) {
        std::cerr << "seed-store: " << platform::localizedDescription(error) << "\n";
        return 1;
    }
    tallyfern::ChannelStorageService().storeChannels(channels);
    for (const auto& channel : channels)
        std::cout << channel.id << "\n";
    return 0;
}
