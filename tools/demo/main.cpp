// The demo's main job: what the app and the widget extension do with the sample data, through the
// real services, printed step by step. scripts/demo starts the sample API and a private home.

#include "Screens.h"
#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "core/CountText.h"
#include "core/MilestoneNotificationService.h"
#include "core/TallyfernError.h"
#include "core/YouTubeService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Task.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetCenter.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

using namespace tallyfern;

namespace {

void heading(const std::string& text) {
    std::cout << "\n== " << text << " ==\n";
}

void searchFor(YouTubeService& client, const std::string& query) {
    std::cout << "search \"" << query << "\":\n";
    try {
        for (const auto& channel : client.search(query))
            std::cout << "  " << std::left << std::setw(24) << channel.channelName << channel.channelId
                      << "\n";
    } catch (const TallyfernError& error) {
        // The app shows its own not-found dialog for this case; the error itself has no message.
        if (error.value() == TallyfernError::channelNotfound)
            std::cout << "  no channel found\n";
        else
            std::cout << "  " << error.localizedDescription() << "\n";
    } catch (const std::exception& error) {
        std::cout << "  " << platform::localizedDescription(error) << "\n";
    }
}

std::vector<YouTubeChannel> fetchConcurrently(YouTubeService& client, const std::vector<std::string>& ids) {
    platform::ThrowingTaskGroup<YouTubeChannel> group;
    for (const auto& id : ids)
        group.addTask([&client, id] { return client.fetchChannel(id); });
    return group.waitForAll();
}

// The lock-screen pictures of the widget host are white text on nothing: for people to look at,
// each is drawn again on a dark backdrop as the lock screen shows it.
int drawOnBackdrop(const std::vector<std::string>& files) {
    platform::HeadlessHost host;
    for (const auto& name : files) {
        std::filesystem::path file = name;
        std::ifstream in(file, std::ios::binary);
        platform::Data data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr double scale = 2;
        auto image = platform::UIImage::fromData(data, scale);
        if (!image) {
            std::cerr << "not a picture: " << name << "\n";
            return 1;
        }
        platform::RenderOptions options{.size = {image->size().width + 32, image->size().height + 32},
                                        .scale = scale,
                                        .colorScheme = platform::ColorScheme::dark,
                                        .backdrop = platform::Color(0.11, 0.16, 0.27)};
        auto out = file.parent_path() / (file.stem().string() + "-on-backdrop.png");
        try {
            host.renderPNG(platform::Image(*image), options, out);
        } catch (const std::exception& error) {
            std::cerr << error.what() << "\n";
            return 1;
        }
        std::cout << "  " << out.string() << "\n";
    }
    return 0;
}

void printStored(const ChannelStorageService& store) {
    bool compact = StoreKeys::simplifyNumbers().get();
    for (const auto& channel : store.storedChannels()) {
        auto count = [&](const std::string& text) {
            return compact ? compactCount(text) : groupedCount(text);
        };
        std::cout << "  " << std::left << std::setw(22) << channel.channelName << std::right << std::setw(14)
                  << count(channel.subCount) << " subscribers" << std::setw(14)
                  << count(channel.viewCount.value_or("0")) << " views  background "
                  << (channel.bgColor ? channel.bgColor->hexString() : "default")
                  << (channel.milestoneEnabled ? "  milestones on" : "") << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    // The demo acts as the app: its bundle decides the identifier sent and the settings read.
    auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tallyfern";
    if (auto folder = platform::Bundle::folderForExecutable(beside))
        platform::Bundle::setMain(*folder);

    std::string option = argc > 1 ? argv[1] : "";
    if (option == "--on-backdrop")
        return drawOnBackdrop({argv + 2, argv + argc});
    if (option == "--screens" && argc == 3)
        return demo::renderScreens(argv[2]);
    if (option == "--window" && argc == 2)
        return demo::showScreensInWindow();
    if (argc > 1) {
        std::cout << "usage: tallyfern-demo [--on-backdrop FILE.png... | --screens FOLDER | --window]"
                     "   (run through `make demo`)\n";
        return option == "--help" ? 0 : 2;
    }

    YouTubeService client;
    ChannelStorageService store;

    heading("Finding channels by name, @handle and channel ID");
    searchFor(client, "garden");
    searchFor(client, "Pebble & Pine");
    searchFor(client, "@orbitworkshop");
    searchFor(client, "  UCKMl4bPq57CuuFgvDh4D9x2 ");
    searchFor(client, "no such channel anywhere");

    heading("Adding four channels (fetched concurrently) and restyling two");
    std::vector<YouTubeChannel> channels;
    try {
        channels = fetchConcurrently(client, {"UCFBmANGxCWPEhjRhvqcitqB", "UCQEZRqLbgxWKzJxMrkN8EU2",
                                              "UCKMl4bPq57CuuFgvDh4D9x2", "UCatG_Yx-fEANvSUYmw9zFWk"});
    } catch (const std::exception& error) {
        std::cerr << "fetching failed: " << platform::localizedDescription(error) << "\n";
        return 1;
    }
    const auto& twilight = Palette::all()[0];
    channels[1].bgColor = twilight.background.uiColor();
    channels[1].accentColor = twilight.accent.uiColor();
    channels[1].numberColor = twilight.number.uiColor();
    channels[3].milestoneEnabled = true;
    store.storeChannels(channels);
    printStored(store);

    heading("A channel that hides its subscriber count");
    try {
        client.fetchChannel("UCJ8dmbckCr10y9h2E0wBlFV");
    } catch (const platform::DecodingError& error) {
        std::cout << "  missing key \"" << error.key() << "\" at " << error.codingPathText() << "\n";
    }

    heading("Settings");
    store.setRefreshFrequency(RefreshFrequencies::ONE_HR);
    StoreKeys::simplifyNumbers().set(true);
    StoreKeys::widgetFont().set("rounded");
    std::cout << "  refresh every " << store.storedRefreshFrequency().label() << ", compact numbers, font "
              << StoreKeys::widgetFont().get() << "\n";
    printStored(store);
    auto reloads = platform::WidgetCenter::shared().takePendingReloadRequests();
    std::cout << "  widget reload requests waiting for the widget host: " << reloads.size() << "\n";

    heading("Milestones");
    // The widget extension checks every refreshed channel whose milestone switch is on. An earlier
    // refresh saw 11,950 subscribers; the one now sees 12,400 and so has passed 12,000.
    auto& milestones = MilestoneNotificationService::shared();
    std::cout << "  notification permission granted: " << (milestones.requestAuthorization() ? "yes" : "no")
              << "\n";
    auto earlier = channels[3];
    earlier.subCount = "11950";
    milestones.checkMilestone(earlier);
    milestones.checkMilestone(channels[3]);
    for (const auto& [channelId, count] : milestones.lastKnownSubCounts())
        std::cout << "  last known count of " << channelId << ": " << groupedCount(std::to_string(count))
                  << "\n";
    for (const auto& delivered : platform::NotificationInbox().deliveredNotifications()) {
        const auto& request = delivered.notification.request;
        std::cout << "  notification " << request.identifier << ": \"" << request.content.title << "\" \""
                  << request.content.body << "\"\n";
    }

    heading("Usage events recorded");
    for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        std::cout << "  " << event.name << "\n";
    // A change the store could not take is reported on standard error; the exit status says so too.
    return platform::UserDefaults::writePendingChanges() ? 0 : 1;
}
