#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetPresentation.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// About fifty nodes: a widget-like column of rows with texts, shapes, a shadow and a clip.
View sampleTree(int counter) {
    std::vector<View> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(HStack(
            {Circle().fill(Color(0.2, 0.4, 0.8)).frame(24, 24).clipShape(Circle()).shadow(2),
             VStack(
                 HorizontalAlignment::leading, 2,
                 {Text::verbatim("Channel " + std::to_string(i)).font(Font::system(14, Font::Weight::bold)),
                  Text::verbatim(std::to_string(1234567 + counter + i)).font(Font::system(12))}),
             Spacer(),
             Image::systemName("arrow.clockwise.circle.fill")
                 .symbolRenderingMode(SymbolRenderingMode::palette)
                 .foregroundStyle(Color::white(), Color(0.92, 0.2, 0.14))}));
    return VStack(HorizontalAlignment::leading, 4, rows).padding().minimumScaleFactor(0.5);
}

void LayoutOnly(benchmark::State& state) {
    HeadlessHost host;
    int counter = 0;
    for (auto _ : state) {
        auto tree = host.inspect(sampleTree(counter++ % 16), widgetRenderOptions(WidgetFamily::systemMedium));
        benchmark::DoNotOptimize(tree.nodes.size());
    }
}
BENCHMARK(LayoutOnly)->Unit(benchmark::kMillisecond);

void LayoutAndRender(benchmark::State& state) {
    HeadlessHost host;
    int counter = 0;
    auto options = widgetRenderOptions(WidgetFamily::systemMedium, ColorScheme::light, state.range(0));
    for (auto _ : state) {
        auto rendering = host.render(sampleTree(counter++ % 16), options);
        benchmark::DoNotOptimize(rendering.bitmap.pixels.data());
    }
}
BENCHMARK(LayoutAndRender)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void EncodePNG(benchmark::State& state) {
    HeadlessHost host;
    auto bitmap =
        host.render(sampleTree(0), widgetRenderOptions(WidgetFamily::systemMedium, ColorScheme::light, 3))
            .bitmap;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePNG(bitmap));
}
BENCHMARK(EncodePNG)->Unit(benchmark::kMillisecond);

// A long list of distinct rows, each a number and a caption: nodes = rows * 3 plus the list. One
// pass lays out first so that the figure is of passes after it, answered from the shared
// measurement cache as far as the cache holds the pass's texts.
View longList(int rows) {
    std::vector<View> children;
    children.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        children.push_back(HStack({Text::verbatim(std::to_string(1000000 + i)).font(Font::system(12)),
                                   Text::verbatim("row " + std::to_string(i)).font(Font::system(10))}));
    return VStack(HorizontalAlignment::leading, 0, children);
}

void LongListLayout(benchmark::State& state) {
    HeadlessHost host;
    auto view = longList(static_cast<int>(state.range(0)) / 3);
    RenderOptions options{.size = {390, 1e6}};
    benchmark::DoNotOptimize(host.inspect(view, options).nodes.size());
    for (auto _ : state) {
        auto tree = host.inspect(view, options);
        benchmark::DoNotOptimize(tree.nodes.size());
    }
}
BENCHMARK(LongListLayout)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
