#include "extension/TallyfernIntentTimelineProvider.h"
#include "tests/extension/ExtensionTesting.h"
#include "tests/imageio/TestImages.h"

using namespace tallyfern;
using namespace tftest;

namespace {

class AvatarTest : public ExtensionTest {};

TEST_F(AvatarTest, OutcomesAndTheirEvents) {
    struct Case {
        std::string name;
        std::string address;
        std::optional<platform::CGSize> thumbnail; // none: the fallback symbol
        bool failedEvent;
    };
    const Case cases[] = {
        {"not a URL", "not a url at all", std::nullopt, false},
        {"download failed", "http://127.0.0.1:1/avatar.jpg", std::nullopt, true},
        {"not an image", api.origin() + "/no-such-file", std::nullopt, false},
        {"decoded", avatarURL(pebbleAndPine, 800), platform::CGSize{200, 200}, false},
        {"small image kept at its size", avatarURL(pebbleAndPine, 88), platform::CGSize{88, 88}, false},
    };
    for (const auto& test : cases) {
        auto before = events("widget.image_fetch_failed").size();
        auto image = TallyfernIntentTimelineProvider::loadProfileImage(test.address);
        auto failed = events("widget.image_fetch_failed");
        if (test.thumbnail) {
            EXPECT_FALSE(image.symbolName()) << test.name;
            EXPECT_EQ(image.size(), *test.thumbnail) << test.name;
        } else {
            EXPECT_EQ(image.symbolName(), "person.circle") << test.name;
        }
        ASSERT_EQ(failed.size() - before, test.failedEvent ? 1u : 0u) << test.name;
        if (test.failedEvent) {
            ASSERT_EQ(failed.back().properties.size(), 2u);
            EXPECT_EQ(failed.back().properties[0].first, "url");
            EXPECT_EQ(failed.back().properties[0].second, platform::AnalyticsValue{test.address});
            EXPECT_EQ(failed.back().properties[1].first, "error");
        }
    }
}

TEST(DownsampledImageTest, DecodesNoMoreThanTheTargetNeedsAndTurnsUpright) {
    struct Case {
        std::string name;
        platform::Data data;
        int width, height;
        std::optional<platform::CGSize> size;
    };
    // Stored turned a quarter anticlockwise (orientation 6): upright it is 300 wide and 600 high.
    auto turned = withExifOrientation(encodeJPEG(600, 300, quadrants(600, 300)), 6);
    const Case cases[] = {
        {"800 px JPEG to 200", encodeJPEG(800, 800, quadrants(800, 800)), 200, 200,
         platform::CGSize{200, 200}},
        {"the larger of width and height", encodeJPEG(800, 400, quadrants(800, 400)), 100, 300,
         platform::CGSize{300, 150}},
        {"EXIF orientation applied", turned, 200, 200, platform::CGSize{100, 200}},
        {"PNG resampled", encodePNG(400, 200, quadrants(400, 200)), 200, 200, platform::CGSize{200, 100}},
        {"never enlarged", encodePNG(50, 40, quadrants(50, 40)), 200, 200, platform::CGSize{50, 40}},
        {"not an image", "<html>captive portal</html>", 200, 200, std::nullopt},
        {"truncated JPEG", encodeJPEG(800, 800, quadrants(800, 800)).substr(0, 2000), 200, 200, std::nullopt},
    };
    for (const auto& test : cases) {
        auto image = TallyfernIntentTimelineProvider::downsampledImage(test.data, test.width, test.height);
        ASSERT_EQ(image.has_value(), test.size.has_value()) << test.name;
        if (image) {
            EXPECT_EQ(image->size(), *test.size) << test.name;
            EXPECT_EQ(image->scale(), 1) << test.name;
        }
    }
    // Upright, the stored top-left (red) quadrant is at the top right.
    auto upright = TallyfernIntentTimelineProvider::downsampledImage(turned, 200, 200);
    ASSERT_TRUE(upright);
    EXPECT_TRUE(near(pixelAt(*upright->bitmap(), 75, 25), {255, 0, 0}, 40))
        << pixelAt(*upright->bitmap(), 75, 25);
}

} // namespace
