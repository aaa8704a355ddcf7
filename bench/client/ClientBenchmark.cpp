// Ten channels fetched through one client against the sample API with 100 ms on every request.
// A fetch is two requests in a row (details, then statistics), so the ideal for ten fetched at once
// is two round trips; the counter "per_two_round_trips" is the wall time divided by that (goal: 1.3
// or less), beside the same ten fetched one after another.
//
// Beside them, decoding the character references of a search title made of nothing but '&', up to
// the size of a whole reply at the client's cap: the time must grow with the length, not its square
// (the reported complexity should read O(N)).
#include "core/APIRecords.h"
#include "core/YouTubeService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Task.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

constexpr double latencySeconds = 0.1;
constexpr double twoRoundTrips = 2 * latencySeconds;

const std::vector<std::string> channels = {"UCFBmANGxCWPEhjRhvqcitqB", "UCTHYXvprq3H6Hy3CA0q_VFr",
                                           "UCQEZRqLbgxWKzJxMrkN8EU2", "UC97qZ8N-nNnGZsTr32bZwKo",
                                           "UCDntw7QGhicD3IfitnAZIYL", "UCLFExFWerrkYLM2ma-AP-8s",
                                           "UCZNhwN-d5qB1ZJrLs-D8RtS", "UCKMl4bPq57CuuFgvDh4D9x2",
                                           "UCatG_Yx-fEANvSUYmw9zFWk", "UCM_XOhazHoWJL0pq_Pkw_5F"};

// Every round starts with an empty cache, so that each fetch really goes out.
void emptyTheCache() {
    std::filesystem::remove_all(platform::FileLocations::cachesDirectory() /
                                tallyfern::YouTubeService::cacheName);
}

template <class Fetch> void measure(benchmark::State& state, Fetch fetch) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyTheCache();
        tallyfern::YouTubeService service;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        fetch(service);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_two_round_trips"] = total / static_cast<double>(state.iterations()) / twoRoundTrips;
}

void TenChannelsConcurrently(benchmark::State& state) {
    measure(state, [](tallyfern::YouTubeService& service) {
        platform::ThrowingTaskGroup<tallyfern::YouTubeChannel> group;
        for (const auto& id : channels)
            group.addTask([&service, id] { return service.fetchChannel(id); });
        benchmark::DoNotOptimize(group.waitForAll());
    });
}

void TenChannelsOneAfterAnother(benchmark::State& state) {
    measure(state, [](tallyfern::YouTubeService& service) {
        for (const auto& id : channels)
            benchmark::DoNotOptimize(service.fetchChannel(id));
    });
}

void DecodeTitleOfAmpersands(benchmark::State& state) {
    const std::string title(static_cast<std::size_t>(state.range(0)), '&');
    for (auto _ : state)
        benchmark::DoNotOptimize(tallyfern::decodeCharacterReferences(title));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(DecodeTitleOfAmpersands)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(TenChannelsConcurrently)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TenChannelsOneAfterAnother)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    platform::Bundle::setMain(TF_APP_BUNDLE);
    tftest::TemporaryHome home;
    tftest::SampleAPI api;
    api.control("latency_ms=100");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
