#include "core/Colors.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/widgetkit/WidgetEnvironment.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/ConfigurationView.h"
#include "widgets/FormattedCaption.h"
#include "widgets/FormattedCount.h"
#include "widgets/RefreshWidgetIntent.h"
#include "widgets/RoundedCorner.h"
#include "widgets/WidgetFontFont.h"
#include "widgets/WidgetRefreshButton.h"
#include "widgets/YouTubeLogo.h"

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class WidgetPartsTest : public WidgetTest {
protected:
    LayoutTree layout(const View& view) { return inspect(view, RenderOptions{.size = {300, 200}}); }
};

} // namespace

TEST_F(WidgetPartsTest, FormattedCountFollowsStoredSettingsOnEveryLayout) {
    View count = FormattedCount{.count = "1234567", .fontSize = 20, .fontWeight = Font::Weight::bold};
    EXPECT_EQ(layout(count).texts().at(0)->text->text, "1,234,567");
    setFlag(StoreKeys::simplifyNumbersKey, true);
    setText(StoreKeys::widgetFontKey, "monospaced");
    auto tree = layout(count);
    const auto& text = *tree.texts().at(0);
    EXPECT_EQ(text.text->text, "1.2M");
    EXPECT_EQ(text.text->font.family, "JetBrains Mono");
    EXPECT_EQ(text.text->font.size, 20);
    EXPECT_EQ(text.text->font.weight, 700);
    EXPECT_FALSE(text.text->localizationKey) << "counts are shown verbatim";
    setText(StoreKeys::widgetFontKey, "Serif");
    EXPECT_EQ(layout(count).texts().at(0)->text->font.family, "Inter") << "unknown fonts count as default";
}

TEST_F(WidgetPartsTest, FormattedCountWithoutSizeTakesTheSurroundingFont) {
    setText(StoreKeys::widgetFontKey, "serif");
    View count = View(FormattedCount{.count = "42", .fontWeight = Font::Weight::heavy})
                     .font(Font::system(23, Font::Weight::regular, Font::Design::rounded));
    auto tree = layout(count);
    const auto& font = tree.texts().at(0)->text->font;
    EXPECT_EQ(font.size, 23);
    EXPECT_EQ(font.weight, 800);
    EXPECT_EQ(font.family, "Quicksand") << "the surrounding design, not the widget font";
}

TEST_F(WidgetPartsTest, WidgetFontDesigns) {
    struct Case {
        WidgetFont font;
        const char* family;
    } cases[] = {{WidgetFont::default_, "Inter"},
                 {WidgetFont::rounded, "Quicksand"},
                 {WidgetFont::serif, "Noto Serif"},
                 {WidgetFont::monospaced, "JetBrains Mono"}};
    for (const auto& c : cases) {
        auto resolved = ResolvedFont::of(font(c.font, 13, Font::Weight::medium));
        EXPECT_EQ(resolved, (ResolvedFont{c.family, 13, 500, false}));
    }
}

TEST_F(WidgetPartsTest, CaptionKeys) {
    EXPECT_EQ(layout(FormattedCaption{WidgetType::subscribers}).texts().at(0)->text->localizationKey,
              "Total subscribers");
    EXPECT_EQ(layout(FormattedCaption{WidgetType::views}).texts().at(0)->text->text, "Total views");
    auto combined = layout(FormattedCaption{WidgetType::combined});
    ASSERT_EQ(combined.texts().size(), 1u);
    EXPECT_EQ(combined.texts()[0]->text->text, "");
}

TEST_F(WidgetPartsTest, ConfigurationViewPaddingAndTexts) {
    for (bool background : {true, false}) {
        SCOPED_TRACE(background);
        auto tree = inspect(ConfigurationView{.baselineOffset = 5},
                            widgetOptions(WidgetFamily::systemSmall, background));
        const auto* title = tree.text("Select Your Channel");
        ASSERT_TRUE(title);
        double padding = background ? 0 : 6;
        EXPECT_NEAR(title->frame.minX(), 16 + padding, 0.01);
        EXPECT_EQ(title->text->font.size, 14);
        EXPECT_EQ(title->text->font.weight, 700);
        EXPECT_EQ(title->foreground, Color::named("AccentColor").resolved(ColorScheme::light));
        const auto* step = tree.text("Add a channel in the app");
        ASSERT_TRUE(step);
        EXPECT_EQ(step->text->font.size, 13);
        EXPECT_EQ(step->text->font.weight, 500);
        ASSERT_TRUE(tree.text("Hold and tap 'Edit Widget'"));
        for (auto* text : tree.texts()) {
            if (!text->text->symbolNames.empty()) {
                EXPECT_EQ(text->foreground, brandRed().resolved(ColorScheme::light));
            }
        }
        EXPECT_TRUE(tree.find("logo"));
    }
}

