// The system's motion on the test clock: presentations, navigation, pages, transitions, the
// spinner, and groups drawn from their kept pictures.
#include "platform/ui/DrawList.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/cairo/GroupPictureCache.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/ui/DriverSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using tftest::framesAskedFor;

namespace {

RenderOptions phone(bool reduceMotion = false) {
    RenderOptions options;
    options.size = Metrics::defaultWindowSize;
    if (reduceMotion)
        options.environment = [](EnvironmentValues& environment) { environment.reduceMotion = true; };
    return options;
}

// The scale a node's transform draws it at (1 without one).
double drawnScale(const LayoutNode& node) {
    return node.effects && node.effects->transform ? (*node.effects->transform)[0] : 1;
}

double ownOpacity(const LayoutNode& node) {
    return node.effects ? node.effects->opacity : 1;
}

// Half of an animation in whole display frames: the driver's screens change a frame at a time.
double halfWay(const Animation& animation) {
    return std::round(animation.duration() / 2 * 60) / 60;
}

// A screen that presents one kind of layer while its flag is set; the test holds the flag.
enum class Layer { sheet, alert, dialog };

struct PresentingScreen {
    Layer layer;
    std::shared_ptr<std::optional<State<bool>>> flag;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        *flag = shown;
        View base = Text("Behind").frame({.maxWidth = infinity, .maxHeight = infinity});
        switch (layer) {
        case Layer::sheet:
            return base.sheet(shown.binding(), [] { return View(Text("Sheet body")); });
        case Layer::alert:
            return base.alert("Delete?", shown.binding(), {});
        case Layer::dialog:
            return base.confirmationDialog("Sort", shown.binding(), Visibility::visible, {{"By name"}});
        }
        return base;
    }
};

struct PresentationCase {
    const char* name;
    Layer layer;
    const char* identifier;
    Animation animation;
    bool slides;       // from below the screen; else it fades in place
    double startScale; // as it comes
};

// The transition node that moves and fades a node, the nearest above it.
const LayoutNode* transitionOf(const LayoutTree& tree, const LayoutNode* node) {
    while (node && node->kind != "Transition")
        node = tree.parent(*node);
    return node;
}

double shownOpacity(const LayoutNode& node) {
    return node.opacity * ownOpacity(node);
}

class PresentationMotionTests : public ::testing::TestWithParam<PresentationCase> {};

