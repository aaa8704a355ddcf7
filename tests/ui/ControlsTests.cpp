// Buttons, switches, sliders, links and labels driven as a user would, in both colour schemes.
#include "platform/ui/Element.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

RenderOptions canvas(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {300, 200};
    options.colorScheme = scheme;
    return options;
}

const LayoutNode& only(UIDriver& driver, const std::string& kind) {
    auto nodes = driver.screen().withKind(kind);
    if (nodes.size() != 1)
        throw std::runtime_error("expected one " + kind + ", found " + std::to_string(nodes.size()));
    return *nodes.front();
}

std::vector<const LayoutNode*> shapes(UIDriver& driver, const std::string& name) {
    std::vector<const LayoutNode*> found;
    for (const auto& node : driver.screen().nodes)
        if (node.shapeName == name)
            found.push_back(&node);
    return found;
}

// The default tint: the app's accent colour where its bundle has one, systemBlue otherwise.
UIColor accentColor() {
    return assetColor("AccentColor").value_or(UIColor::systemBlue());
}

// The pixel at a point, unpremultiplied, as 0...255 components.
struct Pixel {
    int red, green, blue, alpha;
};
Pixel pixelAt(const Bitmap& bitmap, CGPoint point) {
    int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    std::uint32_t value;
    std::memcpy(&value, bitmap.pixels.data() + y * bitmap.stride + x * 4, 4);
    int alpha = static_cast<int>(value >> 24);
    auto channel = [&](int shift) {
        int premultiplied = static_cast<int>((value >> shift) & 0xff);
        return alpha == 0 ? 0 : premultiplied * 255 / alpha;
    };
    return {channel(16), channel(8), channel(0), alpha};
}
void expectNear(Pixel pixel, RGBA color, const std::string& where) {
    EXPECT_NEAR(pixel.red, color.red * 255, 3) << where;
    EXPECT_NEAR(pixel.green, color.green * 255, 3) << where;
    EXPECT_NEAR(pixel.blue, color.blue * 255, 3) << where;
}

struct ToggleScreen {
    bool initial = false;
    bool disabled = false;
    std::optional<Color> tint = {};
    View body(ViewContext& context) const {
        auto on = context.state("on", initial);
        return VStack({View(Toggle("Wi-Fi", on.binding()).tint(tint).disabled(disabled)),
                       View(Text::verbatim(*on ? "is on" : "is off"))})
            .padding();
    }
};

TEST(ToggleTests, TappingOrDraggingTheSwitchSetsTheBinding) {
    struct Case {
        const char* name;
        bool initial;
        CGFloat drag; // 0: a tap
        bool expected;
    };
    std::vector<Case> cases{
        {"tap turns on", false, 0, true},         {"tap turns off", true, 0, false},
        {"drag right turns on", false, 20, true}, {"drag left turns off", true, -20, false},
        {"drag right keeps on", true, 20, true},  {"drag left keeps off", false, -20, false},
    };
    for (const auto& example : cases) {
        UIDriver driver(ToggleScreen{example.initial}, canvas());
        CGPoint point = driver.touchPoint(only(driver, "Switch"));
        if (example.drag == 0)
            driver.tap(point);
        else
            driver.drag(point, {point.x + example.drag, point.y});
        driver.expect(example.expected ? "is on" : "is off");
        EXPECT_EQ(only(driver, "Switch").accessibilityValue.empty()
                      ? driver.find("Wi-Fi").accessibilityValue
                      : only(driver, "Switch").accessibilityValue,
                  example.expected ? "1" : "0")
            << example.name;
    }
}

TEST(ToggleTests, TheTitleDoesNotFlipAndSitsLeadingTheSwitchTrailing) {
    UIDriver driver(ToggleScreen{}, canvas());
    const LayoutNode& title = *driver.screen().text("Wi-Fi");
    driver.tap(driver.touchPoint(title));
    driver.expect("is off");
    const LayoutNode& track = only(driver, "Switch");
    EXPECT_EQ(track.frame.size, Metrics::switchSize);
    EXPECT_LT(title.frame.maxX(), track.frame.minX());
    EXPECT_NEAR(track.frame.maxX(), 300 - 16, 0.01); // trailing edge of the padded row
    auto knobs = shapes(driver, "Circle");
    ASSERT_FALSE(knobs.empty());
    EXPECT_EQ(knobs.front()->frame.size, (CGSize{Metrics::switchKnobDiameter, Metrics::switchKnobDiameter}));
}

