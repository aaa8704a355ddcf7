#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/ViewHost.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

const Color red(1, 0, 0);
const Color blue(0, 0, 1);

class RenderTest : public testing::Test {
protected:
    Bitmap render(const View& view, CGSize size, double scale = 1, ColorScheme scheme = ColorScheme::light,
                  std::optional<Color> backdrop = std::nullopt) {
        std::string label = testing::UnitTest::GetInstance()->current_test_info()->name();
        return host
            .render(view, RenderOptions{.size = size,
                                        .scale = scale,
                                        .colorScheme = scheme,
                                        .backdrop = backdrop,
                                        .label = label})
            .bitmap;
    }
    static bool near(const Pixel& pixel, const Pixel& expected, int tolerance = 8) {
        return std::abs(pixel.red - expected.red) <= tolerance &&
               std::abs(pixel.green - expected.green) <= tolerance &&
               std::abs(pixel.blue - expected.blue) <= tolerance &&
               std::abs(pixel.alpha - expected.alpha) <= tolerance;
    }

    HeadlessHost host;
};

constexpr Pixel opaqueRed{255, 0, 0, 255};
constexpr Pixel opaqueBlue{0, 0, 255, 255};
constexpr Pixel opaqueWhite{255, 255, 255, 255};
constexpr Pixel transparent{0, 0, 0, 0};

TEST_F(RenderTest, ScaleTwoDrawsEveryPointAsFourPixels) {
    View square = View(red).frame(10, 10);
    Bitmap one = render(square, {20, 20});
    Bitmap two = render(square, {20, 20}, 2);
    EXPECT_EQ(one.width, 20);
    EXPECT_EQ(two.width, 40);
    EXPECT_EQ(two.height, 40);
    EXPECT_EQ(pixelAt(one, 5, 5), opaqueRed);
    EXPECT_EQ(pixelAt(one, 4, 4), transparent);
    EXPECT_EQ(pixelAt(two, 10, 10), opaqueRed);
    EXPECT_EQ(pixelAt(two, 29, 29), opaqueRed);
    EXPECT_EQ(pixelAt(two, 9, 9), transparent);
    EXPECT_EQ(pixelAt(two, 30, 30), transparent);
}

TEST_F(RenderTest, DestinationOutCutsOnlyWithinItsCompositingGroup) {
    auto badge = [](bool grouped) {
        View cut = ZStack(
            {View(red).frame(20, 20), View(Color::white()).frame(8, 8).blendMode(BlendMode::destinationOut)});
        return ZStack({View(blue), grouped ? cut.compositingGroup() : cut});
    };
    Bitmap grouped = render(badge(true), {40, 40});
    EXPECT_EQ(pixelAt(grouped, 20, 20), opaqueBlue) << "the hole shows what lies behind the group";
    EXPECT_EQ(pixelAt(grouped, 12, 12), opaqueRed);
    EXPECT_EQ(pixelAt(grouped, 2, 2), opaqueBlue);
    Bitmap ungrouped = render(badge(false), {40, 40});
    EXPECT_EQ(pixelAt(ungrouped, 20, 20).alpha, 0) << "without a group the cut reaches the canvas";
}

TEST_F(RenderTest, ShadowSpreadsAroundTheContentAndFollowsItsOffset) {
    Bitmap bitmap = render(View(Color::black()).frame(20, 20).shadow(Color::black(), 6, 6, 0), {60, 60}, 1,
                           ColorScheme::light, Color::white());
    auto darkness = [&](int x, int y) { return 255 - pixelAt(bitmap, x, y).red; };
    EXPECT_EQ(pixelAt(bitmap, 30, 30), (Pixel{0, 0, 0, 255}));
    EXPECT_GT(darkness(43, 30), 40) << "the shadow reaches past the right edge, where it is offset to";
    EXPECT_GT(darkness(43, 30), darkness(16, 30)) << "more shadow on the offset side";
    EXPECT_LT(darkness(58, 30), 8) << "and fades out within about three radii";
    EXPECT_EQ(darkness(2, 2), 0);
}

TEST_F(RenderTest, BlurSpreadsEdgesWithoutMovingTheCentre) {
    Bitmap bitmap = render(View(red).frame(20, 20).blur(4), {60, 60});
    EXPECT_TRUE(near(pixelAt(bitmap, 30, 30), opaqueRed, 12));
    int edge = pixelAt(bitmap, 20, 30).alpha;
    EXPECT_GT(edge, 80);
    EXPECT_LT(edge, 180);
    EXPECT_GT(pixelAt(bitmap, 17, 30).alpha, 0);
    EXPECT_EQ(pixelAt(bitmap, 5, 30).alpha, 0);
}

