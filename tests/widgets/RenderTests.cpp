#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class WidgetRenderTest : public WidgetTest {
protected:
    Rendering render(const View& view, WidgetFamily family, ColorScheme scheme = ColorScheme::light,
                     WidgetRenderingMode mode = WidgetRenderingMode::fullColor,
                     const std::string& label = "widget", bool showsBackground = true) {
        auto options = widgetOptions(family, showsBackground, mode, scheme);
        options.label = label;
        return host.render(view, options);
    }
};

int brightness(const Pixel& pixel) {
    return (pixel.red + pixel.green + pixel.blue) / 3;
}

double relativeLuminance(const Pixel& pixel) {
    auto linear = [](int value) {
        double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel.red) + 0.7152 * linear(pixel.green) + 0.0722 * linear(pixel.blue);
}

double contrast(const Pixel& a, const Pixel& b) {
    double first = relativeLuminance(a), second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The contrast of a text against what is behind it, from the pixels of its frame: the background is
// the commonest pixel there (glyphs cover less than half of it), the text the pixel that differs
// from it most.
double textContrast(const Rendering& rendering, const LayoutNode& text) {
    double scale = rendering.tree.scale;
    int x0 = int(text.frame.minX() * scale), x1 = int(text.frame.maxX() * scale);
    int y0 = int(text.frame.minY() * scale), y1 = int(text.frame.maxY() * scale);
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto pixel = pixelAt(rendering.bitmap, x, y);
            ++counts[{pixel.red, pixel.green, pixel.blue}];
        }
    auto commonest = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    auto [red, green, blue] = commonest->first;
    Pixel background{red, green, blue, 255};
    double best = 1;
    for (const auto& [color, count] : counts) {
        auto [r, g, b] = color;
        best = std::max(best, contrast(background, Pixel{r, g, b, 255}));
    }
    return best;
}

} // namespace

TEST_F(WidgetRenderTest, PixelsAreScaleTimesPoints) {
    auto small =
        render(SmallWidget{.entry = entry(channel()), .forceEntryImage = true}, WidgetFamily::systemSmall);
    EXPECT_EQ(small.bitmap.width, 340);
    EXPECT_EQ(small.bitmap.height, 340);
    auto medium =
        render(MediumWidget{.entry = entry(channel()), .forceEntryImage = true}, WidgetFamily::systemMedium);
    EXPECT_EQ(medium.bitmap.width, 728);
    EXPECT_EQ(medium.bitmap.height, 340);
}

TEST_F(WidgetRenderTest, PlatformBackgroundFollowsTheColourScheme) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        auto rendering = render(SmallWidget{.entry = entry(channel()), .forceEntryImage = true},
                                WidgetFamily::systemSmall, scheme);
        // Inside the widget's margin, away from the rounded corners: only the background is there.
        auto background = pixelAt(rendering.bitmap, 8, 170);
        EXPECT_EQ(background.alpha, 255);
        if (scheme == ColorScheme::dark)
            EXPECT_LT(brightness(background), 60) << background;
        else
            EXPECT_GT(brightness(background), 220) << background;
    }
}

TEST_F(WidgetRenderTest, ChannelBackgroundFillsTheWidget) {
    auto record = channel();
    record.bgColor = UIColor(0.0, 0.2, 0.4, 1);
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto rendering = render(SmallWidget{.entry = entry(record), .forceEntryImage = true},
                                WidgetFamily::systemSmall, scheme);
        EXPECT_EQ(pixelAt(rendering.bitmap, 8, 170), (Pixel{0, 51, 102, 255}));
        EXPECT_EQ(pixelAt(rendering.bitmap, 0, 0).alpha, 0) << "outside the rounded corner";
    }
}

TEST_F(WidgetRenderTest, AccentedLogoShowsTheWidgetBackgroundThroughItsTriangle) {
    auto record = channel();
    record.bgColor = UIColor(0.0, 0.2, 0.4, 1);
    SmallWidget widget{.entry = entry(record), .forceEntryImage = true};
    for (auto mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented}) {
        SCOPED_TRACE(mode);
        // Dark, so that the background is not the triangle's white.
        auto rendering = render(widget, WidgetFamily::systemSmall, ColorScheme::dark, mode, "accented");
        const auto& logo = node(rendering.tree, "logo");
        // The triangle's middle, a little left of the centre of the badge; in pixels at scale 2.
        int x = int((logo.frame.midX() - 1) * 2), y = int(logo.frame.midY() * 2);
        auto hole = pixelAt(rendering.bitmap, x, y);
        auto behind = pixelAt(rendering.bitmap, int(logo.frame.minX() * 2) - 6, y);
        EXPECT_EQ(behind.alpha, 255);
        if (mode == WidgetRenderingMode::fullColor) {
            EXPECT_EQ(hole, (Pixel{255, 255, 255, 255}));
        } else {
            EXPECT_EQ(hole, behind) << "the cut reaches the widget background and no further";
            EXPECT_LT(brightness(hole), 100) << hole;
        }
    }
}

