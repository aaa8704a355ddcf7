// The demo's main job: what the app and the widget extension do with the sample data, through the
// real services, printed step by step. scripts/demo starts the sample API and a private home.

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
#include "platform/network/URLSession.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

#include <filesystem>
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

// The avatar as the widget extension keeps it: downloaded once, decoded as a small image.
platform::UIImage avatar(const YouTubeChannel& channel) {
    try {
        if (auto url = platform::URL::string(channel.profileImage))
            if (auto image = platform::UIImage::fromData(platform::URLSession::shared().data(*url).first))
                return *image;
    } catch (const std::exception&) {
    }
    return *platform::UIImage::systemName("person.circle");
}

void renderWidgets(const std::vector<YouTubeChannel>& channels, const std::filesystem::path& folder) {
    using platform::ColorScheme;
    using platform::WidgetFamily;
    std::filesystem::create_directories(folder);
    platform::HeadlessHost host;
    auto time = currentTimeString();
    auto write = [&](const platform::View& view, WidgetFamily family, ColorScheme scheme,
                     const std::string& name) {
        auto file = folder / (name + (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png");
        host.renderPNG(view, platform::widgetRenderOptions(family, scheme, 2), file);
        std::cout << "  " << file.string() << "\n";
    };
    int index = 0;
    for (const auto& channel : channels) {
        auto stem = "channel" + std::to_string(++index);
        auto image = avatar(channel);
        auto entry = [&](WidgetType type) {
            return SimpleEntry{platform::Date::now(), channel, image, type, false};
        };
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            write(SmallWidget{.entry = entry(WidgetType::subscribers),
                              .forceEntryImage = true,
                              .lastUpdatedTime = time},
                  WidgetFamily::systemSmall, scheme, stem + "-small-subscribers");
            write(MediumWidget{.entry = entry(WidgetType::combined),
                               .forceEntryImage = true,
                               .lastUpdatedTime = time},
                  WidgetFamily::systemMedium, scheme, stem + "-medium-combined");
        }
        write(LockscreenWidget{.entry = entry(WidgetType::views)}, WidgetFamily::accessoryRectangular,
              ColorScheme::dark, stem + "-lockscreen-views");
    }
    write(SmallWidget{}, WidgetFamily::systemSmall, ColorScheme::light, "unconfigured-small");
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
    std::filesystem::path widgetFolder = "demo-widgets";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--widgets" && i + 1 < argc) {
            widgetFolder = argv[++i];
        } else {
            std::cout << "usage: tallyfern-demo [--widgets FOLDER]   (run through `make demo`)\n";
            return option == "--help" ? 0 : 2;
        }
    }
    // The demo acts as the app: its bundle decides the identifier sent and the settings read.
    auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tallyfern";
    if (auto folder = platform::Bundle::folderForExecutable(beside))
        platform::Bundle::setMain(*folder);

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

    heading("Widgets, drawn as the widget host shows them (PNG at scale 2)");
    try {
        renderWidgets(store.storedChannels(), widgetFolder);
    } catch (const std::exception& error) {
        std::cerr << "drawing the widgets failed: " << error.what() << "\n";
        return 1;
    }

    heading("Usage events recorded");
    for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        std::cout << "  " << event.name << "\n";
    return 0;
}