TEST_F(RenderTest, ClipShapeCircleCutsTheCorners) {
    Bitmap bitmap = render(View(red).frame(40, 40).clipShape(Circle()), {40, 40}, 2);
    EXPECT_EQ(pixelAt(bitmap, 40, 40), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 3, 3), transparent);
    EXPECT_EQ(pixelAt(bitmap, 76, 76), transparent);
    EXPECT_EQ(pixelAt(bitmap, 40, 1), opaqueRed);
}

TEST_F(RenderTest, ContinuousRoundedRectangleRoundsOnlyItsCorners) {
    Bitmap bitmap =
        render(RoundedRectangle(10, RoundedCornerStyle::continuous).fill(red).frame(60, 40), {60, 40});
    EXPECT_EQ(pixelAt(bitmap, 0, 0), transparent);
    EXPECT_EQ(pixelAt(bitmap, 59, 39), transparent);
    EXPECT_EQ(pixelAt(bitmap, 30, 0), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 0, 20), opaqueRed);
}

TEST_F(RenderTest, DynamicColoursFollowTheColourScheme) {
    View label = View(UIColor::label()).frame(10, 10);
    Pixel light = pixelAt(render(label, {10, 10}), 5, 5);
    Pixel dark = pixelAt(render(label, {10, 10}, 1, ColorScheme::dark), 5, 5);
    EXPECT_LT(light.red, 40);
    EXPECT_GT(dark.red, 215);
}

TEST_F(RenderTest, LinearGradientRunsFromStartToEnd) {
    Bitmap bitmap = render(LinearGradient({red, blue}, UnitPoint::leading, UnitPoint::trailing), {100, 10});
    EXPECT_TRUE(near(pixelAt(bitmap, 0, 5), opaqueRed));
    EXPECT_TRUE(near(pixelAt(bitmap, 99, 5), opaqueBlue));
    EXPECT_TRUE(near(pixelAt(bitmap, 50, 5), (Pixel{127, 0, 127, 255}), 6));
}

std::shared_ptr<const Bitmap> solid(int width, int height, std::uint32_t argb) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = width * 4;
    bitmap->pixels.resize(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < bitmap->pixels.size(); i += 4)
        std::memcpy(bitmap->pixels.data() + i, &argb, 4);
    return bitmap;
}

TEST_F(RenderTest, ImagesStretchIntoTheirFrameAndDesaturateWhereAsked) {
    Image picture = Image(UIImage::fromBitmap(solid(4, 2, 0xFF00C000)))
                        .resizable()
                        .desaturated([](const EnvironmentValues& environment) {
                            return environment.colorScheme == ColorScheme::dark;
                        });
    Bitmap full = render(picture.frame(30, 30), {30, 30});
    EXPECT_EQ(pixelAt(full, 15, 15), (Pixel{0, 192, 0, 255}));
    EXPECT_EQ(pixelAt(full, 1, 28), (Pixel{0, 192, 0, 255}));
    Bitmap accented = render(
        picture.frame(30, 30).environment(&EnvironmentValues::colorScheme, ColorScheme::dark), {30, 30});
    Pixel gray = pixelAt(accented, 15, 15);
    EXPECT_EQ(gray.red, gray.green);
    EXPECT_EQ(gray.green, gray.blue);
    EXPECT_NEAR(gray.green, 0.7152 * 192, 2);
}

// Counts the pixels of a symbol drawn large: the arrow layer must show in its own colour on top of
// the disc, not merely somewhere in the picture.
struct SymbolPixels {
    int primary = 0, secondary = 0, holes = 0, primaryInsideDisc = 0;
};

SymbolPixels classify(const Bitmap& bitmap, const Pixel& primary, const Pixel& secondary) {
    SymbolPixels counts;
    int size = bitmap.width;
    double radius = size / 2.0 * 5 / 6 - 2, centre = size / 2.0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            Pixel p = pixelAt(bitmap, x, y);
            bool insideDisc = (x - centre) * (x - centre) + (y - centre) * (y - centre) < radius * radius;
            if (p.alpha > 240 && std::abs(p.red - primary.red) < 20 &&
                std::abs(p.green - primary.green) < 20 && std::abs(p.blue - primary.blue) < 20) {
                ++counts.primary;
                counts.primaryInsideDisc += insideDisc;
            } else if (p.alpha > 240 && std::abs(p.red - secondary.red) < 20 &&
                       std::abs(p.green - secondary.green) < 20 && std::abs(p.blue - secondary.blue) < 20) {
                ++counts.secondary;
            } else if (insideDisc && p.alpha < 10) {
                ++counts.holes;
            }
        }
    return counts;
}

