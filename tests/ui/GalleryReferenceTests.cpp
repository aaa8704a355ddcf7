// The gallery's pages against their reference pictures, and the reviewed checksums that keep a
// reference from being regenerated without a person looking at it.
#include "platform/foundation/Bundle.h"
#include "platform/imageio/Decoders.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "tests/support/PictureComparison.h"
#include "tests/support/ReviewedPictures.h"
#include "tests/support/Sha256.h"
#include "tests/support/TemporaryHome.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryRender.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using tftest::compare;
using tftest::Comparison;
using tftest::readPNG;
namespace fs = std::filesystem;

namespace {

const fs::path referenceFolder = fs::path(TF_SOURCE_DIR) / "tests/ui/gallery";
const fs::path outputFolder = TF_GALLERY_TEST_OUTPUT;
const char* const regenerate = "tools/gallery/update-references";

std::set<std::string> referencePictures() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(referenceFolder))
        if (entry.path().extension() == ".png")
            names.insert(entry.path().filename().string());
    return names;
}

const ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

TEST(GalleryReferences, EveryPageHasBothPicturesAndEveryPictureAPage) {
    std::set<std::string> expected;
    for (const auto& page : gallery::galleryPages())
        for (auto scheme : schemes)
            expected.insert(gallery::pictureName(page, scheme));
    std::set<std::string> present = referencePictures();
    for (const auto& name : expected)
        EXPECT_TRUE(present.count(name))
            << name << " is missing from " << referenceFolder << "; run " << regenerate;
    for (const auto& name : present)
        EXPECT_TRUE(expected.count(name))
            << name << " shows no page any more; delete it and its checksum line";
}

TEST(GalleryReferences, ChecksumsVouchForEveryPicture) {
    auto pictures = referencePictures();
    tftest::expectReviewed(referenceFolder, {pictures.begin(), pictures.end()});
}

struct PictureCase {
    std::string page;
    ColorScheme scheme;
};

std::vector<PictureCase> pictureCases() {
    std::vector<PictureCase> cases;
    for (const auto& page : gallery::galleryPages())
        for (auto scheme : schemes)
            cases.push_back({page.name, scheme});
    return cases;
}

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.page << (c.scheme == ColorScheme::dark ? " dark" : " light");
}

class GalleryPicture : public testing::TestWithParam<PictureCase> {
protected:
    // The pages are drawn as the gallery program draws them: with its bundle, not the app's, whose
    // accent colour and strings would change the controls.
    static void SetUpTestSuite() {
        platform::Bundle::setMain(platform::Bundle::folderForExecutable(fs::path(TF_BIN_DIR) / "gallery")
                                      .value_or(fs::path(TF_BIN_DIR) / "gallery.bundle"));
    }
    static void TearDownTestSuite() { tftest::useAppBundle(); }
};

TEST_P(GalleryPicture, MatchesItsReference) {
    auto pages = gallery::galleryPages();
    auto page = std::find_if(pages.begin(), pages.end(),
                             [&](const auto& each) { return each.name == GetParam().page; });
    ASSERT_NE(page, pages.end());
    std::string name = gallery::pictureName(*page, GetParam().scheme);
    Bitmap actual = gallery::renderPage(*page, GetParam().scheme, 1);

    auto expected = readPNG(referenceFolder / name);
    Comparison comparison;
    if (expected)
        comparison = compare(*expected, actual, {});
    if (expected && comparison.matches(*expected, {}))
        return;

    fs::create_directories(outputFolder);
    fs::path actualFile = outputFolder / name;
    writePNG(actual, actualFile);
    if (!expected)
        FAIL() << "no readable reference " << referenceFolder / name << "; the page now draws " << actualFile
               << "; run " << regenerate;
    if (!comparison.sameSize)
        FAIL() << name << " is " << actual.width << " by " << actual.height << ", its reference "
               << expected->width << " by " << expected->height << "; the page now draws " << actualFile;
    fs::path diffFile = outputFolder / (fs::path(name).stem().string() + "-diff.png");
    writePNG(comparison.diff, diffFile);
    FAIL() << name << ": " << comparison.differing << " pixels differ (by up to " << comparison.largest
           << "); the page now draws " << actualFile << ", the differences in red: " << diffFile
           << "; if the change is meant, run " << regenerate << " and review the pictures";
}

INSTANTIATE_TEST_SUITE_P(Pages, GalleryPicture, testing::ValuesIn(pictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.page +
                                                (info.param.scheme == ColorScheme::dark ? "_dark" : "_light");
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A flat picture with a few shapes, at page size, to compare changed copies against.
Bitmap fixture() {
    Bitmap bitmap = imageio::makeBitmap(393, 852);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint32_t colour = (x / 40 + y / 40) % 2 ? 0xff3478f6u : 0xfff2f2f7u;
            reinterpret_cast<std::uint32_t*>(&bitmap.pixels[std::size_t(y) * bitmap.stride])[x] = colour;
        }
    return bitmap;
}

// Brightens (or darkens) a rectangle of the picture.
void change(Bitmap& bitmap, int left, int top, int width, int height, int by) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                auto& value = bitmap.pixels[std::size_t(y) * bitmap.stride + std::size_t(x) * 4 + channel];
                value = std::uint8_t(std::clamp(int(value) + by, 0, 255));
            }
}

TEST(GalleryReferences, ComparisonToleratesAntialiasingButNotAChangedControl) {
    struct Case {
        const char* what;
        void (*change)(Bitmap&);
        bool matches;
    };
    const Case cases[] = {
        {"the same picture", [](Bitmap&) {}, true},
        {"every pixel a little off", [](Bitmap& b) { change(b, 0, 0, 393, 852, 20); }, true},
        {"glyph edges antialiased differently",
         [](Bitmap& b) {
             for (int i = 0; i < 40; ++i)
                 change(b, 10 + i * 9, 100, 1, 2, -120);
         },
         true},
        {"a 12-point swatch in another colour", [](Bitmap& b) { change(b, 200, 300, 12, 12, -120); }, false},
        {"a separator line darker", [](Bitmap& b) { change(b, 20, 500, 280, 1, -90); }, false},
    };
    Bitmap expected = fixture();
    for (const auto& c : cases) {
        Bitmap actual = expected;
        c.change(actual);
        EXPECT_EQ(compare(expected, actual, {}).matches(expected, {}), c.matches) << c.what;
    }
    Bitmap smaller = imageio::makeBitmap(393, 800);
    EXPECT_FALSE(compare(expected, smaller, {}).matches(expected, {})) << "a picture of another size";
}

TEST(GalleryReferences, Sha256GivesTheKnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits after the padding, which takes a second block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tftest::sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

} // namespace
