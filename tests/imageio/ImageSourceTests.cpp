#include "platform/imageio/Decoders.h"
#include "platform/imageio/ExifOrientation.h"
#include "platform/imageio/ImageSource.h"
#include "tests/imageio/TestImages.h"

#include <gtest/gtest.h>

using namespace platform;
using tftest::RGBA8;

namespace {

const RGBA8 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};

// The colours at the centres of the four quadrants: top left, top right, bottom left, bottom right.
std::vector<RGBA8> quadrantColours(const Bitmap& bitmap) {
    int qx = bitmap.width / 4, qy = bitmap.height / 4;
    return {tftest::pixelAt(bitmap, qx, qy), tftest::pixelAt(bitmap, bitmap.width - 1 - qx, qy),
            tftest::pixelAt(bitmap, qx, bitmap.height - 1 - qy),
            tftest::pixelAt(bitmap, bitmap.width - 1 - qx, bitmap.height - 1 - qy)};
}

void expectQuadrants(const Bitmap& bitmap, const std::vector<RGBA8>& expected, int tolerance) {
    auto actual = quadrantColours(bitmap);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(tftest::near(actual[i], expected[i], tolerance))
            << "quadrant " << i << ": " << actual[i] << " instead of " << expected[i];
}

struct FormatCase {
    const char* name;
    ImageFormat format;
    std::function<Data(int, int, const tftest::PixelFunction&)> encode;
    int tolerance;
};

const std::vector<FormatCase> formats = {
    {"jpeg", ImageFormat::jpeg, [](int w, int h, const auto& f) { return tftest::encodeJPEG(w, h, f); }, 12},
    {"png", ImageFormat::png, tftest::encodePNG, 0},
    {"webp lossy", ImageFormat::webp,
     [](int w, int h, const auto& f) { return tftest::encodeWebP(w, h, f, false); }, 16},
    {"webp lossless", ImageFormat::webp,
     [](int w, int h, const auto& f) { return tftest::encodeWebP(w, h, f, true); }, 0},
};

Data gifQuadrants(int width, int height) {
    tftest::GIFFrame frame{0, 0, width, height, {}, -1, false};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.indices.push_back(std::uint8_t((y >= height / 2) * 2 + (x >= width / 2)));
    return tftest::encodeGIF(width, height, {red, green, blue, white}, {frame});
}

} // namespace

TEST(ImageSource, DecodesEachFormatAtFullSize) {
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        auto source = ImageSource::createWithData(format.encode(64, 32, tftest::quadrants(64, 32)));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->format(), format.format);
        auto bitmap = source->createImage();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, 64);
        EXPECT_EQ(bitmap->height, 32);
        EXPECT_EQ(bitmap->stride, 64 * 4);
        expectQuadrants(*bitmap, {red, green, blue, white}, format.tolerance);
    }
    auto gif = decodeImage(gifQuadrants(64, 32));
    ASSERT_TRUE(gif);
    expectQuadrants(*gif, {red, green, blue, white}, 0);
}

TEST(ImageSource, TranslucentPixelsArePremultiplied) {
    auto translucent = [](int, int) { return RGBA8{255, 128, 0, 128}; };
    for (auto data : {tftest::encodePNG(8, 8, translucent), tftest::encodeWebP(8, 8, translucent, true)}) {
        auto bitmap = decodeImage(data);
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(tftest::near(tftest::pixelAt(*bitmap, 3, 3), RGBA8{128, 64, 0, 128}, 1))
            << tftest::pixelAt(*bitmap, 3, 3);
    }
}