TEST(ToggleTests, DisabledSwitchIsDimmedAndIgnoresInput) {
    UIDriver driver(ToggleScreen{.initial = true, .disabled = true}, canvas());
    CGPoint point = driver.touchPoint(*shapes(driver, "Capsule").front());
    driver.tap(point);
    driver.drag(point, {point.x - 20, point.y});
    driver.expect("is on");
    EXPECT_DOUBLE_EQ(shapes(driver, "Capsule").front()->opacity, 0.5);
}

TEST(ToggleTests, TrackColoursInLightAndDark) {
    struct Case {
        ColorScheme scheme;
        bool on;
        std::optional<Color> tint;
        UIColor expected;
    };
    std::vector<Case> cases{
        {ColorScheme::light, true, {}, UIColor::systemGreen()},
        {ColorScheme::dark, true, {}, UIColor::systemGreen()},
        {ColorScheme::light, false, {}, UIColor::systemFill()},
        {ColorScheme::dark, false, {}, UIColor::systemFill()},
        {ColorScheme::light, true, Color::orange(), UIColor::systemOrange()},
        {ColorScheme::dark, true, Color::orange(), UIColor::systemOrange()},
    };
    for (const auto& example : cases) {
        UIDriver driver(ToggleScreen{.initial = example.on, .tint = example.tint}, canvas(example.scheme));
        const LayoutNode& track = *shapes(driver, "Capsule").front();
        EXPECT_EQ(track.fill, example.expected.resolved(example.scheme));
        if (example.on) {
            // Between the track's leading end and the knob on the right, the track colour shows.
            CGPoint inside{track.frame.minX() + 8, track.frame.midY()};
            expectNear(pixelAt(driver.snapshot(), inside), example.expected.resolved(example.scheme),
                       "track");
        }
        const LayoutNode& knob = *shapes(driver, "Circle").front();
        EXPECT_EQ(knob.fill, (RGBA{1, 1, 1, 1}));
        EXPECT_EQ(knob.frame.midX() > track.frame.midX(), example.on);
    }
}

struct SliderScreen {
    double initial = 0;
    SliderRange range = {};
    std::optional<double> step = {};
    bool disabled = false;
    View body(ViewContext& context) const {
        auto value = context.state("value", initial);
        // 228 wide: the thumb's centre travels 200 points, from x 14 to 214.
        return VStack(HorizontalAlignment::leading, 8,
                      {View(Slider(value.binding(), range, step).frame(228, std::nullopt).disabled(disabled)),
                       View(Text::verbatim("value " + formatNumber(*value)))})
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
    }
};

TEST(SliderTests, TappingTheTrackOrDraggingTheThumbSetsAValueInRangeAndOnStep) {
    struct Case {
        const char* name;
        SliderScreen screen;
        bool drag;
        CGFloat toX;
        double expected;
    };
    std::vector<Case> cases{
        {"tap at a quarter", {}, false, 14 + 50, 0.25},
        {"tap before the start", {0.5}, false, 2, 0},
        {"tap after the end", {}, false, 226, 1},
        {"tap in a range", {5, {0, 10}}, false, 14 + 150, 7.5},
        {"tap on a step", {0, {0, 10}, 2}, false, 14 + 130, 6},
        {"drag the thumb", {0, {0, 100}}, true, 14 + 180, 90},
        {"drag beyond the end", {0, {-1, 1}}, true, 290, 1},
        {"drag onto a step", {0, {0, 1}, 0.25}, true, 14 + 110, 0.5},
    };
    for (const auto& example : cases) {
        UIDriver driver(example.screen, canvas());
        const LayoutNode& slider = only(driver, "Slider");
        if (example.drag) {
            double fraction = (example.screen.initial - example.screen.range.lowerBound) /
                              (example.screen.range.upperBound - example.screen.range.lowerBound);
            CGPoint thumb{14 + 200 * fraction, slider.frame.midY()};
            driver.drag(thumb, {example.toX, slider.frame.midY()});
        } else {
            driver.tap(CGPoint{example.toX, slider.frame.midY()});
        }
        driver.expect("value " + formatNumber(example.expected));
    }
}