TEST_F(WidgetRenderTest, CountIsReadableInTheAccentedAndVibrantModes) {
    struct Case {
        const char* name;
        View view;
        WidgetFamily family;
        WidgetRenderingMode mode;
        bool showsBackground;
    };
    const Case cases[] = {
        {"small accented", SmallWidget{.entry = entry(channel()), .forceEntryImage = true},
         WidgetFamily::systemSmall, WidgetRenderingMode::accented, true},
        {"medium accented", MediumWidget{.entry = entry(channel()), .forceEntryImage = true},
         WidgetFamily::systemMedium, WidgetRenderingMode::accented, true},
        {"small vibrant", SmallWidget{.entry = entry(channel()), .forceEntryImage = true},
         WidgetFamily::systemSmall, WidgetRenderingMode::vibrant, false},
        {"lock screen vibrant", LockscreenWidget{.entry = entry(channel())},
         WidgetFamily::accessoryRectangular, WidgetRenderingMode::vibrant, false},
    };
    for (const auto& c : cases)
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (scheme == ColorScheme::dark ? ", dark" : ", light"));
            auto rendering = render(c.view, c.family, scheme, c.mode, "contrast", c.showsBackground);
            EXPECT_GE(textContrast(rendering, textIn(rendering.tree, "count")), 4.5);
        }
}

TEST_F(WidgetRenderTest, AccentedModeKeepsMarkedImagesGreyAndTintsTheRest) {
    auto rendering = render(SmallWidget{.entry = entry(channel()), .forceEntryImage = true},
                            WidgetFamily::systemSmall, ColorScheme::light, WidgetRenderingMode::accented);
    const auto& avatar = node(rendering.tree, "avatar");
    auto middle = pixelAt(rendering.bitmap, int(avatar.frame.midX() * 2), int(avatar.frame.midY() * 2));
    EXPECT_EQ(middle.red, middle.green) << middle;
    EXPECT_EQ(middle.green, middle.blue) << middle;
    // The count takes the tint: its brightest pixel is bluer than it is red.
    const auto& count = textIn(rendering.tree, "count");
    Pixel brightest;
    for (int y = int(count.frame.minY() * 2); y < int(count.frame.maxY() * 2); ++y)
        for (int x = int(count.frame.minX() * 2); x < int(count.frame.maxX() * 2); ++x)
            if (auto pixel = pixelAt(rendering.bitmap, x, y); brightness(pixel) > brightness(brightest))
                brightest = pixel;
    EXPECT_GT(brightest.blue, brightest.red + 60) << brightest;
}

// Renders every family, type, font and scheme; with the dump folder set, the PNGs land there to be
// looked at.
TEST_F(WidgetRenderTest, Gallery) {
    auto palette = channel();
    palette.channelName = "Tidewater Lab";
    palette.bgColor = UIColor(0x35 / 255.0, 0x33 / 255.0, 0x42 / 255.0, 1);
    palette.accentColor = UIColor(0xfb / 255.0, 0xee / 255.0, 0xea / 255.0, 1);
    palette.numberColor = UIColor(0, 0x99 / 255.0, 0xd4 / 255.0, 1);
    setFlag(StoreKeys::showWidgetRefreshButtonKey, true);
    for (const char* fontName : {"default", "rounded", "serif", "monospaced"}) {
        setText(StoreKeys::widgetFontKey, fontName);
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            std::string suffix =
                std::string("-") + fontName + (scheme == ColorScheme::dark ? "-dark" : "-light");
            for (auto type : {WidgetType::subscribers, WidgetType::views, WidgetType::combined}) {
                for (const auto& [name, record] :
                     {std::pair{"plain", channel()}, std::pair{"palette", palette}}) {
                    auto label = std::string(name) + "-" + rawValue(type) + suffix;
                    auto content = entry(record, type);
                    auto small = render(
                        SmallWidget{.entry = content, .forceEntryImage = true, .lastUpdatedTime = "3:07 PM"},
                        WidgetFamily::systemSmall, scheme, WidgetRenderingMode::fullColor, "small-" + label);
                    auto medium = render(
                        MediumWidget{.entry = content, .forceEntryImage = true, .lastUpdatedTime = "3:07 PM"},
                        WidgetFamily::systemMedium, scheme, WidgetRenderingMode::fullColor,
                        "medium-" + label);
                    auto lock = render(LockscreenWidget{.entry = content}, WidgetFamily::accessoryRectangular,
                                       scheme, WidgetRenderingMode::vibrant, "lockscreen-" + label);
                    render(
                        SmallWidget{.entry = content, .forceEntryImage = true, .lastUpdatedTime = "3:07 PM"},
                        WidgetFamily::systemSmall, scheme, WidgetRenderingMode::fullColor,
                        "small-nobackground-" + label, false);
                    EXPECT_FALSE(small.tree.texts().empty());
                    EXPECT_FALSE(medium.tree.texts().empty());
                    EXPECT_FALSE(lock.tree.texts().empty());
                }
            }
            render(SmallWidget{}, WidgetFamily::systemSmall, scheme, WidgetRenderingMode::fullColor,
                   "small-unconfigured" + suffix);
            render(MediumWidget{}, WidgetFamily::systemMedium, scheme, WidgetRenderingMode::fullColor,
                   "medium-unconfigured" + suffix);
            render(LockscreenWidget{}, WidgetFamily::accessoryRectangular, scheme,
                   WidgetRenderingMode::vibrant, "lockscreen-unconfigured" + suffix);
        }
    }
}
