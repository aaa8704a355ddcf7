#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/window/AppHost.h"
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

View statistic(const std::string& title, const std::string& value) {
    return HStack({View(Text(title)), View(Spacer()),
                   View(Text::verbatim(value).foregroundStyle(Color(UIColor::secondaryLabel())))});
}

// A settings form, as the app's screens have them.
struct SettingsForm {
    View body(ViewContext& context) const {
        auto name = context.state("name", std::string("Morning Walks"));
        auto notify = context.state("notify", true);
        auto compact = context.state("compact", false);
        return NavigationStack(Form({View(Section(std::vector<View>{
                                         View(TextField("Name", name.binding())),
                                         View(Toggle("Notifications", notify.binding())),
                                         View(Toggle("Compact Numbers", compact.binding())),
                                     })),
                                     View(Section(std::vector<View>{
                                         statistic("Subscribers", "12,400"),
                                         statistic("Views", "1.2M"),
                                     }))})
                                   .navigationTitle("Settings"));
    }
};

// The same for a view host in the app's window showing a form.
void IdleAppHostWithForm(benchmark::State& state) {
    tftest::VirtualDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    AppHost app(SettingsForm{}, AppHostOptions{.title = "idle form", .scale = 1});
    app.runPending();
    int frames = app.frameCount();
    double used = 0, elapsed = 0;
    for (auto _ : state) {
        double before = processorSeconds();
        auto start = std::chrono::steady_clock::now();
        MainQueue::main().asyncAfter(10, [&app] { app.stop(); });
        app.run();
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        used = processorSeconds() - before;
    }
    state.counters["cpu_ms"] = used * 1000;
    state.counters["cpu_percent"] = elapsed > 0 ? 100 * used / elapsed : 0;
    state.counters["frames_while_idle"] = app.frameCount() - frames;
}

} // namespace

BENCHMARK(IdleAppWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK(IdleAppHostWithForm)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