TEST(ImageSource, GIFFirstFrameOnTransparentCanvas) {
    // A 4 by 4 interlaced frame at (2, 1) on a 10 by 8 screen; index 1 is the transparent colour.
    tftest::GIFFrame first{2, 1, 4, 4, std::vector<std::uint8_t>(16, 0), 1, true};
    first.indices[5] = 1; // (1, 1) inside the frame
    first.indices[12] = 2;
    tftest::GIFFrame second{0, 0, 10, 8, std::vector<std::uint8_t>(80, 3), -1, false};
    auto bitmap = decodeImage(tftest::encodeGIF(10, 8, {red, green, blue, white}, {first, second}));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 10);
    EXPECT_EQ(bitmap->height, 8);
    EXPECT_EQ(tftest::pixelAt(*bitmap, 0, 0), (RGBA8{0, 0, 0, 0})) << "outside the first frame";
    EXPECT_EQ(tftest::pixelAt(*bitmap, 2, 1), red);
    EXPECT_EQ(tftest::pixelAt(*bitmap, 3, 2), (RGBA8{0, 0, 0, 0})) << "transparent index";
    EXPECT_EQ(tftest::pixelAt(*bitmap, 2, 4), blue) << "last row of the interlaced frame";
    EXPECT_EQ(tftest::pixelAt(*bitmap, 9, 7), (RGBA8{0, 0, 0, 0})) << "the second frame is not drawn";
}

TEST(ImageSource, AnimatedWebPGivesFirstFrame) {
    auto data =
        tftest::encodeAnimatedWebP(16, 16, {[](int, int) { return red; }, [](int, int) { return blue; }});
    auto bitmap = decodeImage(data);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 16);
    EXPECT_EQ(tftest::pixelAt(*bitmap, 8, 8), red);
}

TEST(ImageSource, JPEGDecodesAtSmallestDCTScaleReachingTheSize) {
    auto data = tftest::encodeJPEG(800, 400, tftest::quadrants(800, 400));
    struct Case {
        int minimum, width, height;
    } cases[] = {
        {200, 200, 100}, // 2/8
        {150, 200, 100}, // 1/8 gives only 100
        {201, 300, 150}, // 3/8
        {100, 100, 50},  // 1/8
        {700, 700, 350}, // 7/8
        {800, 800, 400}, {1000, 800, 400}, {0, 800, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        auto bitmap = imageio::decodeJPEG(data, c.minimum);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
    }
}

TEST(ImageSource, ThumbnailFitsLongerSideAndNeverEnlarges) {
    struct Case {
        int width, height, maxPixelSize, thumbWidth, thumbHeight;
    } cases[] = {
        {800, 400, 200, 200, 100}, {800, 400, 150, 150, 75}, {400, 800, 200, 100, 200},
        {300, 300, 200, 200, 200}, {100, 50, 200, 100, 50},  {1000, 3, 200, 200, 1},
        {640, 480, 0, 640, 480},
    };
    for (const auto& format : formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + " max " + std::to_string(c.maxPixelSize));
            auto source = ImageSource::createWithData(
                format.encode(c.width, c.height, tftest::quadrants(c.width, c.height)));
            ASSERT_TRUE(source);
            auto thumbnail = source->createThumbnail(0, c.maxPixelSize);
            ASSERT_TRUE(thumbnail);
            EXPECT_EQ(thumbnail->width, c.thumbWidth);
            EXPECT_EQ(thumbnail->height, c.thumbHeight);
            if (c.thumbHeight >= 8)
                expectQuadrants(*thumbnail, {red, green, blue, white}, format.tolerance + 8);
        }
    }
}

TEST(ImageSource, ThumbnailOfGIFIsAveraged) {
    auto source = ImageSource::createWithData(gifQuadrants(100, 100));
    ASSERT_TRUE(source);
    auto thumbnail = source->createThumbnail(0, 20);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 20);
    expectQuadrants(*thumbnail, {red, green, blue, white}, 0);
    EXPECT_FALSE(source->createThumbnail(1, 20)) << "a source holds one image";
}

