#include "platform/ui/Views.h"
#include "platform/ui/host/ImageRenderer.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Red in the light scheme, blue in the dark one, over the leading half only: a render shows the
// scheme it was given, its size and where the view was placed.
struct SchemeProbe {
    View body(const EnvironmentValues& environment) const {
        Color fill = environment.colorScheme == ColorScheme::dark ? Color(0, 0, 1) : Color(1, 0, 0);
        return HStack(VerticalAlignment::center, 0, {View(fill), View(Color::clear())});
    }
};

std::uint32_t pixel(const Bitmap& bitmap, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, bitmap.pixels.data() + y * bitmap.stride + x * 4, 4);
    return value;
}

TEST(ImageRendererTest, DrawsTheViewAtItsSizeScaleAndColourScheme) {
    struct Case {
        ColorScheme scheme;
        std::uint32_t leading;
    };
    for (auto row : {Case{ColorScheme::light, 0xFFFF0000}, Case{ColorScheme::dark, 0xFF0000FF}}) {
        ImageRenderer renderer{View(SchemeProbe{})};
        renderer.proposedSize = {40, 20};
        renderer.scale = 2;
        renderer.colorScheme = row.scheme;
        auto image = renderer.uiImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (CGSize{40, 20}));
        EXPECT_EQ(image->scale(), 2);
        const auto& bitmap = *image->bitmap();
        ASSERT_EQ(bitmap.width, 80);
        ASSERT_EQ(bitmap.height, 40);
        EXPECT_EQ(pixel(bitmap, 10, 20), row.leading);
        EXPECT_EQ(pixel(bitmap, 70, 20), 0u) << "the canvas is transparent where nothing is drawn";

        auto png = renderer.pngData();
        ASSERT_TRUE(png);
        auto decoded = UIImage::fromData(*png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bitmap()->width, 80);
        EXPECT_EQ(decoded->bitmap()->height, 40);
        EXPECT_EQ(pixel(*decoded->bitmap(), 10, 20), row.leading);
    }
}

TEST(ImageRendererTest, GivesNoImageForASizeWithoutPixels) {
    for (CGSize size : {CGSize{0, 100}, CGSize{100, 0}, CGSize{-5, 10}}) {
        ImageRenderer renderer{View(Color::black())};
        renderer.proposedSize = size;
        EXPECT_FALSE(renderer.uiImage()) << size;
        EXPECT_FALSE(renderer.pngData()) << size;
    }
    ImageRenderer unscaled{View(Color::black())};
    unscaled.scale = 0;
    EXPECT_FALSE(unscaled.uiImage());
}

} // namespace