// Comes and goes on its own animation, with no withAnimation around the flag; mid-way the panel is
// part way along and the dim part faded. Reduce Motion keeps the panel in place and only fades.
TEST_P(PresentationMotionTests, ComesAndGoesOnItsOwnTimingAndOnlyFadesWithReduceMotion) {
    const auto& row = GetParam();
    double half = halfWay(row.animation);
    double done = row.animation.progress(half);
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        auto flag = std::make_shared<std::optional<State<bool>>>();
        UIDriver driver(View(PresentingScreen{row.layer, flag}), phone(reduceMotion));
        (*flag)->set(true);
        const LayoutNode* panel = driver.screen().find(row.identifier);
        ASSERT_NE(panel, nullptr);
        CGRect start = panel->frame;
        driver.advance(half);
        LayoutTree mid = driver.screen();
        driver.advance(half + 0.05);
        CGRect rest = driver.screen().find(row.identifier)->frame;

        bool slides = row.slides && !reduceMotion;
        if (slides)
            EXPECT_GE(start.minY(), Metrics::defaultWindowSize.height - 1);
        else
            EXPECT_EQ(start, rest);
        const LayoutNode* moving = mid.find(row.identifier);
        ASSERT_NE(moving, nullptr);
        EXPECT_NEAR(moving->frame.minY(), start.minY() + (rest.minY() - start.minY()) * done, 1);
        double fade = slides ? 1 : done;
        EXPECT_NEAR(shownOpacity(*moving), fade, 0.02);
        double scale = reduceMotion ? 1 : row.startScale + (1 - row.startScale) * done;
        EXPECT_NEAR(drawnScale(*transitionOf(mid, moving)), scale, 0.005);
        EXPECT_NEAR(shownOpacity(*mid.find("presentation.dimming")), done, 0.02);

        // Closing: still drawn half way out, gone once the animation ends, then no more frames.
        (*flag)->set(false);
        driver.settle();
        driver.advance(half);
        const LayoutNode* leaving = driver.screen().find(row.identifier);
        ASSERT_NE(leaving, nullptr);
        if (slides)
            EXPECT_NEAR(leaving->frame.minY(), rest.minY() + (start.minY() - rest.minY()) * done, 1);
        else
            EXPECT_EQ(leaving->frame, rest);
        EXPECT_NEAR(shownOpacity(*leaving), slides ? 1 : 1 - done, 0.02);
        EXPECT_NEAR(drawnScale(*transitionOf(driver.screen(), leaving)), 1, 1e-9);
        driver.advance(half + 0.05);
        EXPECT_EQ(driver.screen().find(row.identifier), nullptr);
        EXPECT_EQ(framesAskedFor(driver, 1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PresentationMotionTests,
    ::testing::Values(PresentationCase{"sheet", Layer::sheet, "sheet", StandardMotion::sheet, true, 1},
                      PresentationCase{"alert", Layer::alert, "alert", StandardMotion::alert, false,
                                       StandardMotion::alertInsertionScale},
                      PresentationCase{"dialog", Layer::dialog, "confirmationDialog", StandardMotion::dialog,
                                       true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverMotionTests, FindsAndExpectationsReadTheSettledScreen) {
    auto flag = std::make_shared<std::optional<State<bool>>>();
    UIDriver driver(View(PresentingScreen{Layer::sheet, flag}), phone());
    (*flag)->set(true);
    // No clock moved by hand: the find waits for the sheet to come to rest.
    CGRect rest = driver.find("sheet").frame;
    EXPECT_LT(rest.minY(), Metrics::defaultWindowSize.height / 2);
    EXPECT_FALSE(driver.host().isAnimating());
    (*flag)->set(false);
    driver.expectNo("Sheet body");
}

// A root screen with a link to a detail screen.
View navigation() {
    return NavigationStack(
        VStack({View(Text("Root screen")),
                View(NavigationLink(Text("Detail screen").navigationTitle("Detail"), Text("Go")))})
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .navigationTitle("Root"));
}

struct Shown {
    CGFloat x;
    double opacity;
    std::size_t index;
};

Shown shown(const LayoutTree& tree, const std::string& text) {
    const LayoutNode* node = tree.text(text);
    EXPECT_NE(node, nullptr) << text;
    if (!node)
        return {};
    return {node->frame.minX(), shownOpacity(*node), tree.indexOf(*node)};
}

// Push: the detail slides in from the trailing edge over the root, which moves a third of the width
// to the leading side; pop plays it backwards with the detail over the root. Reduce Motion fades.
TEST(NavigationMotionTests, PushAndPopSlideTheScreensOrCrossFade) {
    const CGFloat width = Metrics::defaultWindowSize.width;
    double half = halfWay(StandardMotion::navigation);
    double done = StandardMotion::navigation.progress(half);
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        UIDriver driver(navigation(), phone(reduceMotion));
        CGFloat rootX = driver.find("Root screen").frame.minX();
        driver.tap("Go");
        driver.advance(half);
        LayoutTree mid = driver.screen();
        CGFloat detailX = driver.find("Detail screen").frame.minX();
        Shown root = shown(mid, "Root screen"), detail = shown(mid, "Detail screen");
        double move = reduceMotion ? 0 : 1;
        EXPECT_NEAR(detail.x - detailX, move * width * (1 - done), 1);
        EXPECT_NEAR(root.x - rootX, -move * width / 3 * done, 1);
        EXPECT_LT(root.index, detail.index); // drawn beneath
        EXPECT_NEAR(root.opacity, reduceMotion ? 1 - done : 1, 0.02);
        EXPECT_NEAR(detail.opacity, reduceMotion ? done : 1, 0.02);

        driver.tap("Back");
        driver.advance(half);
        mid = driver.screen();
        root = shown(mid, "Root screen");
        detail = shown(mid, "Detail screen");
        EXPECT_NEAR(detail.x - detailX, move * width * done, 1);
        EXPECT_NEAR(root.x - rootX, -move * width / 3 * (1 - done), 1);
        EXPECT_LT(root.index, detail.index); // the leaving detail stays over the root
        EXPECT_NEAR(detail.opacity, reduceMotion ? 1 - done : 1, 0.02);
        driver.expectNo("Detail screen");
        EXPECT_EQ(driver.find("Root screen").frame.minX(), rootX);
    }
}

struct Pager {
    View body(ViewContext&) const {
        return TabView({View(Text("Page one").frame({.maxWidth = infinity, .maxHeight = infinity})),
                        View(Text("Page two").frame({.maxWidth = infinity, .maxHeight = infinity}))})
            .tabViewStyle(TabViewStyle::page());
    }
};

TEST(PagerMotionTests, TurningAPageSlidesBothPagesTogether) {
    const CGFloat width = Metrics::defaultWindowSize.width;
    double half = halfWay(StandardMotion::page);
    double done = StandardMotion::page.progress(half);
    UIDriver driver(View(Pager{}), phone());
    CGFloat oneX = driver.find("Page one").frame.minX();
    driver.swipe(UIDriver::Direction::left, "Page one");
    driver.advance(half);
    LayoutTree mid = driver.screen();
    CGFloat twoX = driver.find("Page two").frame.minX();
    EXPECT_NEAR(shown(mid, "Page one").x - oneX, -width * done, 1);
    EXPECT_NEAR(shown(mid, "Page two").x - twoX, width * (1 - done), 1);
    driver.expectNo("Page one");
}

// A panel that comes and leaves with a transition inside withAnimation, linear over a second.
struct TransitionScreen {
    Transition transition;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        View toggle = Button(
            "toggle", [shown] { withAnimation(Animation::linear(1.0), [shown] { shown.set(!*shown); }); });
        // The screen-filling first layer keeps the stack still, and the button clear of the panel.
        std::vector<View> layers{
            toggle.frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})};
        if (*shown)
            layers.push_back(
                View(Color::blue()).frame(200, 100).accessibilityIdentifier("panel").transition(transition));
        return ZStack(layers);
    }
};

