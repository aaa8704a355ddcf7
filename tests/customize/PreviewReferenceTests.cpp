// The five preview pages of one channel, light and dark, against reviewed reference pictures.
#include "customize/WidgetPreview.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/customize/CustomizeTesting.h"
#include "tests/support/PictureComparison.h"
#include "tests/support/ReviewedPictures.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/Sha256.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace platform;
using namespace tallyfern;
namespace fs = std::filesystem;

namespace {

const fs::path referenceFolder = fs::path(TF_SOURCE_DIR) / "tests/customize/previews";
const fs::path outputFolder = TF_PREVIEW_TEST_OUTPUT;
// Set to 1, the run writes what the pages draw into the reference folder, and still fails until a
// person has looked at the pictures and put their checksums in CHECKSUMS.
const char* const updateVariable = "TALLYFERN_UPDATE_PREVIEWS";

struct PictureCase {
    WidgetPreviewPage page;
    ColorScheme scheme;
    std::string name() const {
        return slug(page) + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
    }
};

std::vector<PictureCase> pictureCases() {
    std::vector<PictureCase> cases;
    for (auto page : allWidgetPreviewPages())
        for (auto scheme : {ColorScheme::light, ColorScheme::dark})
            cases.push_back({page, scheme});
    return cases;
}

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name();
}

class PreviewPicture : public tftest::CustomizeTest, public testing::WithParamInterface<PictureCase> {
protected:
    // The avatar comes from a real sample-api process, as the app loads it.
    static void SetUpTestSuite() { sampleAPI = std::make_unique<tftest::SampleAPI>(); }
    static void TearDownTestSuite() { sampleAPI.reset(); }

    // "Pebble & Pine" of the sample catalogue.
    static YouTubeChannel sampleChannel() {
        YouTubeChannel record;
        record.channelName = "Pebble & Pine";
        record.channelId = "UCFBmANGxCWPEhjRhvqcitqB";
        record.profileImage = sampleAPI->origin() + "/avatars/" + record.channelId + ".jpg?s=240";
        record.subCount = "1284500";
        record.viewCount = "98211034";
        return record;
    }

    // Drawn as the customise screen shows it: the box on the grouped background. The driver's
    // test clock fixes the update time at 12:00 AM.
    static Bitmap draw(const PictureCase& c) {
        WidgetPreview preview{Binding<YouTubeChannel>::constant(sampleChannel()),
                              Binding<WidgetPreviewPage>::constant(c.page)};
        UIDriver driver(VStack({View(preview).padding(Edge::top, 20), Spacer()}),
                        RenderOptions{.size = {393, 300},
                                      .scale = 2,
                                      .colorScheme = c.scheme,
                                      .backdrop = Color(UIColor::systemGroupedBackground())});
        driver.settle();
        driver.finishAnimations();
        return driver.snapshot();
    }

    static inline std::unique_ptr<tftest::SampleAPI> sampleAPI;
};

TEST_P(PreviewPicture, MatchesItsReference) {
    std::string name = GetParam().name();
    Bitmap actual = draw(GetParam());
    tftest::expectMatchesReference(actual, {referenceFolder, outputFolder, name, updateVariable});
}

INSTANTIATE_TEST_SUITE_P(Pages, PreviewPicture, testing::ValuesIn(pictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return slug(info.param.page) +
                                    (info.param.scheme == ColorScheme::dark ? "_dark" : "_light");
                         });

TEST(PreviewReferences, ChecksumsVouchForEveryPicture) {
    std::vector<std::string> names;
    for (const auto& c : pictureCases())
        names.push_back(c.name());
    tftest::expectReviewed(referenceFolder, names);
}

} // namespace