TEST(SliderTests, StepsThatDoNotDivideTheRangeStayInside) {
    EXPECT_DOUBLE_EQ(sliderValue(1, {0, 10}, 3), 9);
    EXPECT_DOUBLE_EQ(sliderValue(0.5, {0, 10}, 3), 6);
    EXPECT_DOUBLE_EQ(sliderValue(0.7, {5, 5}, {}), 5);
}

TEST(SliderTests, LooksInLightAndDarkAndDisabledIgnoresInput) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(SliderScreen{.initial = 0.5}, canvas(scheme));
        auto capsules = shapes(driver, "Capsule");
        ASSERT_EQ(capsules.size(), 2u);
        EXPECT_EQ(capsules[0]->fill, UIColor::systemFill().resolved(scheme));
        EXPECT_EQ(capsules[1]->fill, accentColor().resolved(scheme));
        EXPECT_EQ(capsules[0]->frame.height(), Metrics::sliderTrackHeight);
        EXPECT_NEAR(capsules[1]->frame.maxX(), 114, 0.01);
        const LayoutNode& thumb = *shapes(driver, "Circle").front();
        EXPECT_EQ(thumb.frame.size, (CGSize{28, 28}));
        EXPECT_NEAR(thumb.frame.midX(), 114, 0.01);
        Bitmap pixels = driver.snapshot();
        expectNear(pixelAt(pixels, {40, capsules[1]->frame.midY()}), accentColor().resolved(scheme),
                   "filled track");
        expectNear(pixelAt(pixels, {114, thumb.frame.midY()}), {1, 1, 1, 1}, "thumb");
    }
    UIDriver driver(SliderScreen{.initial = 0.5, .disabled = true}, canvas());
    driver.tap(CGPoint{200, only(driver, "Slider").frame.midY()});
    driver.expect("value 0.5");
    EXPECT_DOUBLE_EQ(shapes(driver, "Circle").front()->opacity, 0.5);
}

TEST(ButtonTests, StylesRolesAndTintColourTheLabelAndFill) {
    struct Case {
        const char* name;
        ButtonStyle style;
        ButtonRole role;
        std::optional<Color> tint;
        bool disabled;
        UIColor text;
        std::optional<RGBA> fill; // the bordered background, light scheme
    };
    RGBA blue = accentColor().resolved(ColorScheme::light);
    RGBA red = UIColor::systemRed().resolved(ColorScheme::light);
    std::vector<Case> cases{
        {"automatic", ButtonStyle::automatic, ButtonRole::none, {}, false, accentColor(), {}},
        {"plain", ButtonStyle::plain, ButtonRole::none, {}, false, UIColor::label(), {}},
        {"tinted",
         ButtonStyle::automatic,
         ButtonRole::none,
         Color::orange(),
         false,
         UIColor::systemOrange(),
         {}},
        {"destructive", ButtonStyle::automatic, ButtonRole::destructive, {}, false, UIColor::systemRed(), {}},
        {"cancel", ButtonStyle::automatic, ButtonRole::cancel, {}, false, accentColor(), {}},
        {"bordered",
         ButtonStyle::bordered,
         ButtonRole::none,
         {},
         false,
         accentColor(),
         RGBA{blue.red, blue.green, blue.blue, 0.15}},
        {"bordered destructive",
         ButtonStyle::bordered,
         ButtonRole::destructive,
         {},
         false,
         UIColor::systemRed(),
         RGBA{red.red, red.green, red.blue, 0.15}},
        {"prominent",
         ButtonStyle::borderedProminent,
         ButtonRole::none,
         {},
         false,
         UIColor::whiteColor(),
         blue},
        {"disabled", ButtonStyle::automatic, ButtonRole::none, {}, true, UIColor::tertiaryLabel(), {}},
        {"disabled plain", ButtonStyle::plain, ButtonRole::none, {}, true, UIColor::tertiaryLabel(), {}},
        {"disabled prominent",
         ButtonStyle::borderedProminent,
         ButtonRole::none,
         {},
         true,
         UIColor::tertiaryLabel(),
         UIColor::tertiarySystemFill().resolved(ColorScheme::light)},
    };
    for (const auto& example : cases) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            auto taps = std::make_shared<int>(0);
            View view = Button("Save", example.role, [taps] { ++*taps; })
                            .buttonStyle(example.style)
                            .tint(example.tint)
                            .disabled(example.disabled);
            UIDriver driver(view, canvas(scheme));
            EXPECT_EQ(driver.find("Save").foreground, example.text.resolved(scheme)) << example.name;
            auto fills = shapes(driver, "RoundedRectangle");
            EXPECT_EQ(fills.size(), example.fill ? 1u : 0u) << example.name;
            if (example.fill && scheme == ColorScheme::light && !fills.empty()) {
                EXPECT_EQ(fills.front()->fill, example.fill) << example.name;
            }
            driver.tap("Save");
            EXPECT_EQ(*taps, example.disabled ? 0 : 1) << example.name;
        }
    }
}

