// One frame of the app's Home tab with ten followed channels, and one of its Settings tab, on a
// phone's screen at scale 2: the pass and the drawing of the whole screen after a change, as the
// window draws it. The channels come from the sample API in a private home.
#include "app/main/MainView.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace platform;
using namespace tallyfern;

namespace {

const std::vector<std::string> sampleChannelIds = {"UCFBmANGxCWPEhjRhvqcitqB", "UCTHYXvprq3H6Hy3CA0q_VFr",
                                                   "UCQEZRqLbgxWKzJxMrkN8EU2", "UC97qZ8N-nNnGZsTr32bZwKo",
                                                   "UCM_XOhazHoWJL0pq_Pkw_5F", "UCDntw7QGhicD3IfitnAZIYL",
                                                   "UCLFExFWerrkYLM2ma-AP-8s", "UCZNhwN-d5qB1ZJrLs-D8RtS",
                                                   "UCKMl4bPq57CuuFgvDh4D9x2", "UCatG_Yx-fEANvSUYmw9zFWk"};

double maxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The private home, the sample API and ten stored channels, for the whole program.
struct SampleData {
    tftest::TemporaryHome home;
    // The sample API accepts the key the app's bundle was built with.
    bool bundleInUse = (tftest::useAppBundle(), true);
    tftest::SampleAPI api;
    std::string firstChannelName;

    SampleData() {
        YouTubeService client;
        std::vector<YouTubeChannel> channels;
        for (const auto& id : sampleChannelIds)
            channels.push_back(client.fetchChannel(id));
        ChannelStorageService().storeChannels(channels);
        firstChannelName = channels.front().channelName;
    }
};

SampleData& sampleData() {
    static SampleData data;
    return data;
}

RenderOptions phoneScreen() {
    RenderOptions options;
    options.size = {393, 852};
    options.scale = 2;
    return options;
}

// The main screen with its list loaded and the avatars in; then `tab` selected.
void measureTab(benchmark::State& state, const std::string& tab) {
    auto& data = sampleData();
    UIDriver driver(View(MainView()), phoneScreen());
    driver.await(data.firstChannelName, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the avatars, on the URL session
    driver.settle();
    if (!tab.empty()) {
        driver.tap(tab);
        driver.finishAnimations();
    }
    ViewHost& host = driver.host();
    benchmark::DoNotOptimize(host.draw().pixels.data());
    for (auto _ : state) {
        host.setNeedsUpdate();
        benchmark::DoNotOptimize(host.draw().pixels.data());
    }
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}

void HomeTabFrame(benchmark::State& state) {
    measureTab(state, "");
}

void SettingsTabFrame(benchmark::State& state) {
    measureTab(state, "Settings");
}

BENCHMARK(HomeTabFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SettingsTabFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
