#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/AsyncImage.h"
#include "platform/ui/SymbolTable.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/ViewHost.h"
#include "tests/imageio/TestImages.h"
#include "tests/support/LoopbackServer.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/AsyncImageView.h"

#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class AsyncImageViewTest : public WidgetTest {
protected:
    AsyncImageViewTest()
        : server({{"/avatar.png", {200, "image/png", tftest::encodePNG(64, 32, tftest::quadrants(64, 32))}},
                  {"/avatar.png?2", {200, "image/png", tftest::encodePNG(64, 32, tftest::quadrants(64, 32))}},
                  {"/text", {200, "text/plain", "hello"}}}) {}

    void SetUp() override {
        WidgetTest::SetUp();
        AsyncImageLoader::shared()->removeAll();
    }

    // The view on screen in an interactive host: it starts its load when it appears.
    std::unique_ptr<ViewHost> show(const std::string& path) {
        auto url = path.empty() ? std::nullopt : URL::string(server.url(path));
        return std::make_unique<ViewHost>(View(AsyncImageView{url}).frame(60, 60),
                                          RenderOptions{.size = {60, 60}});
    }
    LayoutTree layout(const std::string& path) { return show(path)->tree(); }

    tftest::LoopbackServer server;
};

} // namespace

TEST_F(AsyncImageViewTest, ShowsSpinnerUntilLoadedThenTheImage) {
    auto host = show("/avatar.png");
    auto loading = host->tree();
    ASSERT_EQ(loading.withKind("ProgressView").size(), 1u) << loading;
    EXPECT_EQ(attributeIn(loading, "asyncImage", "scale"), "1.5");

    MainQueue::main().runUntilIdle();
    auto loaded = host->tree();
    auto images = loaded.withKind("Image");
    ASSERT_EQ(images.size(), 1u) << loaded;
    EXPECT_EQ(images[0]->imageName, "bitmap 64x32");
    EXPECT_EQ(attributeIn(loaded, "asyncImage", "contentMode"), "fill");
    EXPECT_TRUE(loaded.withKind("ProgressView").empty());

    layout("/avatar.png");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1) << "shown again, the image comes from memory";
}

TEST_F(AsyncImageViewTest, InspectingAViewStartsNoLoad) {
    auto url = URL::string(server.url("/avatar.png"));
    inspect(View(AsyncImageView{url}).frame(60, 60), RenderOptions{.size = {60, 60}});
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(AsyncImageLoader::shared()->count(), 0u);
}

TEST_F(AsyncImageViewTest, FailureShowsTheWarningSymbolFittedAndExpiresOnTheClock) {
    auto clock = std::make_shared<TestClock>();
    Clock::setShared(clock);
    for (const char* path : {"/missing", "/text"}) {
        SCOPED_TRACE(path);
        auto host = show(path);
        host->tree();
        MainQueue::main().runUntilIdle();
        auto tree = host->tree();
        auto images = tree.withKind("Image");
        ASSERT_EQ(images.size(), 1u) << tree;
        EXPECT_EQ(images[0]->symbolName, "exclamationmark.triangle");
        EXPECT_EQ(attributeIn(tree, "asyncImage", "contentMode"), "fit");
    }
    layout("/missing");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 2) << "a fresh failure is not retried";
    clock->advance(AsyncImageLoader::failureLifetime);
    auto again = show("/missing"); // stays on screen while its load runs
    again->tree();
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 3) << "an expired failure is retried by the next appearance";
    Clock::setShared(nullptr);
}

TEST_F(AsyncImageViewTest, ALoadNobodyWaitsForIsCancelledAndForgotten) {
    auto loader = std::make_shared<AsyncImageLoader>();
    auto url = URL::string(server.url("/avatar.png"));
    auto stop = loader->load(url);
    EXPECT_EQ(loader->count(), 1u);
    stop();
    EXPECT_EQ(loader->count(), 0u);
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(loader->phase(url).kind(), AsyncImagePhase::Kind::empty);
}

TEST_F(AsyncImageViewTest, NoAddressKeepsTheSpinner) {
    layout("");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(layout("").withKind("ProgressView").size(), 1u);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(AsyncImageLoader::shared()->count(), 0u);
}

TEST_F(AsyncImageViewTest, HostDrawsAgainWhenTheImageArrives) {
    auto url = URL::string(server.url("/avatar.png"));
    auto rendering =
        host.renderWhenSettled(View(AsyncImageView{url}).frame(64, 32), RenderOptions{.size = {64, 32}});
    ASSERT_EQ(rendering.tree.withKind("Image").size(), 1u) << rendering.tree;
    auto topLeft = pixelAt(rendering.bitmap, 8, 8);
    EXPECT_EQ(topLeft, (Pixel{255, 0, 0, 255}));
}

