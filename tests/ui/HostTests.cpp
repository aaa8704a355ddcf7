#include "platform/foundation/Task.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetEnvironment.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const Color cream(1, 0.95, 0.8);

// What a widget view reads from its environment, shown as text so the test sees the branch taken.
struct EnvironmentProbe {
    View body(const EnvironmentValues& environment) const {
        return VStack(
            {Text::verbatim(description(environment[widgetFamily])),
             Text::verbatim(environment[showsWidgetContainerBackground] ? "background" : "no background"),
             Text::verbatim(description(environment[widgetRenderingMode]))});
    }
};

TEST(WidgetHostTest, ContentSitsInsideMarginsOverItsContainerBackground) {
    HeadlessHost host;
    auto rendering =
        host.render(View(Color::black())
                        .accessibilityIdentifier("content")
                        .modifier(containerBackground(ContainerBackgroundPlacement::widget, cream)),
                    widgetRenderOptions(WidgetFamily::systemSmall));
    const auto& tree = rendering.tree;
    EXPECT_EQ(tree.canvasSize, (CGSize{170, 170}));
    EXPECT_EQ(tree.find("content")->frame, CGRect(16, 16, 138, 138));
    auto backgrounds = tree.withKind("ContainerBackground");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(tree.children(*backgrounds[0]).front()->fill, cream.resolved(ColorScheme::light));
    EXPECT_EQ(rendering.bitmap.width, 340);
    EXPECT_EQ(pixelAt(rendering.bitmap, 0, 0).alpha, 0) << "corners are clipped to the widget's radius";
    EXPECT_EQ(pixelAt(rendering.bitmap, 170, 10), (Pixel{255, 243, 204, 255}));
    EXPECT_EQ(pixelAt(rendering.bitmap, 170, 170), (Pixel{0, 0, 0, 255}));
}

TEST(WidgetHostTest, EmptyOrMissingContainerBackgroundShowsThePlatformBackground) {
    HeadlessHost host;
    for (View view :
         {View(Text("Hi")),
          Text("Hi").modifier(containerBackground(ContainerBackgroundPlacement::widget, EmptyView()))}) {
        auto light = host.render(view, widgetRenderOptions(WidgetFamily::systemMedium));
        auto dark = host.render(view, widgetRenderOptions(WidgetFamily::systemMedium, ColorScheme::dark));
        EXPECT_EQ(pixelAt(light.bitmap, 364, 10), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(pixelAt(dark.bitmap, 364, 10), (Pixel{28, 28, 30, 255}));
    }
}

TEST(WidgetHostTest, OutermostContainerBackgroundWins) {
    HeadlessHost host;
    View inner =
        Text("Hi").modifier(containerBackground(ContainerBackgroundPlacement::widget, Color::clear()));
    auto tree = host.inspect(inner.modifier(containerBackground(ContainerBackgroundPlacement::widget, cream)),
                             widgetRenderOptions(WidgetFamily::systemSmall));
    auto background = tree.withKind("ContainerBackground").front();
    EXPECT_EQ(tree.children(*background).front()->fill, cream.resolved(ColorScheme::light));
}

TEST(WidgetHostTest, FamiliesSetSizeMarginsAndEnvironment) {
    HeadlessHost host;
    struct Case {
        WidgetFamily family;
        CGSize size;
        const char* background;
        const char* mode;
    };
    for (auto c : {Case{WidgetFamily::systemSmall, {170, 170}, "background", "fullColor"},
                   Case{WidgetFamily::systemMedium, {364, 170}, "background", "fullColor"},
                   Case{WidgetFamily::accessoryRectangular, {172, 76}, "no background", "vibrant"}}) {
        auto tree = host.inspect(EnvironmentProbe{}, widgetRenderOptions(c.family));
        EXPECT_EQ(tree.canvasSize, c.size);
        EXPECT_NE(tree.text(description(c.family)), nullptr) << tree;
        EXPECT_NE(tree.text(c.background), nullptr) << tree;
        EXPECT_NE(tree.text(c.mode), nullptr) << tree;
        EXPECT_EQ(tree.withKind("ContainerBackground").empty(), std::string(c.background) == "no background");
    }
    WidgetPresentation standBy{.family = WidgetFamily::systemSmall, .showsContainerBackground = false};
    EXPECT_NE(host.inspect(EnvironmentProbe{}, standBy.renderOptions()).text("no background"), nullptr);
}

TEST(WidgetHostTest, AccentedAndVibrantModesDrawTheirOwnBackground) {
    HeadlessHost host;
    View view = Text("Hi").modifier(containerBackground(ContainerBackgroundPlacement::widget, cream));
    // Accented: a dark shade of the tint in place of the content's background, in either scheme.
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto options = WidgetPresentation{.family = WidgetFamily::systemSmall,
                                          .renderingMode = WidgetRenderingMode::accented}
                           .renderOptions(scheme);
        EXPECT_EQ(pixelAt(host.render(view, options).bitmap, 170, 10), (Pixel{25, 35, 51, 255}));
    }
    // Vibrant: the dark lock-screen backdrop behind a family without a container background, and
    // the content in the dark scheme.
    auto lock = host.render(EnvironmentProbe{}, widgetRenderOptions(WidgetFamily::accessoryRectangular));
    auto corner = pixelAt(lock.bitmap, 1, 1);
    EXPECT_EQ(corner.alpha, 255);
    EXPECT_LT(corner.red + corner.green + corner.blue, 3 * 90) << corner;
    EXPECT_EQ(lock.tree.colorScheme, ColorScheme::dark);
}

