// Draws the What's New sheet's animation: the lock-screen widget on a dark lock screen while its
// subscriber count ticks up, as a looping GIF with one 256-colour palette.
#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "widgets/LockscreenWidget.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gif_lib.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace tallyfern;

namespace {

namespace fs = std::filesystem;

// The sheet shows the picture in 222 by 479 points; one and a half pixels a point keeps it sharp
// on most screens and the file small.
constexpr CGSize pointSize{222, 479};
constexpr double scale = 1.5;
constexpr int firstCount = 48'207;
constexpr int steps[] = {0, 1, 3, 4, 7, 9, 12, 14, 17, 21, 24, 28};
constexpr int stepDelay = 45, lastDelay = 150; // centiseconds

// A neutral generated avatar: a red disc with a white play sign.
UIImage avatar() {
    constexpr int side = 120;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = bitmap->height = side;
    bitmap->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, side);
    bitmap->pixels.assign(std::size_t(bitmap->stride) * side, 0);
    auto* surface = cairo_image_surface_create_for_data(bitmap->pixels.data(), CAIRO_FORMAT_ARGB32, side,
                                                        side, bitmap->stride);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 236 / 255.0, 51 / 255.0, 35 / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, side * 0.40, side * 0.30);
    cairo_line_to(cr, side * 0.72, side * 0.50);
    cairo_line_to(cr, side * 0.40, side * 0.70);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return UIImage::fromBitmap(bitmap);
}

YouTubeChannel sampleChannel(int count) {
    YouTubeChannel channel;
    channel.channelName = "Bramble Works";
    channel.profileImage = "OnboardingAvatar-sample"; // drawn from the entry's own image
    channel.subCount = std::to_string(count);
    channel.channelId = "UC0123456789abcdefghijkl";
    return channel;
}

