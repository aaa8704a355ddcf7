// Every frame of a GIF, composed as a viewer shows it, with its delay.
#include "platform/imageio/ImageSource.h"
#include "tests/imageio/TestImages.h"
#include "tests/whatsnew/TestGIF.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

using namespace platform;
using tftest::AnimatedGIFFrame;
using tftest::RGBA8;

namespace {

const std::vector<tftest::GIFColor> palette{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
constexpr RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
    clear{0, 0, 0, 0};

// On a 4 by 4 screen: red everywhere; green in the top-left quarter, then cleared; blue in the
// bottom-right quarter, then undone; white over the top row's third pixel, its fourth transparent.
Data disposalSample() {
    std::vector<AnimatedGIFFrame> frames{
        tftest::solidFrame(4, 4, 0, 10),
        {0, 0, 2, 2, std::vector<std::uint8_t>(4, 1), 20, DISPOSE_BACKGROUND},
        {2, 2, 2, 2, std::vector<std::uint8_t>(4, 2), 0, DISPOSE_PREVIOUS},
        {2, 0, 2, 1, {3, 0}, 1, DISPOSE_DO_NOT, 0},
    };
    return tftest::encodeAnimatedGIF(4, 4, palette, frames);
}

TEST(GifDecoder, ComposesEveryFrameOnTheFullCanvasAsItsDisposalAsks) {
    auto frames = decodeGIFAnimation(disposalSample());
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 4u);
    std::vector<int> delays;
    for (const auto& frame : *frames) {
        EXPECT_EQ(frame.image.width, 4);
        EXPECT_EQ(frame.image.height, 4);
        delays.push_back(frame.delayCentiseconds);
    }
    EXPECT_EQ(delays, (std::vector<int>{10, 20, 0, 1}));

    struct Case {
        std::size_t frame;
        int x, y;
        RGBA8 expected;
    };
    const Case cases[] = {
        {0, 0, 0, red},   {0, 3, 3, red},  {1, 1, 1, green}, {1, 2, 2, red}, // green over the red
        {2, 0, 0, clear}, {2, 3, 3, blue}, {2, 3, 0, red}, // green's area cleared to transparent
        {3, 0, 0, clear}, {3, 3, 3, red},                  // blue undone: the canvas from before it
        {3, 2, 0, white}, {3, 3, 0, red},                  // a transparent pixel shows what is below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " at " << c.x << "," << c.y);
        EXPECT_EQ(tftest::pixelAt((*frames)[c.frame].image, c.x, c.y), c.expected);
    }
}

TEST(GifDecoder, KeepsTheFramesBeforeDamageAndRefusesWhatHasNone) {
    Data whole = disposalSample();
    auto frames = decodeGIFAnimation(whole.substr(0, whole.size() - 12)); // the last image cut short
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 3u);

    for (const Data& bad : {Data(), Data("GIF89a"), whole.substr(0, 40), Data("not a picture at all")}) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(decodeGIFAnimation(bad));
    }
}

TEST(GifDecoder, TheStillImageIsTheFirstFrame) {
    auto still = decodeImage(disposalSample());
    ASSERT_TRUE(still);
    EXPECT_EQ(tftest::pixelAt(*still, 1, 1), red);
}

} // namespace