TEST_F(RenderTest, PaletteSymbolDrawsTheWhiteArrowOverTheRedDisc) {
    Color brand(236 / 255.0, 51 / 255.0, 35 / 255.0);
    View symbol = Image::systemName("arrow.clockwise.circle.fill")
                      .font(Font::system(20, Font::Weight::bold))
                      .symbolRenderingMode(SymbolRenderingMode::palette)
                      .foregroundStyle(Color::white(), brand);
    Bitmap bitmap = render(symbol, {24, 24}, 8);
    auto counts = classify(bitmap, opaqueWhite, {236, 51, 35, 255});
    EXPECT_GT(counts.secondary, 4000) << "the red disc";
    EXPECT_GT(counts.primaryInsideDisc, 800) << "the white arrow on it";
    EXPECT_EQ(counts.primaryInsideDisc, counts.primary);
    EXPECT_LT(counts.holes, 50);
}

TEST_F(RenderTest, MonochromeSymbolCutsThePrimaryLayerOutOfTheDisc) {
    View symbol =
        Image::systemName("arrow.clockwise.circle.fill").font(Font::system(20)).foregroundColor(red);
    auto counts = classify(render(symbol, {24, 24}, 8), opaqueWhite, opaqueRed);
    EXPECT_GT(counts.secondary, 4000);
    EXPECT_EQ(counts.primary, 0);
    EXPECT_GT(counts.holes, 800) << "the arrow is a see-through hole";
}

TEST_F(RenderTest, ABadgeSymbolIsTheFilledGlyphWithADotAtItsCornerInEveryMode) {
    constexpr int side = 48;
    for (SymbolRenderingMode mode : {SymbolRenderingMode::monochrome, SymbolRenderingMode::hierarchical}) {
        SCOPED_TRACE(mode == SymbolRenderingMode::monochrome ? "monochrome" : "hierarchical");
        View symbol = Image::systemName("bell.badge.fill")
                          .resizable()
                          .symbolRenderingMode(mode)
                          .foregroundColor(red)
                          .frame(side, side);
        Bitmap bitmap = render(symbol, {side, side});
        auto alpha = [&](double x, double y) {
            return pixelAt(bitmap, static_cast<int>(x * side), static_cast<int>(y * side)).alpha;
        };
        auto inked = [&](double x, double y) { return alpha(x, y) > 60; };
        EXPECT_TRUE(inked(0.5, 0.55)) << "the bell's body is drawn, not cut out";
        EXPECT_FALSE(inked(0.13, 0.5)) << "no disc round it";
        EXPECT_FALSE(inked(0.13, 0.2)) << "nor at the leading top corner";
        EXPECT_TRUE(inked(0.8, 0.2)) << "the badge";
        EXPECT_FALSE(inked(0.65, 0.35)) << "a gap between badge and bell";
    }
}

TEST_F(RenderTest, UnknownSymbolDrawsNothing) {
    Bitmap bitmap = render(Image::systemName("no.such.symbol").resizable().frame(20, 20), {20, 20});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixelAt(bitmap, x, y).alpha, 0);
}

TEST_F(RenderTest, TextDrawsInsideItsFrameInItsColour) {
    auto rendering =
        host.render(Text::verbatim("Hello").font(Font::system(20, Font::Weight::black)).foregroundColor(red),
                    RenderOptions{.size = {100, 40}, .scale = 2});
    CGRect frame = rendering.tree.texts().front()->frame;
    int inside = 0, outside = 0;
    for (int y = 0; y < rendering.bitmap.height; ++y)
        for (int x = 0; x < rendering.bitmap.width; ++x) {
            Pixel p = pixelAt(rendering.bitmap, x, y);
            if (p.alpha == 0)
                continue;
            bool within = frame.contains({(x + 0.5) / 2, (y + 0.5) / 2});
            (within ? inside : outside) += 1;
            if (p.alpha == 255) {
                EXPECT_EQ(p, opaqueRed);
            }
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, SymbolInsideTextIsDrawnInTheTextColour) {
    Bitmap bitmap = render(
        Text(Image::systemName("1.circle.fill")).font(Font::system(20)).foregroundColor(red), {30, 30}, 4);
    auto counts = classify(bitmap, opaqueWhite, opaqueRed);
    EXPECT_GT(counts.secondary, 2000);
}

TEST_F(RenderTest, PlaceholderRedactionDrawsBarsInsteadOfGlyphs) {
    View text =
        Text::verbatim("Hello world").font(Font::system(20, Font::Weight::black)).foregroundColor(red);
    Bitmap plain = render(text, {140, 40}, 2);
    Bitmap redacted = render(text.redacted(RedactionReasons::placeholderReason()), {140, 40}, 2);
    int opaque = 0, faint = 0;
    for (int y = 0; y < redacted.height; ++y)
        for (int x = 0; x < redacted.width; ++x) {
            opaque += pixelAt(plain, x, y).alpha == 255;
            int alpha = pixelAt(redacted, x, y).alpha;
            faint += alpha > 40 && alpha < 60;
            ASSERT_LT(alpha, 60) << "no glyph is drawn at full strength";
        }
    EXPECT_GT(opaque, 200);
    EXPECT_GT(faint, 2000) << "a bar covers the line";
}

TEST_F(RenderTest, OpacityAppliesToTheWholeGroup) {
    Bitmap bitmap =
        render(ZStack({View(red).frame(20, 20), View(blue).frame(10, 10)}).opacity(0.5), {20, 20});
    EXPECT_NEAR(pixelAt(bitmap, 10, 10).alpha, 128, 2);
    EXPECT_EQ(pixelAt(bitmap, 10, 10).blue, 255) << "blue covers red inside the group, not over it";
    EXPECT_NEAR(pixelAt(bitmap, 1, 1).alpha, 128, 2);
}

TEST_F(RenderTest, ScaleEffectGrowsTheDrawingAboutItsAnchor) {
    Bitmap bitmap = render(View(red).frame(10, 10).scaleEffect(2), {40, 40});
    EXPECT_EQ(pixelAt(bitmap, 11, 11), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 28, 28), opaqueRed);
    EXPECT_EQ(pixelAt(bitmap, 9, 9), transparent);
}