TEST(WidgetHostTest, RecordsTheOutermostWidgetURL) {
    HeadlessHost host;
    auto url = URL::string("tallyfern://UCabc?widgetType=subscribers_systemSmall");
    auto tree = host.inspect(Group({Text("Hi").modifier(widgetURL(URL::string("https://inner.example")))})
                                 .modifier(widgetURL(url)),
                             widgetRenderOptions(WidgetFamily::systemSmall));
    EXPECT_EQ(widgetURL(tree), url);
    auto none = host.inspect(Text("Hi")
                                 .modifier(widgetURL(URL::string("https://inner.example")))
                                 .modifier(widgetURL(std::nullopt)),
                             widgetRenderOptions(WidgetFamily::systemSmall));
    EXPECT_FALSE(widgetURL(none));
}

TEST(HeadlessHostTest, ButtonsShowTheirActionAndRunItWhenTapped) {
    int taps = 0;
    HeadlessHost host;
    View view = HStack({Button(ButtonAction{"RefreshWidgetIntent(ViewCount)", [&taps] { ++taps; }},
                               Image::systemName("arrow.clockwise.circle.fill"))
                            .buttonStyle(ButtonStyle::plain),
                        Text("label")});
    auto tree = host.inspect(view, RenderOptions{.size = {200, 50}});
    auto buttons = tree.withKind("Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->action, "RefreshWidgetIntent(ViewCount)");
    EXPECT_EQ(buttons[0]->attribute("style"), "plain");
    EXPECT_EQ(tree.children(*buttons[0]).front()->foreground, UIColor::label().resolved(ColorScheme::light))
        << "the plain style does not tint its label";
    CGRect frame = buttons[0]->frame;
    EXPECT_TRUE(HeadlessHost::tap(tree, {frame.midX(), frame.midY()}));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(HeadlessHost::tap(tree, {frame.maxX() + 30, frame.midY()}));
    EXPECT_EQ(taps, 1);
}

TEST(HeadlessHostTest, TapOnAButtonThatDoesNothingIsNotPerformed) {
    HeadlessHost host;
    for (View view : {View(Button(ButtonAction{"nothing", {}}, Text("x"))),
                      View(Button("empty", std::function<void()>{}))}) {
        auto tree = host.inspect(view.frame(100, 40), RenderOptions{.size = {100, 40}});
        ASSERT_NE(tree.buttonAt({50, 20}), nullptr);
        EXPECT_FALSE(HeadlessHost::tap(tree, {50, 20}));
    }
}

// A value read by a view's body, the way a loading image or a view model is.
class Counter : public Observable {
public:
    int value() const {
        access();
        return value_;
    }
    void set(int value) {
        value_ = value;
        notifyChanged();
    }

private:
    int value_ = 0;
};

struct CounterView {
    std::shared_ptr<Counter> counter;
    View body() const { return Text::verbatim("count " + std::to_string(counter->value())); }
};

TEST(HeadlessHostTest, BodiesAreEvaluatedOnEveryLayout) {
    HeadlessHost host;
    auto counter = std::make_shared<Counter>();
    EXPECT_NE(host.inspect(CounterView{counter}, {}).text("count 0"), nullptr);
    counter->set(3);
    EXPECT_NE(host.inspect(CounterView{counter}, {}).text("count 3"), nullptr);
}

TEST(HeadlessHostTest, RendersAgainWhenAnObservedValueChangesInTheBackground) {
    HeadlessHost host;
    auto counter = std::make_shared<Counter>();
    // The change arrives from the pool through the main queue, as a finished load does.
    Task::run<int>([] { return 7; }, [counter](Result<int> result) { counter->set(result.value()); });
    auto rendering = host.renderWhenSettled(CounterView{counter}, RenderOptions{.size = {100, 30}});
    EXPECT_NE(rendering.tree.text("count 7"), nullptr) << rendering.tree;
}

TEST(HeadlessHostTest, SettlesAtOnceWhenNothingIsObserved) {
    HeadlessHost host;
    auto rendering = host.renderWhenSettled(Text("still"), RenderOptions{.size = {100, 30}}, 0.5);
    EXPECT_NE(rendering.tree.text("still"), nullptr);
}

TEST(HeadlessHostTest, WritesPNGFilesAndDumpsEveryRender) {
    tftest::TemporaryHome home;
    auto previous = HeadlessHost::dumpFolder();
    HeadlessHost::setDumpFolder(home.path() / "dump");
    HeadlessHost host;
    auto file = home.path() / "out.png";
    host.renderPNG(View(Color(1, 0, 0)).frame(10, 10),
                   RenderOptions{.size = {20, 20}, .scale = 2, .label = "red square"}, file);
    HeadlessHost::setDumpFolder(previous);

    std::ifstream in(file, std::ios::binary);
    std::string header(8, '\0');
    in.read(header.data(), 8);
    EXPECT_EQ(header, "\x89PNG\r\n\x1a\n");
    int dumps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / "dump")) {
        EXPECT_EQ(entry.path().filename().string().rfind("red_square-", 0), 0u);
        ++dumps;
    }
    EXPECT_EQ(dumps, 1);
    EXPECT_THROW(host.renderPNG(Text("x"), {}, home.path() / "missing" / "folder" / "x.png"),
                 std::runtime_error);
}

TEST(DrawListTest, EffectsWrapTheirSubtreeAndTheNoneBackendWalksIt) {
    HeadlessHost host;
    auto tree = host.inspect(
        ZStack({Color::black(), Circle().fill(Color::white()).frame(10, 10).shadow(2).opacity(0.5)})
            .clipped(),
        RenderOptions{.size = {40, 40}});
    DrawList list = DrawList::from(tree);
    int depth = 0, maxDepth = 0, fills = 0;
    for (const auto& command : list.commands) {
        if (std::holds_alternative<PushLayer>(command))
            maxDepth = std::max(maxDepth, ++depth);
        if (std::holds_alternative<PopLayer>(command))
            --depth;
        if (std::holds_alternative<FillShape>(command)) {
            ++fills;
            EXPECT_EQ(depth, fills == 1 ? 1 : 3) << list;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(maxDepth, 3);
    EXPECT_EQ(fills, 2);
    NoneRenderer none;
    none.render(list);
    EXPECT_EQ(none.commandCount(), list.commands.size());
    EXPECT_EQ(none.maxLayerDepth(), 3);
}

} // namespace