TEST_F(WidgetPartsTest, RefreshButtonNamesTheIntentOfItsKind) {
    for (auto type : {WidgetType::subscribers, WidgetType::views, WidgetType::combined}) {
        auto tree = layout(WidgetRefreshButton{type});
        auto buttons = tree.withKind("Button");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->action, "RefreshWidgetIntent(" + widgetKind(type) + ")");
        auto symbols = tree.withKind("Image");
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0]->symbolName, "arrow.clockwise.circle.fill");
        EXPECT_EQ(symbols[0]->foreground, (RGBA{1, 1, 1, 1}));
        EXPECT_EQ(symbols[0]->secondary, brandRed().resolved(ColorScheme::light));
    }
    EXPECT_EQ(RefreshWidgetIntent().widgetKind, "SubscriberCount");
}

TEST_F(WidgetPartsTest, LogoShapes) {
    auto tree = layout(YouTubeLogo{});
    auto shapes = tree.withKind("Shape");
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->shapeName, "RoundedRectangle");
    EXPECT_NEAR(shapes[0]->frame.width(), 21.3, 1e-9);
    EXPECT_NEAR(shapes[0]->frame.height(), 14.8, 1e-9);
    EXPECT_EQ(shapes[0]->fill, brandRed().resolved(ColorScheme::light));
    EXPECT_EQ(shapes[1]->shapeName, "Triangle");
    EXPECT_EQ(shapes[1]->frame.size, (CGSize{6, 6}));

    auto path = YouTubeLogo::Triangle().path({0, 0, 6, 6});
    std::vector<CGPoint> points;
    for (const auto& element : path.elements())
        if (element.kind != Path::Element::Kind::close)
            points.push_back(element.point);
    EXPECT_EQ(points, (std::vector<CGPoint>{{6, 3}, {0, 6}, {0, 0}, {6, 3}}));
}

TEST_F(WidgetPartsTest, LogoTriangleIsCutOutOnlyOutsideFullColour) {
    // The logo at 10x over a green backdrop: the triangle's middle shows white in full colour and
    // the backdrop in the other modes, the badge around it stays red.
    const Pixel green{0, 200, 0, 255}, white{255, 255, 255, 255};
    struct Case {
        WidgetRenderingMode mode;
        Pixel triangle;
    } cases[] = {{WidgetRenderingMode::fullColor, white},
                 {WidgetRenderingMode::accented, green},
                 {WidgetRenderingMode::vibrant, green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        for (auto direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
            RenderOptions options{.size = {30, 20}, .scale = 10, .backdrop = Color(0, 200.0 / 255, 0)};
            options.environment = [&](EnvironmentValues& environment) {
                environment.set(widgetRenderingMode, c.mode);
                environment.layoutDirection = direction;
            };
            auto bitmap = host.render(YouTubeLogo{}, options).bitmap;
            // The triangle spans (12, 7) to (18, 13) in points. Near its left edge it is tall and near
            // its tip short, so a mirrored triangle would swap these two pixels.
            EXPECT_EQ(pixelAt(bitmap, 125, 78), c.triangle);
            auto red = pixelAt(bitmap, 175, 75);
            EXPECT_GT(red.red, 200) << red;
            EXPECT_LT(red.green, 80) << red;
            EXPECT_EQ(pixelAt(bitmap, 10, 10), green) << "outside the badge";
        }
    }
}

TEST_F(WidgetPartsTest, RoundedCornerRoundsOnlyTheChosenCorners) {
    RoundedCorner shape(10, RectCorner::topLeft | RectCorner::topRight);
    auto path = shape.path({0, 0, 100, 50});
    auto has = [&](CGPoint point) {
        for (const auto& element : path.elements())
            if (element.kind != Path::Element::Kind::close && element.point == point)
                return true;
        return false;
    };
    EXPECT_TRUE(has({100, 50}));
    EXPECT_TRUE(has({0, 50}));
    EXPECT_FALSE(has({0, 0}));
    EXPECT_FALSE(has({100, 0}));
    EXPECT_TRUE(has({10, 0}));
    EXPECT_TRUE(has({100, 10}));
    auto bounds = path.boundingRect();
    EXPECT_EQ(bounds, (CGRect{0, 0, 100, 50}));
    // The radius never exceeds half the shorter side.
    auto tight = RoundedCorner(100, RectCorner::allCorners).path({0, 0, 40, 20});
    EXPECT_EQ(tight.boundingRect(), (CGRect{0, 0, 40, 20}));
}