// The blur follows what is drawn, here four times the frame it belongs to, so the shadow fades
// past the drawn edge instead of stopping there.
TEST_F(RenderTest, ShadowOfScaledContentFadesPastTheDrawnEdge) {
    View square = View(Color::black()).frame(20, 20).scaleEffect(4).shadow(Color::black(), 16);
    for (double scale : {1.0, 2.0}) {
        Bitmap bitmap = render(square, {200, 200}, scale, ColorScheme::light, Color::white());
        auto darkness = [&](int x) { return 255 - pixelAt(bitmap, int(x * scale), int(100 * scale)).red; };
        SCOPED_TRACE(scale);
        EXPECT_EQ(darkness(139), 255) << "the square spans 60...140";
        EXPECT_GT(darkness(142), 60);
        EXPECT_GT(darkness(142), darkness(148));
        EXPECT_GT(darkness(148), darkness(154));
        EXPECT_GT(darkness(154), 0) << "the shadow reaches on past the edge";
        EXPECT_LT(darkness(175), 8);
    }
}

// A host keeps its canvas, text layouts and blurs from frame to frame. Each frame must still be
// exactly what a fresh render draws: nothing left from the frame before, nothing kept for a text,
// shadow or blur that differs from the one now drawn only in colour, radius or size.
TEST(FrameReuseTest, EveryFrameOfAHostMatchesAFreshRender) {
    View disc = View(Circle().fill(Color::white())).frame(30, 30);
    std::vector<View> scenes = {
        Text::verbatim("Frame").font(Font::system(17)).foregroundStyle(red),
        Text::verbatim("Frame").font(Font::system(17)).foregroundStyle(blue),
        disc.shadow(Color(0, 0, 0, 0.3), 4, 0, 2),
        disc.shadow(Color(0, 0, 0, 0.3), 6, 0, 2),
        disc.shadow(Color(1, 0, 0, 0.5), 6, 0, 2),
        View(Rectangle().fill(blue)).frame(20, 20).blur(3),
        Image::systemName("arrow.clockwise.circle.fill")
            .symbolRenderingMode(SymbolRenderingMode::palette)
            .foregroundStyle(Color::white(), red),
        disc.shadow(Color(0, 0, 0, 0.3), 4, 0, 2),
        Text::verbatim("Frame").font(Font::system(17)).foregroundStyle(red),
    };
    auto shown = std::make_shared<std::size_t>(0);
    struct Scene {
        std::shared_ptr<std::size_t> shown;
        std::vector<View> scenes;
        View body(ViewContext&) const { return scenes[*shown]; }
    };
    RenderOptions options{.size = {120, 60}, .scale = 2};
    ViewHost host(Scene{shown, scenes}, options);
    HeadlessHost fresh;
    auto expectFresh = [&](const RenderOptions& current) {
        const Bitmap& frame = host.draw();
        // On a thread of its own, the fresh render shares none of the kept layouts.
        Bitmap expected;
        std::thread([&] { expected = fresh.render(scenes[*shown], current).bitmap; }).join();
        ASSERT_EQ(frame.width, expected.width);
        ASSERT_EQ(frame.height, expected.height);
        EXPECT_TRUE(frame.pixels == expected.pixels) << "scene " << *shown;
    };
    for (*shown = 0; *shown < scenes.size(); ++*shown) {
        host.setNeedsUpdate();
        expectFresh(options);
    }
    RenderOptions smaller = options;
    smaller.size = {80, 40};
    for (std::size_t scene : {std::size_t{2}, std::size_t{0}}) {
        *shown = scene;
        host.setSize(smaller.size);
        expectFresh(smaller);
        host.setSize(options.size);
        expectFresh(options);
    }
}

} // namespace
