// The share card, 1200 by 1200 at scale 1 to a PNG file, against an SVG renderer drawing the same
// card from an SVG this program writes. Each run is a child process, so that its peak memory is its
// own: ours renders the card several times in one process (the first render is cold, the rest warm),
// the peer renders it once per process.
//
//   share_benchmark [processes] [renders per process] [folder]
// The card keeps its backdrop (gradient and glow) between renders, so a warm render draws only the
// plate, the widget and the badge over it.
#include "core/Colors.h"
#include "customize/ShareBackgroundStyle.h"
#include "customize/ShareableWidgetCard.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/ImageRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace tallyfern;

namespace {

constexpr double side = 1200;

struct Setup {
    std::string name;
    WidgetPreviewPage page;
    ShareCardConfiguration configuration;
};

std::vector<Setup> setups() {
    ShareCardConfiguration heaviest;
    heaviest.shadowStrength = 1;
    heaviest.showsBorder = true;
    heaviest.borderWidth = 8;
    heaviest.zoom = 1.2;
    return {{"default", WidgetPreviewPage::subscribersSmall, {}},
            {"heaviest", WidgetPreviewPage::combinedMedium, heaviest}};
}

YouTubeChannel sampleChannel() {
    YouTubeChannel channel;
    channel.channelName = "Tidewater Lab";
    channel.subCount = "20100000";
    channel.viewCount = "4700000000";
    channel.bgColor = UIColor(0.21, 0.2, 0.26, 1);
    channel.accentColor = UIColor(0.98, 0.93, 0.92, 1);
    channel.numberColor = UIColor(0, 0.6, 0.83, 1);
    return channel;
}

// The numbers both drawings share: the plate's size, corner, shadow and place on the canvas.
struct Plate {
    double width, height, corner, centreY, shadowOpacity, shadowRadius, shadowY;
};

Plate plateOf(const Setup& setup) {
    double scale = cardScale(setup.page) * setup.configuration.zoom, s = setup.configuration.shadowStrength;
    return {cardWidth(setup.page) * scale,
            155 * scale,
            25 * scale,
            side / 2 + cardOffsetY(setup.page),
            0.24 + 0.34 * s,
            22 + 50 * s,
            16 + 28 * s};
}

struct Glow {
    double diameter, opacity, radius, x, y;
};
const Glow glows[] = {{648, 0.30, 220, -204, -192}, {480, 0.16, 190, 216, 228}, {936, 0.05, 120, 0, 72}};

// The same card for the SVG renderer: the blurs' standard deviations are half their radii, as ours.
std::string cardSVG(const Setup& setup) {
    Plate plate = plateOf(setup);
    auto hex = [](const Color& color) {
        auto rgba = color.resolved(ColorScheme::dark);
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", int(std::lround(rgba.red * 255)),
                      int(std::lround(rgba.green * 255)), int(std::lround(rgba.blue * 255)));
        return std::string(text);
    };
    auto stops = gradientColors(setup.configuration.backgroundStyle);
    std::string glow = hex(glowColor(setup.configuration.backgroundStyle));
    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="1200" viewBox="0 0 1200 1200">)"
        << R"(<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">)"
        << R"(<stop offset="0" stop-color=")" << hex(stops[0]) << R"("/><stop offset="0.5" stop-color=")"
        << hex(stops[1]) << R"("/><stop offset="1" stop-color=")" << hex(stops[2])
        << R"("/></linearGradient>)";
    for (int i = 0; i < 3; ++i)
        svg << "<filter id=\"glow" << i
            << R"(" filterUnits="userSpaceOnUse" x="0" y="0" width="1200" height="1200"><feGaussianBlur stdDeviation=")"
            << glows[i].radius / 2 << "\"/></filter>";
    svg << R"(<filter id="shadow" filterUnits="userSpaceOnUse" x="0" y="0" width="1200" height="1200">)"
        << R"(<feGaussianBlur in="SourceAlpha" stdDeviation=")" << plate.shadowRadius / 2 << R"("/>)"
        << R"(<feOffset dy=")" << plate.shadowY << R"(" result="blurred"/>)"
        << R"(<feFlood flood-color="#000000" flood-opacity=")" << plate.shadowOpacity << R"("/>)"
        << R"(<feComposite in2="blurred" operator="in"/><feMerge><feMergeNode/>)"
        << R"(<feMergeNode in="SourceGraphic"/></feMerge></filter></defs>)"
        << R"svg(<rect width="1200" height="1200" fill="url(#bg)"/>)svg";
    for (int i = 0; i < 3; ++i)
        svg << "<circle cx=\"" << side / 2 + glows[i].x << "\" cy=\"" << side / 2 + glows[i].y << "\" r=\""
            << glows[i].diameter / 2 << "\" fill=\"" << (i == 1 ? "#FFFFFF" : glow) << "\" fill-opacity=\""
            << glows[i].opacity << "\" filter=\"url(#glow" << i << ")\"/>";
    double x = side / 2 - plate.width / 2, y = plate.centreY - plate.height / 2;
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << plate.width << "\" height=\""
        << plate.height << "\" rx=\"" << plate.corner << "\" fill=\"#36333F\" filter=\"url(#shadow)\"/>";
    if (setup.configuration.showsBorder)
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << plate.width << "\" height=\""
            << plate.height << "\" rx=\"" << plate.corner
            << R"(" fill="none" stroke="#FFFFFF" stroke-opacity="0.9" stroke-width=")"
            << setup.configuration.borderWidth * plate.width / cardWidth(setup.page) << "\"/>";
    svg << "<text x=\"600\" y=\"" << plate.centreY
        << R"(" font-family="sans-serif" font-size="140" font-weight="700" fill="#FFFFFF" text-anchor="middle">20.1M</text>)"
        << R"(<rect x="862" y="1086" width="296" height="76" rx="18" fill="#000000" fill-opacity="0.14"/>)"
        << R"(<text x="1140" y="1133" font-family="sans-serif" font-size="24" font-weight="600" fill="#FFFFFF" fill-opacity="0.75" text-anchor="end">Made with Tallyfern</text>)"
        << "</svg>\n";
    return svg.str();
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// In the child: renders the card `renders` times, each to the PNG file, and prints each time.
int renderInChild(const std::string& setupName, int renders, const std::string& file) {
    for (const Setup& setup : setups()) {
        if (setup.name != setupName)
            continue;
        for (int i = 0; i < renders; ++i) {
            auto start = std::chrono::steady_clock::now();
            ShareableWidgetCard card{sampleChannel(), setup.page, std::nullopt, setup.configuration};
            // The editor's export: the image renderer's PNG, written in one plain write.
            ImageRenderer renderer{View(card)};
            renderer.proposedSize = {side, side};
            renderer.colorScheme = ColorScheme::dark;
            auto png = renderer.pngData();
            if (!png)
                return 1;
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
            std::printf("%.3f\n", millisecondsSince(start));
        }
        return 0;
    }
    return 2;
}

struct ChildRun {
    double wallMilliseconds = 0, cpuMilliseconds = 0, peakMegabytes = 0;
    std::vector<double> reported; // the times the child printed
    bool ok = false;
};

ChildRun runChild(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    ChildRun run;
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.wallMilliseconds = millisecondsSince(start);
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    auto milliseconds = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    run.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(output);
    for (double value; lines >> value;)
        run.reported.push_back(value);
    return run;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child")
        return renderInChild(argv[2], std::atoi(argv[3]), argv[4]);
    int processes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int renders = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
    std::filesystem::path folder =
        argc > 3 ? argv[3] : std::filesystem::temp_directory_path() / "share_benchmark";
    std::filesystem::create_directories(folder);
    std::string self = std::filesystem::canonical("/proc/self/exe");

    // cold and warm: one render in the process, first and later; process: a whole process that
    // renders once, in wall and in processor time (all threads); peak: its resident memory.
    std::printf("%-8s %-6s %9s %9s %9s %9s %9s   (medians of %d processes; ms, MB)\n", "setup", "drawer",
                "cold", "warm", "process", "cpu", "peak", processes);
    for (const Setup& setup : setups()) {
        double peerTime = 0;
        for (std::string kind : {"ours", "peer"}) {
            std::vector<double> cold, warm, wall, cpu, peak;
            std::string png = (folder / (setup.name + "-" + kind + ".png")).string();
            std::vector<std::string> arguments = {self, "--child", setup.name, "1", png};
            if (kind == "peer") {
                std::string svgFile = (folder / (setup.name + ".svg")).string();
                std::ofstream(svgFile) << cardSVG(setup);
                arguments = {"rsvg-convert", "-o", png, svgFile};
            }
            // One render per process for the whole-process time, as the peer does.
            for (int i = 0; i < processes; ++i) {
                ChildRun run = runChild(arguments);
                if (!run.ok) {
                    std::fprintf(stderr, "%s failed\n", arguments[0].c_str());
                    return 1;
                }
                wall.push_back(run.wallMilliseconds);
                cpu.push_back(run.cpuMilliseconds);
                peak.push_back(run.peakMegabytes);
            }
            if (kind == "ours") {
                arguments[3] = std::to_string(renders);
                for (int i = 0; i < processes; ++i) {
                    ChildRun run = runChild(arguments);
                    if (!run.ok || run.reported.size() != std::size_t(renders))
                        return 1;
                    cold.push_back(run.reported.front());
                    warm.insert(warm.end(), run.reported.begin() + 1, run.reported.end());
                }
            } else {
                peerTime = median(wall);
            }
            std::printf("%-8s %-6s %9.1f %9.1f %9.1f %9.1f %9.1f\n", setup.name.c_str(), kind.c_str(),
                        median(cold), median(warm), median(wall), median(cpu), median(peak));
        }
        std::printf("%-8s goal: ours under %.1f ms (a tenth of the peer's process)\n", setup.name.c_str(),
                    peerTime / 10);
    }
    std::printf("pictures in %s\n", folder.c_str());
    return 0;
}