// The widget as the lock screen draws it, in its vibrant mode, as a picture.
UIImage widgetPicture(const HeadlessHost& host, int count, const UIImage& image) {
    SimpleEntry entry{Date{1'700'000'000}, sampleChannel(count), image, WidgetType::subscribers, false};
    auto options = widgetRenderOptions(WidgetFamily::accessoryRectangular, ColorScheme::dark, scale);
    // The widget host paints a stand-in for the lock screen behind vibrant content; here the real
    // wallpaper is behind it, so that stand-in is left out.
    options.presentation.finish = [finish = options.presentation.finish](LayoutTree& tree) {
        if (finish)
            finish(tree);
        for (auto& node : tree.nodes)
            if (node.parent >= 0 && tree.nodes[std::size_t(node.parent)].kind == "LockScreenBackdrop")
                node.content = nullptr;
    };
    auto rendering = host.render(View(LockscreenWidget{.entry = entry}), options);
    return UIImage::fromBitmap(std::make_shared<const Bitmap>(std::move(rendering.bitmap)), scale);
}

// A lock screen in miniature: wallpaper, date, clock, and the widget below the clock.
View lockScreen(const UIImage& widget) {
    auto wallpaper = LinearGradient(
        {Color(0.17, 0.11, 0.32), Color(0.06, 0.05, 0.14), Color(0.09, 0.04, 0.08), Color(0.36, 0.09, 0.08)},
        UnitPoint::top, UnitPoint::bottom);
    auto white = [](double opacity) { return Color::white().opacity(opacity); };
    return ZStack({
        View(wallpaper),
        VStack(HorizontalAlignment::center, 2,
               {
                   Text::verbatim("Tuesday, 16 June")
                       .font(Font::system(13, Font::Weight::semibold))
                       .foregroundColor(white(0.8)),
                   Text::verbatim("9:41")
                       .font(Font::system(64, Font::Weight::bold, Font::Design::rounded))
                       .foregroundColor(white(0.9)),
                   View(Image(widget)).padding(Edge::top, 6), Spacer(),
                   View(Capsule().fill(white(0.85))).frame(90, 4), // the home indicator
               })
            .padding(Edge::top, 48)
            .padding(Edge::bottom, 8),
    });
}

struct Frame {
    std::vector<std::uint8_t> red, green, blue;
};

// A 4 by 4 ordered dither, in steps of a sixteenth: added before the colours are reduced, it breaks
// the wallpaper's gradient into fine patterns instead of broad bands.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr double ditherAmplitude = 6; // levels of 255, peak to peak

std::uint8_t dithered(std::uint32_t value, int x, int y) {
    double offset = (bayer[y % 4][x % 4] / 16.0 - 0.5) * ditherAmplitude;
    return std::uint8_t(std::clamp(std::lround(double(value) + offset), 0L, 255L));
}

// The rendering's pixels as three planes (the wallpaper is opaque, so no alpha is left over).
Frame planes(const Bitmap& bitmap) {
    Frame frame;
    std::size_t count = std::size_t(bitmap.width) * bitmap.height;
    frame.red.resize(count), frame.green.resize(count), frame.blue.resize(count);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, bitmap.pixels.data() + std::size_t(y) * bitmap.stride + x * 4, 4);
            std::size_t at = std::size_t(y) * bitmap.width + x;
            frame.red[at] = dithered(pixel >> 16 & 0xFF, x, y);
            frame.green[at] = dithered(pixel >> 8 & 0xFF, x, y);
            frame.blue[at] = dithered(pixel & 0xFF, x, y);
        }
    return frame;
}

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs between two frames of indices.
Rect changedArea(const std::vector<GifByteType>& before, const std::vector<GifByteType>& after, int width,
                 int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (before[std::size_t(y) * width + x] != after[std::size_t(y) * width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool writeGIF(const fs::path& file, const std::vector<Frame>& frames, int width, int height) {
    // One palette for all frames: quantise them stacked as one tall picture.
    std::size_t framePixels = std::size_t(width) * height;
    Frame all;
    for (const auto& frame : frames) {
        all.red.insert(all.red.end(), frame.red.begin(), frame.red.end());
        all.green.insert(all.green.end(), frame.green.begin(), frame.green.end());
        all.blue.insert(all.blue.end(), frame.blue.begin(), frame.blue.end());
    }
    std::vector<GifByteType> indices(all.red.size());
    std::vector<GifColorType> colors(256);
    int colorCount = 256;
    if (GifQuantizeBuffer(unsigned(width), unsigned(height * frames.size()), &colorCount, all.red.data(),
                          all.green.data(), all.blue.data(), indices.data(), colors.data()) != GIF_OK)
        return false;

    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif)
        return false;
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colors.data()),
                                                                   GifFreeMapObject);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK;
    EGifSetGifVersion(gif, true);
    // Loop for ever.
    GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, forever[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof forever, forever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;

    std::vector<GifByteType> previous;
    for (std::size_t index = 0; ok && index < frames.size(); ++index) {
        std::vector<GifByteType> current(indices.begin() + long(index * framePixels),
                                         indices.begin() + long((index + 1) * framePixels));
        // After the first frame only the changed area is written; the rest stays from before.
        Rect area = index == 0 ? Rect{0, 0, width, height} : changedArea(previous, current, width, height);
        GraphicsControlBlock control{
            DISPOSE_DO_NOT, false, index + 1 == frames.size() ? lastDelay : stepDelay, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, area.left, area.top, area.width, area.height, false, nullptr) == GIF_OK;
        for (int y = area.top; ok && y < area.top + area.height; ++y)
            ok = EGifPutLine(gif, current.data() + std::size_t(y) * width + area.left, area.width) == GIF_OK;
        previous = std::move(current);
    }
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif <output file>\n");
        return 2;
    }
    // The widget reads its stored settings: give it a home of its own with the defaults.
    char home[] = "/tmp/tallyfern-gif-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("gif");
        return 1;
    }
    setenv("TALLYFERN_HOME", home, 1);

    HeadlessHost host;
    RenderOptions options;
    options.size = pointSize;
    options.scale = scale;
    options.colorScheme = ColorScheme::dark;
    options.label = "lockscreen_widget";
    auto image = avatar();
    std::vector<Frame> frames;
    int width = 0, height = 0;
    for (int step : steps) {
        auto rendering = host.render(lockScreen(widgetPicture(host, firstCount + step, image)), options);
        width = rendering.bitmap.width, height = rendering.bitmap.height;
        frames.push_back(planes(rendering.bitmap));
    }
    bool written = writeGIF(argv[1], frames, width, height);
    fs::remove_all(home);
    if (!written) {
        std::fprintf(stderr, "gif: could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu frames of %dx%d pixels, %ju bytes\n", argv[1], frames.size(), width, height,
                std::uintmax_t(fs::file_size(argv[1])));
    return 0;
}
