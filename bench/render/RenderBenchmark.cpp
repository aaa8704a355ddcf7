#include "platform/foundation/Bundle.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using namespace platform;
using namespace tallyfern;

namespace {

SimpleEntry sampleEntry(WidgetType type) {
    YouTubeChannel channel;
    channel.channelName = "Tidewater Lab";
    channel.profileImage = "OnboardingAvatar-tidewaterlab";
    channel.subCount = "20100000";
    channel.viewCount = "4700000000";
    channel.bgColor = UIColor(0.21, 0.2, 0.26, 1);
    channel.accentColor = UIColor(0.98, 0.93, 0.92, 1);
    channel.numberColor = UIColor(0, 0.6, 0.83, 1);
    auto avatar = std::make_shared<Bitmap>();
    avatar->width = avatar->height = 200;
    avatar->stride = 800;
    avatar->pixels.assign(800 * 200, 0xC0);
    return SimpleEntry{Date::now(), channel, UIImage::fromBitmap(avatar), type, false};
}

double maxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void renderToPNG(benchmark::State& state, const View& view, WidgetFamily family) {
    HeadlessHost host;
    auto options = widgetRenderOptions(family, ColorScheme::light, 2);
    for (auto _ : state) {
        auto png = encodePNG(host.render(view, options).bitmap);
        benchmark::DoNotOptimize(png);
    }
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}

// The same render without its PNG, to tell drawing from encoding.
void SmallWidgetRenderOnly(benchmark::State& state) {
    HeadlessHost host;
    auto options = widgetRenderOptions(WidgetFamily::systemSmall, ColorScheme::light, 2);
    SmallWidget view{.entry = sampleEntry(WidgetType::subscribers), .lastUpdatedTime = "3:07 PM"};
    for (auto _ : state)
        benchmark::DoNotOptimize(host.render(view, options));
}

void SmallWidgetToPNG(benchmark::State& state) {
    renderToPNG(state,
                SmallWidget{.entry = sampleEntry(WidgetType::subscribers), .lastUpdatedTime = "3:07 PM"},
                WidgetFamily::systemSmall);
}

void MediumWidgetToPNG(benchmark::State& state) {
    renderToPNG(state, MediumWidget{.entry = sampleEntry(WidgetType::combined), .lastUpdatedTime = "3:07 PM"},
                WidgetFamily::systemMedium);
}

void LockscreenWidgetToPNG(benchmark::State& state) {
    renderToPNG(state, LockscreenWidget{.entry = sampleEntry(WidgetType::views)},
                WidgetFamily::accessoryRectangular);
}

BENCHMARK(SmallWidgetRenderOnly)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(SmallWidgetToPNG)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(MediumWidgetToPNG)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(LockscreenWidgetToPNG)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The widgets read their settings from the shared store: give it a private home.
    auto home = std::filesystem::temp_directory_path() / ("tallyfern-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("TALLYFERN_HOME", home.c_str(), 1);
    Bundle::setMain(TF_APP_BUNDLE);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return 0;
}
