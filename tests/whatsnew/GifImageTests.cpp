// The bundle's GIF played on the driver's clock: by its delays, looping, from the start on every
// update, blank when the file is missing or bad.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/GifImage.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/imageio/TestImages.h"
#include "tests/support/TemporaryHome.h"
#include "tests/whatsnew/TestGIF.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using tftest::RGBA8;

namespace {

constexpr RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    backdrop{255, 255, 255, 255};

// A bundle of its own whose Assets hold "flags.gif" (red 0.5 s, green 0.1 s as a delay of 1 counts
// as 10, blue 0.3 s) and "broken.gif" (no GIF at all).
class GifImageTest : public testing::Test {
protected:
    void SetUp() override {
        auto assets = home.path() / "Test.bundle" / "Assets";
        std::filesystem::create_directories(assets);
        std::vector<tftest::AnimatedGIFFrame> frames{
            tftest::solidFrame(8, 8, 0, 50), tftest::solidFrame(8, 8, 1, 1), tftest::solidFrame(8, 8, 2, 30)};
        write(assets / "flags.gif",
              tftest::encodeAnimatedGIF(8, 8, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, frames));
        write(assets / "broken.gif", "GIF89a, or so it says");
        Bundle::setMain(home.path() / "Test.bundle");
    }
    void TearDown() override { tftest::useAppBundle(); }

    static void write(const std::filesystem::path& file, const Data& data) {
        std::ofstream(file, std::ios::binary) << data;
    }

    tftest::TemporaryHome home;
};

// A screen with the GIF and a button that changes the screen's state, so that the host builds the
// view again.
struct Player {
    std::string name;
    CGSize size = {80, 80};
    View body(ViewContext& context) const {
        auto updates = context.state("updates", 0);
        auto shown = context.state("shown", true);
        std::vector<View> children{View(Button("Update", [updates] { updates.set(*updates + 1); })),
                                   View(Button("Hide", [shown] { shown.set(false); })),
                                   View(Text::verbatim("updates " + std::to_string(*updates)))};
        if (*shown)
            children.push_back(View(GifImage{name}).frame(size.width, size.height));
        return VStack(children);
    }
};

RenderOptions canvas() {
    RenderOptions options;
    options.size = {200, 240};
    options.backdrop = Color::white();
    return options;
}

// The colour at the middle of the GIF's area.
RGBA8 shown(UIDriver& driver, const std::string& name) {
    const LayoutNode* node = driver.screen().find(name + ".gif");
    if (!node) {
        ADD_FAILURE() << "no " << name << ".gif on screen";
        return {};
    }
    return tftest::pixelAt(driver.snapshot(), int(node->frame.midX()), int(node->frame.midY()));
}

TEST_F(GifImageTest, PlaysEachFrameForItsDelayAndLoops) {
    UIDriver driver(View(Player{"flags"}), canvas());
    struct Step {
        double at; // seconds after the start, away from the frames' edges
        RGBA8 expected;
    };
    // Red until 0.5, green until 0.6, blue until 0.9, then red again.
    const Step steps[] = {{0, red},     {0.48, red},  {0.52, green}, {0.58, green},
                          {0.62, blue}, {0.88, blue}, {0.92, red},   {1.45, green},
                          {1.55, blue}, {1.85, red},  {9.05, red}};
    double now = 0;
    for (const auto& step : steps) {
        driver.advance(step.at - now);
        now = step.at;
        SCOPED_TRACE(testing::Message() << step.at << " s");
        EXPECT_EQ(shown(driver, "flags"), step.expected);
    }
}

TEST_F(GifImageTest, AnUpdateStartsFromTheFirstFrame) {
    UIDriver driver(View(Player{"flags"}), canvas());
    driver.advance(0.7);
    ASSERT_EQ(shown(driver, "flags"), blue);
    driver.tap("Update");
    driver.expect("updates 1");
    EXPECT_EQ(shown(driver, "flags"), red);
    driver.advance(0.48);
    EXPECT_EQ(shown(driver, "flags"), red);
    driver.advance(0.04);
    EXPECT_EQ(shown(driver, "flags"), green);
}

TEST_F(GifImageTest, ScalesToFitItsFrame) {
    UIDriver driver(View(Player{"flags", {120, 40}}), canvas());
    CGRect area = driver.screen().find("flags.gif")->frame;
    auto images = driver.screen().withKind("Image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->frame, (CGRect{area.midX() - 20, area.minY(), 40, 40}));
}

TEST_F(GifImageTest, TakesNoDrags) {
    UIDriver driver(View(Player{"flags"}), canvas());
    driver.advance(0.7);
    CGRect before = driver.screen().find("flags.gif")->frame;
    // Two short drags, a few hundredths of a second of the driver's clock: still within blue, and
    // the presses and moves neither move the picture nor start it over.
    driver.drag("flags.gif", {0, -60}, 2);
    driver.drag("flags.gif", {60, 0}, 2);
    EXPECT_EQ(driver.screen().find("flags.gif")->frame, before);
    EXPECT_EQ(shown(driver, "flags"), blue);
}

TEST_F(GifImageTest, AMissingOrUnreadableFileLeavesTheAreaBlank) {
    for (const std::string name : {"missing", "broken"}) {
        SCOPED_TRACE(name);
        UIDriver driver(View(Player{name}), canvas());
        const LayoutNode* node = driver.screen().find(name + ".gif");
        ASSERT_TRUE(node);
        EXPECT_EQ(node->frame.size, (CGSize{80, 80}));
        EXPECT_EQ(shown(driver, name), backdrop);
        driver.expect("Update");
    }
}

TEST_F(GifImageTest, AsksForNoFramesOnceItLeaves) {
    UIDriver driver(View(Player{"flags"}), canvas());
    driver.advance(0.2);
    driver.tap("Hide");
    auto asked = std::make_shared<int>(0);
    driver.host().setOnNeedsDisplay([asked] { ++*asked; });
    driver.advance(3);
    driver.host().setOnNeedsDisplay({});
    EXPECT_EQ(*asked, 0);
}

TEST_F(GifImageTest, DecodesEachFileOnce) {
    auto first = GifAnimation::named("flags");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frames.size(), 3u);
    EXPECT_EQ(GifAnimation::named("flags"), first);
    EXPECT_FALSE(GifAnimation::named("missing"));
    EXPECT_FALSE(GifAnimation::named("../Test.bundle/Assets/flags"));
}

TEST(GifAnimationTiming, TinyDelaysShowForATenthOfASecond) {
    struct Case {
        int delay;
        double seconds;
    };
    for (auto c : {Case{0, 0.1}, Case{1, 0.1}, Case{2, 0.02}, Case{7, 0.07}, Case{250, 2.5}}) {
        SCOPED_TRACE(c.delay);
        EXPECT_DOUBLE_EQ(GifAnimation::duration(c.delay), c.seconds);
    }
}

} // namespace
