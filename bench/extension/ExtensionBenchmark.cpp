// The widget extension's costs that have goals:
// - an 800 x 800 JPEG avatar to a 200-pixel thumbnail, decoded at the DCT scale that reaches 200
//   pixels, against a full decode followed by the same resampling;
// - one host round of ten placed widgets over ten channels with 100 ms on every request: the
//   counter "per_two_round_trips" is the wall time over two round trips (a refresh fetches details,
//   then statistics; the avatar download is a third request after them);
// - one widget's entry drawn at scale 2 and encoded as PNG, per family (goal: under 5 ms).
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "extension/SubscriberCountEntryView.h"
#include "extension/TallyfernIntentTimelineProvider.h"
#include "extension/Tallyferns.h"
#include "platform/foundation/FileLocations.h"
#include "platform/imageio/BitmapScaling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetHost.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/imageio/TestImages.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

// A photograph-like avatar: smooth gradients with fine detail, so the decoder has real work.
const platform::Data& avatarJPEG() {
    static const platform::Data data = tftest::encodeJPEG(800, 800, [](int x, int y) {
        return tftest::RGBA8{(x * 255 / 800 + (x * y) % 23) % 256, (y * 255 / 800 + (x ^ y) % 17) % 256,
                             ((x + y) * 127 / 800 + (x * 7 + y * 3) % 31) % 256};
    });
    return data;
}

void AvatarDCTScaledDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto source = platform::ImageSource::createWithData(avatarJPEG());
        benchmark::DoNotOptimize(source->createThumbnail(0, 200));
    }
}

void AvatarFullDecodeThenResize(benchmark::State& state) {
    for (auto _ : state) {
        auto full = platform::ImageSource::createWithData(avatarJPEG())->createImage();
        auto size = platform::imageio::fittedSize(full->width, full->height, 200);
        benchmark::DoNotOptimize(platform::imageio::scaledDown(*full, size));
    }
}

// The entry as a refresh leaves it: a stored channel with its avatar thumbnail.
void EntryRenderWithPNG(benchmark::State& state) {
    tftest::TemporaryHome home;
    tftest::useExtensionBundle();
    auto family = static_cast<platform::WidgetFamily>(state.range(0));
    tallyfern::YouTubeChannel channel;
    channel.id = "bench";
    channel.channelId = "UCFBmANGxCWPEhjRhvqcitqB";
    channel.channelName = "Pebble & Pine";
    channel.subCount = "1234567";
    channel.viewCount = "987654321";
    auto avatar = tallyfern::TallyfernIntentTimelineProvider::downsampledImage(avatarJPEG(), 200, 200);
    tallyfern::SimpleEntry entry{platform::Date::now(), channel, *avatar, tallyfern::WidgetType::combined,
                                 false};
    tallyfern::SubscriberCountEntryView view{.entry = entry, .widgetFamily = family};
    auto options = platform::widgetRenderOptions(family, platform::ColorScheme::light, 2);
    platform::HeadlessHost host;
    for (auto _ : state) {
        auto rendering = host.render(view, options);
        benchmark::DoNotOptimize(platform::PNGEncoder::encode(rendering.bitmap));
    }
    state.SetLabel(platform::description(family));
    tftest::useAppBundle();
}

const std::vector<std::string> channelIds = {"UCFBmANGxCWPEhjRhvqcitqB", "UCTHYXvprq3H6Hy3CA0q_VFr",
                                             "UCQEZRqLbgxWKzJxMrkN8EU2", "UC97qZ8N-nNnGZsTr32bZwKo",
                                             "UCDntw7QGhicD3IfitnAZIYL", "UCLFExFWerrkYLM2ma-AP-8s",
                                             "UCZNhwN-d5qB1ZJrLs-D8RtS", "UCKMl4bPq57CuuFgvDh4D9x2",
                                             "UCatG_Yx-fEANvSUYmw9zFWk", "UCM_XOhazHoWJL0pq_Pkw_5F"};

void HostRoundOfTenWidgets(benchmark::State& state) {
    constexpr double latencySeconds = 0.1;
    tftest::TemporaryHome home;
    tftest::useExtensionBundle();
    tftest::SampleAPI api;
    std::vector<tallyfern::YouTubeChannel> channels;
    {
        tallyfern::YouTubeService client;
        for (const auto& id : channelIds)
            channels.push_back(client.fetchChannel(id));
    }
    tallyfern::ChannelStorageService().storeChannels(channels);

    tallyfern::Tallyferns bundle;
    platform::WidgetHost host(bundle);
    for (const auto& channel : channels) {
        auto placed = host.place("SubscriberCount", platform::WidgetFamily::systemSmall);
        host.configure(placed.identifier, channel.id);
    }
    host.refreshState();
    api.control("latency_ms=" + std::to_string(int(latencySeconds * 1000)));

    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round really fetches: the client's cache is emptied first.
        std::filesystem::remove_all(platform::FileLocations::cachesDirectory() /
                                    tallyfern::YouTubeService::cacheName);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        host.runRound(true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_two_round_trips"] = total / double(state.iterations()) / (2 * latencySeconds);
    tftest::useAppBundle();
}

} // namespace

BENCHMARK(AvatarDCTScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(AvatarFullDecodeThenResize)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryRenderWithPNG)
    ->Arg(int(platform::WidgetFamily::systemSmall))
    ->Arg(int(platform::WidgetFamily::systemMedium))
    ->Arg(int(platform::WidgetFamily::accessoryRectangular))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HostRoundOfTenWidgets)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