TEST_F(AsyncImageViewTest, LoaderKeepsImagesWithinItsBudget) {
    // Each image is 64 * 32 * 4 = 8192 bytes: the budget holds one.
    auto loader = std::make_shared<AsyncImageLoader>(10000);
    auto first = URL::string(server.url("/avatar.png")), second = URL::string(server.url("/avatar.png?2"));
    auto stopFirst = loader->load(first);
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(loader->phase(first).kind(), AsyncImagePhase::Kind::success);
    auto stopSecond = loader->load(second);
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(loader->count(), 1u);
    EXPECT_EQ(loader->phase(first).kind(), AsyncImagePhase::Kind::empty) << "the older image was dropped";
    MainQueue::main().runUntilIdle();
}

TEST(SymbolTable, EveryNameDrawsFromGlyphsTheFontHas) {
    const char* names[] = {"person.circle",
                           "exclamationmark.triangle",
                           "arrow.clockwise.circle.fill",
                           "1.circle.fill",
                           "2.circle.fill",
                           "circle.fill",
                           "plus.circle.fill",
                           "checkmark.circle.fill",
                           "star.circle.fill",
                           "questionmark.circle.fill",
                           "number.circle.fill",
                           "lock.circle.fill",
                           "envelope.circle.fill",
                           "arrow.up.right.circle.fill",
                           "bell.badge.fill",
                           "square.and.arrow.up",
                           "magnifyingglass",
                           "info.circle",
                           "house.fill",
                           "lightbulb.fill",
                           "gear",
                           "textformat",
                           "clock",
                           "clock.fill",
                           "chevron.right",
                           "chevron.forward",
                           "checkmark",
                           "arrow.down"};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Material Icons"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    ASSERT_TRUE(match);
    FcChar8* family = nullptr;
    FcCharSet* charset = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
    ASSERT_STREQ(reinterpret_cast<const char*>(family), "Material Icons");
    ASSERT_EQ(FcPatternGetCharSet(match, FC_CHARSET, 0, &charset), FcResultMatch);
    for (const char* name : names) {
        auto definition = symbolDefinition(name);
        ASSERT_TRUE(definition) << name;
        ASSERT_FALSE(definition->layers.empty()) << name;
        for (const auto& layer : definition->layers) {
            if (!layer.textGlyph) {
                EXPECT_TRUE(FcCharSetHasChar(charset, layer.codepoint))
                    << name << " U+" << std::hex << std::uint32_t(layer.codepoint);
            }
        }
    }
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);

    auto refresh = symbolDefinition("arrow.clockwise.circle.fill");
    ASSERT_EQ(refresh->layers.size(), 2u);
    EXPECT_EQ(std::uint32_t(refresh->layers[0].codepoint), 0xE5D5u);
    EXPECT_LT(refresh->layers[0].scale, 1);
    auto one = symbolDefinition("1.circle.fill");
    EXPECT_TRUE(one->layers[0].textGlyph);
    EXPECT_EQ(std::uint32_t(one->layers[0].codepoint), std::uint32_t(U'1'));
    EXPECT_FALSE(symbolDefinition("no.such.symbol"));
}

TEST(UIImageTests, SizesNamesAndSymbols) {
    auto png = tftest::encodePNG(64, 32, tftest::quadrants(64, 32));
    auto image = UIImage::fromData(png, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{32, 16}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_FALSE(image->symbolName());
    EXPECT_FALSE(UIImage::fromData("garbage"));

    auto symbol = UIImage::systemName("person.circle");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->symbolName(), "person.circle");
    EXPECT_FALSE(symbol->bitmap());
    EXPECT_FALSE(UIImage::systemName("person.circle.nonexistent"));

    tftest::TemporaryHome home;
    auto bundle = home.path() / "Test.bundle";
    std::filesystem::create_directories(bundle / "Assets");
    std::ofstream(bundle / "Info.json") << "{}";
    std::ofstream(bundle / "Assets" / "OnboardingAvatar-sample.png", std::ios::binary) << png;
    std::ofstream(bundle / "outside.png", std::ios::binary) << png;
    Bundle::setMain(bundle);
    auto named = UIImage::named("OnboardingAvatar-sample");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->size(), (CGSize{64, 32}));
    // Asked again on the next pass, the asset is not read and decoded again.
    EXPECT_EQ(UIImage::named("OnboardingAvatar-sample")->bitmap(), named->bitmap());
    for (const char* name : {"../outside", "Assets/../../outside", "", ".hidden", "OnboardingAvatar-missing"})
        EXPECT_FALSE(UIImage::named(name)) << name;
    tftest::useAppBundle();
}