TEST(ImageSource, JPEGIsTurnedUprightFromItsEXIFOrientation) {
    // 64 wide, 32 high; the expected quadrants are those of the upright image.
    struct Case {
        int orientation, width, height;
        std::vector<RGBA8> quadrants;
    } cases[] = {
        {1, 64, 32, {red, green, blue, white}}, {2, 64, 32, {green, red, white, blue}},
        {3, 64, 32, {white, blue, green, red}}, {4, 64, 32, {blue, white, red, green}},
        {5, 32, 64, {red, blue, green, white}}, {6, 32, 64, {blue, red, white, green}},
        {7, 32, 64, {white, green, blue, red}}, {8, 32, 64, {green, white, red, blue}},
        {0, 64, 32, {red, green, blue, white}}, {9, 64, 32, {red, green, blue, white}},
    };
    auto plain = tftest::encodeJPEG(64, 32, tftest::quadrants(64, 32));
    for (bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II"));
            auto source =
                ImageSource::createWithData(tftest::withExifOrientation(plain, c.orientation, bigEndian));
            ASSERT_TRUE(source);
            for (auto bitmap : {source->createImage(), source->createThumbnail(0, 32)}) {
                ASSERT_TRUE(bitmap);
                int scale = bitmap->width + bitmap->height == 96 ? 1 : 2;
                EXPECT_EQ(bitmap->width * scale, c.width);
                EXPECT_EQ(bitmap->height * scale, c.height);
                expectQuadrants(*bitmap, c.quadrants, 12);
            }
        }
    }
}

TEST(ImageSource, MalformedEXIFReadsAsUpright) {
    auto plain = tftest::encodeJPEG(64, 32, tftest::quadrants(64, 32));
    auto withExif = tftest::withExifOrientation(plain, 6);
    // A TIFF block with an unknown byte order, then one whose directory lies past its end.
    auto broken = withExif;
    broken[12] = 'X'; // the byte-order mark ("II" becomes "XI")
    auto bitmap = decodeImage(broken);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 64);
    const std::uint8_t shortSegment[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 200, 0, 0, 0};
    EXPECT_EQ(imageio::exifOrientation(shortSegment, sizeof shortSegment), imageio::ExifOrientation::up);
    EXPECT_EQ(imageio::exifOrientation(nullptr, 0), imageio::ExifOrientation::up);
}

TEST(ImageSource, GarbageAndTruncatedDataGiveNoImage) {
    EXPECT_FALSE(ImageSource::createWithData(""));
    EXPECT_FALSE(ImageSource::createWithData("not an image at all"));
    std::vector<std::pair<std::string, Data>> samples;
    for (const auto& format : formats)
        samples.emplace_back(format.name, format.encode(64, 64, tftest::quadrants(64, 64)));
    samples.emplace_back("gif", gifQuadrants(64, 64));
    for (const auto& [name, data] : samples) {
        SCOPED_TRACE(name);
        for (std::size_t length : {std::size_t(4), std::size_t(12), std::size_t(30), data.size() / 2}) {
            auto source = ImageSource::createWithData(data.substr(0, length));
            if (source) {
                EXPECT_FALSE(source->createImage()) << "cut at " << length;
                EXPECT_FALSE(source->createThumbnail(0, 16)) << "cut at " << length;
            }
        }
        // The signature followed by noise.
        Data noisy = data.substr(0, 12) + Data(500, '\x5A');
        if (auto source = ImageSource::createWithData(noisy)) {
            EXPECT_FALSE(source->createImage());
        }
    }
}

TEST(ImageSource, OversizedDimensionsAreRefusedBeforeAllocating) {
    // A GIF screen of 65535 by 65535 would need 17 GB of pixels.
    Data header("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13);
    auto gif = gifQuadrants(4, 4);
    EXPECT_FALSE(decodeImage(header + gif.substr(13)));
    EXPECT_FALSE(imageio::acceptableSize(16385, 10));
    EXPECT_FALSE(imageio::acceptableSize(10000, 10000));
    EXPECT_TRUE(imageio::acceptableSize(16384, 2000));
    EXPECT_FALSE(imageio::acceptableSize(0, 10));
}