TEST(ButtonTests, HeldButtonShowsItsPressedLookUntilReleased) {
    auto taps = std::make_shared<int>(0);
    UIDriver driver(Button("Hold", [taps] { ++*taps; }), canvas());
    CGPoint point = driver.touchPoint(driver.find("Hold"));
    EXPECT_DOUBLE_EQ(driver.find("Hold").opacity, 1);
    driver.host().send(PointerEvent{PointerEvent::Phase::began, point, PointerEvent::Button::primary, 0});
    driver.settle();
    EXPECT_LT(driver.find("Hold").opacity, 0.5);
    EXPECT_EQ(*taps, 0);
    driver.host().send(PointerEvent{PointerEvent::Phase::ended, point, PointerEvent::Button::primary, 0.05});
    driver.settle();
    EXPECT_DOUBLE_EQ(driver.find("Hold").opacity, 1);
    EXPECT_EQ(*taps, 1);
}

TEST(ButtonTests, AStaticRenderKeepsItsTree) {
    // Widgets render buttons statically: no pressed handler, no fade, the style named as before.
    HeadlessHost host;
    Rendering rendering = host.render(Button("Refresh", [] {}), canvas());
    auto buttons = rendering.tree.withKind("Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons.front()->interaction, nullptr);
    EXPECT_EQ(buttons.front()->attribute("style"), "automatic");
    EXPECT_TRUE(rendering.tree.withKind("Opacity").empty());
}

TEST(LinkTests, TappingOpensTheDestinationThroughTheEnvironment) {
    auto opened = std::make_shared<std::vector<std::string>>();
    for (bool disabled : {false, true}) {
        opened->clear();
        RenderOptions options = canvas();
        options.environment = [opened](EnvironmentValues& environment) {
            environment.openURL = [opened](const URL& url) { opened->push_back(url.absoluteString()); };
        };
        View view = Link("Privacy", *URL::string("https://example.com/privacy")).disabled(disabled);
        UIDriver driver(view, options);
        driver.tap("Privacy");
        EXPECT_EQ(*opened, disabled ? std::vector<std::string>{}
                                    : std::vector<std::string>{"https://example.com/privacy"});
        EXPECT_EQ(driver.find("Privacy").foreground,
                  (disabled ? UIColor::tertiaryLabel() : accentColor()).resolved(ColorScheme::light));
    }
    UIDriver tinted(Link("Terms", *URL::string("https://example.com/terms")).tint(Color::pink()),
                    canvas(ColorScheme::dark));
    EXPECT_EQ(tinted.find("Terms").foreground, UIColor::systemPink().resolved(ColorScheme::dark));
}

TEST(LabelTests, SymbolLeadsTheTitle) {
    UIDriver driver(Label("Channels", "star.fill"), canvas());
    auto symbols = driver.screen().withKind("Image");
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols.front()->symbolName, "star.fill");
    EXPECT_LT(symbols.front()->frame.maxX(), driver.find("Channels").frame.minX());
}

TEST(DividerTests, HairlineInTheSeparatorColour) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(VStack({View(Text("a")), View(Divider()), View(Text("b"))}), canvas(scheme));
        const LayoutNode& divider = only(driver, "Divider");
        EXPECT_EQ(divider.fill, UIColor::separator().resolved(scheme));
        EXPECT_DOUBLE_EQ(divider.frame.height(), Metrics::separatorThickness);
        EXPECT_DOUBLE_EQ(divider.frame.width(), 300);
    }
    // Between the items of a row it stands upright, as thin.
    UIDriver driver(HStack({View(Text("a")), View(Divider()), View(Text("b"))}).frame({}, 40), canvas());
    EXPECT_DOUBLE_EQ(only(driver, "Divider").frame.width(), Metrics::separatorThickness);
    EXPECT_DOUBLE_EQ(only(driver, "Divider").frame.height(), 40);
}

} // namespace
