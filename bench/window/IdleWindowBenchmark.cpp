#include "platform/foundation/MainQueue.h"
#include "platform/ui/window/AppWindow.h"
#include "tests/window/VirtualDisplay.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

using namespace platform;

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Bitmap blank(CGSize size, double scale) {
    Bitmap bitmap;
    bitmap.width = static_cast<int>(size.width * scale);
    bitmap.height = static_cast<int>(size.height * scale);
    bitmap.stride = bitmap.width * 4;
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.stride) * bitmap.height, 0xff);
    return bitmap;
}

// An open app window with nothing to do for ten seconds: the processor time the whole process used
// (every thread), which should be close to none as the loop sleeps in the window system.
void IdleAppWindow(benchmark::State& state) {
    tftest::VirtualDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    AppWindow window(AppWindowOptions{.title = "idle", .scale = 1});
    int frames = 0;
    window.onDraw([&frames](CGSize size, double scale) {
        ++frames;
        return blank(size, scale);
    });
    window.runPending();
    double used = 0, elapsed = 0;
    for (auto _ : state) {
        double before = processorSeconds();
        auto start = std::chrono::steady_clock::now();
        MainQueue::main().asyncAfter(10, [&window] { window.stop(); });
        window.run();
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        used = processorSeconds() - before;
    }
    state.counters["cpu_ms"] = used * 1000;
    state.counters["cpu_percent"] = elapsed > 0 ? 100 * used / elapsed : 0;
    state.counters["frames_while_idle"] = frames - 1;
}

} // namespace

BENCHMARK(IdleAppWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
