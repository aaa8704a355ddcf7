#include "platform/ui/CairoRenderer.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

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