struct TransitionCase {
    const char* name;
    Transition transition;
    bool reduceMotion;
    // At the far ends, against the panel at rest: coming, then leaving.
    CGSize comeShift;
    double comeOpacity, comeScale;
    CGSize leaveShift;
    double leaveOpacity, leaveScale;
};

class TransitionKindTests : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionKindTests, HalfWayInAndHalfWayOut) {
    const auto& row = GetParam();
    RenderOptions options = phone(row.reduceMotion);
    UIDriver driver(View(TransitionScreen{row.transition}), options);
    driver.tap("toggle");
    if (getenv("DEBUGT"))
        std::cerr << driver.screen() << driver.host().isAnimating() << "\n";
    driver.advance(0.5);
    LayoutTree coming = driver.screen();
    CGRect rest = driver.find("panel").frame;
    auto check = [&rest](const LayoutTree& tree, CGSize shift, double opacity, double scale) {
        const LayoutNode* panel = tree.find("panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_NEAR(panel->frame.minX() - rest.minX(), shift.width / 2, 0.5);
        EXPECT_NEAR(panel->frame.minY() - rest.minY(), shift.height / 2, 0.5);
        EXPECT_NEAR(shownOpacity(*panel), (1 + opacity) / 2, 0.02);
        EXPECT_NEAR(drawnScale(*transitionOf(tree, panel)), (1 + scale) / 2, 0.005);
    };
    check(coming, row.comeShift, row.comeOpacity, row.comeScale);
    driver.tap("toggle");
    driver.advance(0.5);
    check(driver.screen(), row.leaveShift, row.leaveOpacity, row.leaveScale);
    driver.advance(0.55);
    EXPECT_EQ(driver.screen().find("panel"), nullptr);
}

const CGFloat panelBeyondLeading = 0 - (Metrics::defaultWindowSize.width / 2 + 100);

INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionKindTests,
    ::testing::Values(
        TransitionCase{"offset", Transition::offset({30, -40}), false, {30, -40}, 1, 1, {30, -40}, 1, 1},
        TransitionCase{"scale", Transition::scale(0.5), false, {}, 1, 0.5, {}, 1, 0.5},
        TransitionCase{"asymmetric",
                       Transition::asymmetric(Transition::move(Edge::leading), Transition::opacity()),
                       false,
                       {panelBeyondLeading, 0},
                       1,
                       1,
                       {},
                       0,
                       1},
        TransitionCase{"combined",
                       Transition::opacity().combined(Transition::offset({0, 100})),
                       false,
                       {0, 100},
                       0,
                       1,
                       {0, 100},
                       0,
                       1},
        TransitionCase{"reduceMotionFadesInPlace",
                       Transition::scale(0.5).combined(Transition::offset({0, 100})),
                       true,
                       {},
                       0,
                       1,
                       {},
                       0,
                       1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransitionNameTests, EveryKindSurvivesTheNodeRecord) {
    std::vector<Transition> transitions{
        Transition::identity(),
        Transition::opacity(),
        Transition::move(Edge::top),
        Transition::offset({12.5, -3}),
        Transition::offsetBySize({-1.0 / 4, 0}),
        Transition::scale(1.1).combined(Transition::opacity()),
        Transition::asymmetric(Transition::move(Edge::trailing), Transition::opacity())
            .animation(Animation::easeOut(0.5)),
    };
    for (const auto& transition : transitions) {
        SCOPED_TRACE(transition.name());
        EXPECT_EQ(Transition::named(transition.name()), transition);
    }
    // A record that does not parse is no transition at all, never a crash.
    EXPECT_TRUE(Transition::named("offset:x").isIdentity());
    EXPECT_TRUE(Transition::named("//").isIdentity());
}

// A spinner that can be taken off the screen.
struct Spinning {
    std::shared_ptr<std::optional<State<bool>>> flag;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        *flag = shown;
        std::vector<View> views{View(Text("Loading"))};
        if (*shown)
            views.push_back(View(ProgressView()));
        return VStack(views);
    }
};

TEST(SpinnerTests, TurnsOnTheClockWhileShownAndStopsWhenRemoved) {
    auto flag = std::make_shared<std::optional<State<bool>>>();
    UIDriver driver(View(Spinning{flag}), phone());
    auto phase = [&driver] {
        auto spinners = driver.screen().withKind("ProgressView");
        return spinners.empty() ? -1 : std::stoi(spinners.front()->attribute("phase"));
    };
    int first = phase();
    ASSERT_GE(first, 0);
    double step = StandardMotion::spinnerTurn / progressSpokes;
    driver.advance(step);
    EXPECT_EQ(phase(), (first + 1) % progressSpokes);
    Bitmap before = driver.snapshot();
    driver.advance(step);
    EXPECT_NE(driver.snapshot().pixels, before.pixels); // the brightest spoke moved on
    // A hair past the tick: the clock's frame steps add up to a little less than a second.
    driver.advance(StandardMotion::spinnerTurn - 2 * step + 1e-3);
    EXPECT_EQ(phase(), first); // a whole turn
    EXPECT_GE(framesAskedFor(driver, 1), progressSpokes - 1);

    (*flag)->set(false);
    driver.settle();
    EXPECT_EQ(phase(), -1);
    EXPECT_EQ(framesAskedFor(driver, 1), 0);
}

// Shapes and a text, optionally drawn as one group.
View badge(Color fill, bool grouped) {
    View view = ZStack({View(Circle().fill(fill).frame(60, 60)),
                        View(RoundedRectangle(8).fill(Color::white().opacity(0.6)).frame(40, 20)),
                        View(Text("42").font(Font::system(13, Font::Weight::semibold)))})
                    .padding();
    return grouped ? view.drawingGroup() : view;
}

int largestChannelDifference(const Bitmap& a, const Bitmap& b) {
    if (a.pixels.size() != b.pixels.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

TEST(DrawingGroupTests, AnUnchangedGroupIsDrawnFromItsPictureAndLooksTheSame) {
    HeadlessHost host;
    RenderOptions options;
    options.size = {100, 100};
    options.scale = 2;
    Bitmap plain = host.render(badge(Color::red(), false), options).bitmap;

    auto& cache = GroupPictureCache::shared();
    cache.clear();
    std::size_t hits = cache.hits();
    Bitmap first = host.render(badge(Color::red(), true), options).bitmap;
    EXPECT_EQ(cache.hits(), hits);
    Bitmap second = host.render(badge(Color::red(), true), options).bitmap;
    EXPECT_EQ(cache.hits(), hits + 1);
    EXPECT_EQ(second.pixels, first.pixels);
    EXPECT_LE(largestChannelDifference(first, plain), 1);

    // A change inside is drawn afresh, never from the old picture.
    Bitmap changed = host.render(badge(Color::blue(), true), options).bitmap;
    EXPECT_EQ(cache.hits(), hits + 1);
    EXPECT_LE(largestChannelDifference(changed, host.render(badge(Color::blue(), false), options).bitmap), 1);
    Pixel middle = pixelAt(changed, 100, 50); // in the circle, above the rest
    EXPECT_GT(middle.blue, 200);
    EXPECT_LT(middle.red, 60);
}

TEST(DrawingGroupTests, PicturesBeyondTheCapacityAreDroppedOldestFirst) {
    HeadlessHost host;
    RenderOptions options;
    options.size = {300, 300}; // 360 kB a picture: the cache holds fewer than a hundred
    auto& cache = GroupPictureCache::shared();
    cache.clear();
    for (int i = 0; i < 150; ++i)
        host.render(badge(Color(i / 150.0, 0, 0), true), options);
    EXPECT_LE(cache.bytes(), GroupPictureCache::defaultCapacity);
    std::size_t hits = cache.hits();
    host.render(badge(Color(149 / 150.0, 0, 0), true), options); // the newest is kept
    EXPECT_EQ(cache.hits(), hits + 1);
    host.render(badge(Color(0, 0, 0), true), options); // the oldest went
    EXPECT_EQ(cache.hits(), hits + 1);
}

} // namespace
