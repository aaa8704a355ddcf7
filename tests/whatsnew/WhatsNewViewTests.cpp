// The What's New sheet presented from a screen with a flag of its own, as the channel list does.
#include "core/Colors.h"
#include "onboarding/WhatsNewView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/imageio/TestImages.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;
using namespace tallyfern;
using tftest::RGBA8;

namespace {

using Writes = std::shared_ptr<std::vector<bool>>;

// The presenting screen: its flag starts set, and every value written to it is recorded.
struct PresentingScreen {
    // Shared with the test, so the record outlives every rebuild of this value and can be read
    // once the sheet closes.
    Writes writes;
    View body(ViewContext& context) const {
        auto showing = context.state("showingWhatsNew", true);
        auto writes = this->writes;
        // The getter reads the state, and the setter records the value before storing it, so every
        // write the sheet makes through the binding is counted once; Continue is expected to leave
        // exactly {false}.
        Binding<bool> flag([showing] { return *showing; },
                           [showing, writes](bool value) {
                               writes->push_back(value);
                               showing.set(value);
                           });
        // Filling the screen gives the sheet a full-size presenter, the same way the channel list
        // presents it.
        return View(Text::verbatim("Channel list"))
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .sheet(flag, [flag] { return View(WhatsNewView{flag}); });
    }
};

// Scales 0..1 to 0..255 with rounding; for example, 0.5 gives 127.5, and lround makes that 128.
RGBA8 eightBit(const RGBA& color) {
    auto channel = [](double value) { return int(std::lround(value * 255)); };
    return {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
}

class WhatsNewViewTest : public testing::Test {
protected:
    // Holds the driver and one snapshot taken right after presenting; every colour check reads
    // that snapshot, not a fresh one.
    struct Screen {
        std::unique_ptr<UIDriver> driver;
        Bitmap pixels;
        // A point of the sheet's background: beside the GIF, inside the sheet's padding.
        RGBA8 background() const { return at(gif().minX() - 16, gif().midY()); }
        RGBA8 gifMiddle() const { return at(gif().midX(), gif().midY()); }
        // The result of find is dereferenced, so every caller relies on the GIF's node being on
        // screen.
        CGRect gif() const { return driver->screen().find("lockscreen_widget.gif")->frame; }
        RGBA8 at(CGFloat x, CGFloat y) const {
            // Layout is in points and the bitmap in pixels: at scale 2, the point (10.5, 3) reads
            // pixel (21, 6).
            double scale = driver->screen().scale;
            return tftest::pixelAt(pixels, int(x * scale), int(y * scale));
        }
    };

    Screen present(ColorScheme scheme, const std::string& label) {
        Screen screen;
        screen.driver =
            std::make_unique<UIDriver>(View(PresentingScreen{writes}), appScreenOptions(scheme, label));
        // Finishing the animations first means the snapshot shows the fully presented sheet rather
        // than one mid-transition.
        screen.driver->finishAnimations();
        screen.pixels = screen.driver->snapshot();
        // Pictures are written only when the variable is set and non-empty, named after the case's
        // label.
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"); folder && *folder)
            writePNG(screen.pixels, std::filesystem::path(folder) / (label + ".png"));
        return screen;
    }

    Writes writes = std::make_shared<std::vector<bool>>();
};

TEST_F(WhatsNewViewTest, ContinueClearsTheFlagOnceAndTheSheetCloses) {
    auto screen = present(ColorScheme::light, "whatsnew-continue");
    auto& driver = *screen.driver;
    driver.expect("What's New in Tallyfern");
    driver.tap("Continue");
    driver.finishAnimations();
    // Exactly one write, and it is false; a second write or a true value would fail here.
    EXPECT_EQ(*writes, std::vector<bool>{false});
    driver.expectNo("What's New in Tallyfern");
    driver.expect("Channel list");
}

TEST_F(WhatsNewViewTest, ColoursFollowTheAppearance) {
    struct Case {
        ColorScheme scheme;
        const char* label;
        RGBA8 background;
        const Color& description;
    };
    // The light case expects the system gray resolved for light and converted to 8 bits; the dark
    // case expects opaque black.
    const Case cases[] = {
        {ColorScheme::light, "whatsnew-light", eightBit(UIColor::systemGray6().resolved(ColorScheme::light)),
         mutedGray()},
        {ColorScheme::dark, "whatsnew-dark", {0, 0, 0, 255}, mutedGrayLight()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto screen = present(c.scheme, c.label);
        EXPECT_TRUE(tftest::near(screen.background(), c.background, 1)) << screen.background();
        const LayoutNode* description =
            screen.driver->screen().text("You can now add widgets to your lockscreen with iOS 16!");
        ASSERT_TRUE(description);
        // The description's colour is compared after resolving it for the case's scheme.
        EXPECT_EQ(description->foreground, c.description.resolved(c.scheme));
        // The shipped animation is found in the bundle and drawn.
        EXPECT_FALSE(tftest::near(screen.gifMiddle(), c.background, 8)) << screen.gifMiddle();
    }
}

TEST_F(WhatsNewViewTest, WithoutTheGIFTheRestShowsAndItsAreaStaysBlank) {
    tftest::TemporaryHome home;
    // The bundle is swapped only for the presentation and restored straight away, so a failing
    // check below cannot leave the empty bundle in place for later tests.
    Bundle::setMain(home.path()); // a bundle with no resources at all
    auto screen = present(ColorScheme::light, "whatsnew-no-gif");
    tftest::useAppBundle();
    for (const char* text : {"What's New in Tallyfern", "Lockscreen Widgets", "Continue"})
        screen.driver->expect(text);
    // The GIF's area keeps its 222 by 479 size even when nothing can be drawn in it.
    EXPECT_EQ(screen.gif().size, (CGSize{222, 479}));
    // With no image, the middle of the area matches the sheet's background pixel beside it.
    EXPECT_EQ(screen.gifMiddle(), screen.background());
}

} // namespace
