// One frame of the interactive host after a state change: the pass (resolve and layout) and the
// drawing of the whole phone screen at scale 2, for a settings-like form and a list of avatars.
#include "platform/ui/Views.h"
#include "platform/ui/host/ViewHost.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <sys/resource.h>

using namespace platform;

namespace {

RenderOptions phoneScreen() {
    RenderOptions options;
    options.size = {393, 852};
    options.scale = 2;
    return options;
}

double maxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Eight sections of the usual settings rows: switches, pickers, links with icons, a slider.
struct SettingsForm {
    View body(ViewContext& context) const {
        auto enabled = context.state("enabled", true);
        auto compact = context.state("compact", false);
        auto level = context.state("level", 0.4);
        auto interval = context.state("interval", 1);
        std::vector<View> sections;
        for (int section = 0; section < 8; ++section) {
            std::string number = std::to_string(section + 1);
            sections.push_back(Section(
                {Toggle("Show counts " + number, enabled.binding()),
                 Toggle("Compact layout " + number, compact.binding()),
                 Picker("Refresh " + number, interval.binding(),
                        std::vector<std::pair<std::string, int>>{{"Hourly", 0}, {"Daily", 1}, {"Weekly", 2}}),
                 NavigationLink(Text("Details"), Label("Channel " + number, "person.circle"))},
                {.header = Text::verbatim("Section " + number),
                 .footer = Text::verbatim("Changes apply to every widget of section " + number + ".")}));
        }
        sections.push_back(Section({Slider(level.binding())}));
        return NavigationStack(View(Form(sections)).navigationTitle("Settings"));
    }
};

std::shared_ptr<const Bitmap> avatar(int seed) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = bitmap->height = 240;
    bitmap->stride = bitmap->width * 4;
    bitmap->pixels.resize(static_cast<std::size_t>(bitmap->stride) * bitmap->height);
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            auto* pixel = bitmap->pixels.data() + static_cast<std::size_t>(y) * bitmap->stride + x * 4;
            pixel[0] = static_cast<std::uint8_t>(x + seed * 40);
            pixel[1] = static_cast<std::uint8_t>(y + seed * 20);
            pixel[2] = static_cast<std::uint8_t>((x ^ y) + seed);
            pixel[3] = 0xFF;
        }
    return bitmap;
}

// Ten channels, each an avatar clipped to a circle beside its name and count.
struct ChannelList {
    std::shared_ptr<const std::vector<std::shared_ptr<const Bitmap>>> avatars;
    View body(ViewContext& context) const {
        auto counter = context.state("counter", 0);
        std::vector<View> rows;
        for (int i = 0; i < 10; ++i)
            rows.push_back(
                HStack({Image(UIImage::fromBitmap((*avatars)[static_cast<std::size_t>(i)]))
                            .resizable()
                            .scaledToFill()
                            .frame(44, 44)
                            .clipShape(Circle()),
                        VStack(HorizontalAlignment::leading, 2,
                               {Text::verbatim("Channel " + std::to_string(i)).font(Font::headline()),
                                Text::verbatim(std::to_string(1234567 + *counter + i) + " subscribers")
                                    .font(Font::subheadline())
                                    .foregroundStyle(Color::secondary())}),
                        Spacer()}));
        return NavigationStack(View(List({View(Section(rows))})).navigationTitle("Channels"));
    }
};

// What a window does after each change: a new pass, then the whole screen drawn.
void measureFrames(benchmark::State& state, View view) {
    ViewHost host(std::move(view), phoneScreen());
    benchmark::DoNotOptimize(host.draw().pixels.data());
    for (auto _ : state) {
        host.setNeedsUpdate();
        benchmark::DoNotOptimize(host.draw().pixels.data());
    }
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}

void SettingsFormFrame(benchmark::State& state) {
    measureFrames(state, SettingsForm{});
}

void ChannelListFrame(benchmark::State& state) {
    auto avatars = std::make_shared<std::vector<std::shared_ptr<const Bitmap>>>();
    for (int i = 0; i < 10; ++i)
        avatars->push_back(avatar(i));
    measureFrames(state, ChannelList{avatars});
}

BENCHMARK(SettingsFormFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ChannelListFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
