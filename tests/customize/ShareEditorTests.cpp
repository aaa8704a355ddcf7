// The share editor driven headless: its debounced preview, its controls and the PNG export.
#include "customize/ShareEditorView.h"
#include "customize/WidgetShareRenderer.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/UIActivityViewController.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"
#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/ColorPickerPanel.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/customize/CustomizeTesting.h"
#include "tests/support/LoopbackServer.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace tallyfern;

namespace {

// Tallies of the queued analytics events for the share editor, plus the last failure message and
// the background names in the order they were chosen.
struct EventCounts {
    long tapped = 0, succeeded = 0, failed = 0, backgroundSelected = 0;
    std::string lastFailure;
    std::vector<std::string> selectedNames;
};

// Counts every queued event on each call, so the tests compare before-and-after differences
// instead of absolute numbers.
EventCounts events() {
    EventCounts counts;
    for (const auto& event : AnalyticsRecorder::mainInstance().queuedEvents()) {
        // A string property is returned without quotes, any other JSON value as its dump, and a
        // missing key as an empty string.
        auto property = [&](const std::string& key) {
            for (const auto& [name, value] : event.properties)
                if (name == key) {
                    auto json = value.json();
                    return json.is_string() ? json.get<std::string>() : json.dump();
                }
            return std::string();
        };
        if (event.name == "widget_share.tapped")
            ++counts.tapped;
        if (event.name == "widget_share.succeeded")
            ++counts.succeeded;
        if (event.name == "widget_share.failed") {
            ++counts.failed;
            counts.lastFailure = property("message");
        }
        if (event.name == "widget_share.background_selected") {
            ++counts.backgroundSelected;
            counts.selectedNames.push_back(property("name"));
        }
    }
    return counts;
}

// A screen that opens the editor as its sheet, so that "Close" really dismisses it.
struct Opener {
    YouTubeChannel channel;
    View body(ViewContext& context) const {
        // "shown" starts true, so the sheet is up on the first frame; closing it flips the binding
        // and shows "editor closed".
        auto shown = context.state("shown", true);
        // Copied so that the sheet's closure owns its own record.
        auto record = channel;
        return View(Text::verbatim(*shown ? "editor open" : "editor closed"))
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .sheet(shown.binding(), [record] { return View(ShareEditorView{record}); });
    }
};

class ShareEditorTest : public tftest::CustomizeTest {
protected:
    void SetUp() override {
        CustomizeTest::SetUp();
        // The process id and a counter shared by all fixtures make each test's dump folder unique.
        static std::atomic<int> folders{0};
        dumps = std::filesystem::temp_directory_path() /
                ("share-editor-renders-" + std::to_string(::getpid()) + "-" + std::to_string(folders++));
        std::filesystem::create_directories(dumps);
        HeadlessHost::setDumpFolder(dumps);
        // Clears cached avatars so an image loaded by an earlier test cannot satisfy this one.
        WidgetShareRenderer::clearImageCache();
        // Empties the export folder, so the file counts and existence checks start from nothing.
        std::filesystem::remove_all(FileLocations::temporaryDirectory());
    }
    void TearDown() override {
        // The dump folder is detached before it is deleted.
        HeadlessHost::setDumpFolder(std::nullopt);
        std::filesystem::remove_all(dumps);
    }

    // How many cards the editor has drawn: every render of the image renderer is dumped.
    long cardRenders() const {
        long count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dumps))
            count += entry.path().filename().string().rfind("image-renderer", 0) == 0;
        return count;
    }

    static RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
        return RenderOptions{
            .size = {393, 852}, .scale = 1, .colorScheme = scheme, .safeAreaInsets = appScreenSafeAreaInsets};
    }
    // No time is advanced here, so the first preview has not rendered yet.
    std::unique_ptr<UIDriver> openEditor(WidgetPreviewPage page = WidgetPreviewPage::subscribersSmall,
                                         YouTubeChannel record = channel(),
                                         ColorScheme scheme = ColorScheme::light) {
        return std::make_unique<UIDriver>(View(ShareEditorView{record, page, scheme}), phone(scheme));
    }
    // Opens the editor and lets its first preview render.
    std::unique_ptr<UIDriver>
    openEditorWithPreview(WidgetPreviewPage page = WidgetPreviewPage::subscribersSmall,
                          YouTubeChannel record = channel()) {
        auto driver = openEditor(page, std::move(record));
        // The debounce test shows that the first render lands exactly at this delay.
        driver->advance(ShareEditorView::previewDelay);
        return driver;
    }

    static std::filesystem::path shareFile(const std::string& slug) {
        // The export name for the shared test channel, followed by the page's slug.
        return FileLocations::temporaryDirectory() / ("tallyfern-bramble-works-" + slug + ".png");
    }
    static std::optional<UIImage> readImage(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // A file that does not decode, such as the "stale" text below, gives nullopt.
        return UIImage::fromData(bytes.str());
    }

    std::vector<std::vector<URL>> presentedItems() { return *presented; }

    std::filesystem::path dumps;
    // `presented` is declared before `sheetGuard` and is therefore initialised first, which the
    // guard's closure needs when it copies the pointer. Sharing the pointer keeps the list alive
    // as long as the closure.
    std::shared_ptr<std::vector<std::vector<URL>>> presented =
        std::make_shared<std::vector<std::vector<URL>>>();
    // For the fixture's lifetime, each share sheet presentation appends its URL list to
    // `presented`.
    std::unique_ptr<UIActivityViewController::ServicesGuard> sheetGuard =
        UIActivityViewController::setServicesForTesting(
            {[presented = presented](const std::vector<URL>& items) { presented->push_back(items); }});
};

TEST_F(ShareEditorTest, TheFileNameStemKeepsASCIILettersDigitsAndSingleHyphens) {
    struct Case {
        const char* name;
        const char* stem;
    };
    // The rows show the following rules. Runs of other characters become one hyphen, and hyphens
    // and underscores are trimmed from the ends. Inner underscores stay. Letters outside ASCII go
    // with their whole character, accents and joined emoji included. Nothing left gives "channel".
    const Case cases[] = {
        {"My Channel!", "my-channel"},
        {"  A -- B__ ", "a-b"},
        {"___", "channel"},
        {"", "channel"},
        {"Café 24/7", "caf-24-7"},
        {"\u0416\u0443\u0440\u043d\u0430\u043b", "channel"}, // Cyrillic letters only
        {"Cafe\u0301 Noir", "caf-noir"},                     // e and its accent are one character
        {"\U0001F3AE Pixel \U0001F468\u200D\U0001F469\u200D\U0001F467", "pixel"}, // a joined family is one
        {"\u212A9 Lab", "k9-lab"}, // the Kelvin sign lower-cases to k
        {"keep_under_score-", "keep_under_score"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(WidgetShareRenderer::fileName(row.name), row.stem) << row.name;
    // The full name is "tallyfern-", the stem, "-", the page slug and ".png".
    EXPECT_EQ(WidgetShareRenderer::shareFileName("My Channel!", "subscribers_small"),
              "tallyfern-my-channel-subscribers_small.png");
}

TEST_F(ShareEditorTest, AvatarsAreKeptByAddressButFailuresAreTriedAgain) {
    Bitmap pixels{4, 4, 16, std::vector<std::uint8_t>(64, 0xFF)};
    auto png = PNGEncoder::encode(pixels);
    ASSERT_TRUE(png);
    // Any path not listed gets 404.
    tftest::LoopbackServer server({{"/avatar.png", {200, "image/png", std::string(png->begin(), png->end())}},
                                   {"/broken.png", {200, "image/png", "not a picture"}}});
    server.respondWith(404);
    auto load = [](const std::string& address) {
        // The outer optional records that the callback ran, the inner one whether an image came
        // back.
        std::optional<std::optional<UIImage>> result;
        WidgetShareRenderer::loadImage(address,
                                       [&](std::optional<UIImage> image) { result = std::move(image); });
        // Pumps the main queue for at most 1000 turns, so a callback that never comes fails the
        // EXPECT below instead of hanging.
        for (int turn = 0; !result && turn < 1000; ++turn)
            MainQueue::main().runUntilIdle();
        EXPECT_TRUE(result) << address;
        return result.value_or(std::nullopt);
    };
    struct Case {
        std::string address;
        bool image;
        int requestsForTwoLoads;
    };
    // The counts are for two loads in a row. A decoded image is fetched once; bad data and 404 are
    // fetched twice, so failures are not kept. Text that is no address makes no request.
    const Case cases[] = {
        {server.url("/avatar.png"), true, 1},
        {server.url("/broken.png"), false, 2},
        {server.url("/missing.png"), false, 2},
        {"not an address", false, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        int before = server.requestCount();
        EXPECT_EQ(load(row.address).has_value(), row.image);
        EXPECT_EQ(load(row.address).has_value(), row.image);
        EXPECT_EQ(server.requestCount() - before, row.requestsForTwoLoads);
    }
}

TEST_F(ShareEditorTest, ThePreviewRendersOnceChangesPauseFor120Milliseconds) {
    auto driver = openEditor();
    EXPECT_FALSE(driver->screen().withKind("ProgressView").empty())
        << "the spinner shows until the first render";
    // At 119 ms nothing has rendered; one more millisecond reaches the delay and triggers the
    // first render.
    driver->advance(0.119);
    EXPECT_EQ(cardRenders(), 0);
    driver->advance(0.001);
    EXPECT_EQ(cardRenders(), 1);
    driver->expect("preview image");

    auto before = events().backgroundSelected;
    // The taps come 50 ms apart, so each one restarts the wait. Only the last one is followed by
    // 120 quiet milliseconds.
    driver->tap("swatch-ocean");
    driver->advance(0.05);
    driver->tap("swatch-violet");
    driver->advance(0.05);
    driver->tap("swatch-aurora");
    driver->advance(0.119);
    EXPECT_EQ(cardRenders(), 1) << "superseded renders are cancelled";
    driver->expect("preview image"); // the last image stays meanwhile
    driver->advance(0.001);
    EXPECT_EQ(cardRenders(), 2);
    auto after = events();
    // Every tap is still recorded as a selection, even though only one render follows.
    EXPECT_EQ(after.backgroundSelected - before, 3);
    EXPECT_EQ(std::vector<std::string>(after.selectedNames.end() - 3, after.selectedNames.end()),
              (std::vector<std::string>{"ocean", "violet", "aurora"}));
}

TEST_F(ShareEditorTest, TheSelectedSwatchTappedAgainChangesNothing) {
    auto driver = openEditorWithPreview();
    auto before = events().backgroundSelected;
    // Ember is the default background, so tapping it again neither renders nor records an event.
    driver->tap("swatch-ember");
    driver->advance(1);
    EXPECT_EQ(cardRenders(), 1);
    EXPECT_EQ(events().backgroundSelected, before);
}

TEST_F(ShareEditorTest, ClosingWithin120MillisecondsRendersNothing) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed after 50 ms" : "left open");
        // The dump folder outlives the loop, so renders are counted as a difference from the
        // previous iteration.
        long before = cardRenders();
        UIDriver driver(View(Opener{channel()}), phone());
        driver.advance(0.05);
        // Closing after 50 ms, before the delay elapses, must cancel the pending render.
        if (close)
            driver.tap("Close");
        driver.advance(1);
        driver.expect(close ? "editor closed" : "editor open");
        EXPECT_EQ(cardRenders() - before, close ? 0 : 1);
    }
}

TEST_F(ShareEditorTest, SolidShowsItsColourPickerWhichStoresUpperCaseHex) {
    auto driver = openEditorWithPreview();
    driver->expectNo("solidColorPicker");
    driver->tap("swatch-solid");
    driver->advance(ShareEditorView::previewDelay);
    // #0B0B0D is the solid colour before anything is picked.
    EXPECT_EQ(driver->find("solidColorPicker").accessibilityValue, "#0B0B0D");
    long rendersBefore = cardRenders();

    driver->tap("colorWell");
    driver->advance(1);
    CGRect grid = driver->find("colorGrid").frame;
    CGFloat width = grid.width() / ColorPickerPanel::gridColumns;
    CGFloat height = grid.height() / ColorPickerPanel::gridRows;
    // Taps the centre of column 4, row 5 (both counted from 0), which is the cell that
    // `gridColor(5, 4)` describes.
    driver->tap(CGPoint{grid.minX() + 4.5 * width, grid.minY() + 5.5 * height});
    driver->tap("Done");
    driver->advance(1);
    std::string picked = driver->find("solidColorPicker").accessibilityValue;
    EXPECT_TRUE(std::regex_match(picked, std::regex("#[0-9A-F]{6}"))) << picked;
    auto grid54 = ColorPickerPanel::gridColor(5, 4);
    // The picked cell's red, green and blue at full opacity, written as hex, are expected as the
    // stored value.
    EXPECT_EQ(picked, UIColor(grid54.red, grid54.green, grid54.blue, 1).hexString());
    EXPECT_NE(picked, "#0B0B0D");
    // Opening the picker and closing it with Done leads to exactly one new render.
    EXPECT_EQ(cardRenders(), rendersBefore + 1) << "the preview re-renders with the picked colour";

    // Another style hides the picker, but the picked hex survives a return to solid.
    driver->tap("swatch-rose");
    driver->advance(ShareEditorView::previewDelay);
    driver->expectNo("solidColorPicker");
    driver->tap("swatch-solid");
    driver->advance(ShareEditorView::previewDelay);
    EXPECT_EQ(driver->find("solidColorPicker").accessibilityValue, picked) << "the solid colour text stays";
}

TEST_F(ShareEditorTest, ExportWritesA1200PixelPNGAndReplacesTheSameName) {
    auto driver = openEditorWithPreview();
    auto before = events();
    driver->tap("Share Image");
    driver->settle();
    auto file = shareFile("subscribers_small");
    // Prints the screen on failure, to show what the export left on it.
    ASSERT_TRUE(std::filesystem::exists(file)) << driver->describeScreen();
    auto image = readImage(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->width, 1200);
    EXPECT_EQ(image->bitmap()->height, 1200);
    ASSERT_EQ(presentedItems().size(), 1u);
    // One presentation holding a single item, the exported file's URL.
    EXPECT_EQ(presentedItems()[0], (std::vector<URL>{URL::fileURL(file.string())}));
    driver->expect("Save to Pictures");
    auto after = events();
    EXPECT_EQ(after.tapped - before.tapped, 1);
    EXPECT_EQ(after.succeeded - before.succeeded, 1);
    EXPECT_EQ(after.failed, before.failed);

    // A stale file of the same name is replaced, not appended to or kept.
    std::ofstream(file, std::ios::trunc) << "stale";
    driver->tap("Done");
    driver->advance(1);
    driver->tap("Share Image");
    driver->settle();
    image = readImage(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->width, 1200);

    auto other = openEditorWithPreview(WidgetPreviewPage::viewsMedium);
    other->tap("Share Image");
    other->settle();
    EXPECT_TRUE(std::filesystem::exists(shareFile("views_medium")));
    EXPECT_TRUE(std::filesystem::exists(file)) << "a different page's file sits beside it";
    long pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FileLocations::temporaryDirectory()))
        pictures += entry.path().extension() == ".png";
    // SetUp emptied the folder, so these two exports must be the only PNGs in it.
    EXPECT_EQ(pictures, 2);
}

TEST_F(ShareEditorTest, AnAvatarThatIsNoAddressStillExportsACompletePicture) {
    // An empty string, text that is no URL, and an unclosed IPv6 bracket.
    for (const char* address : {"", "not a url at all", "http://[::1"}) {
        SCOPED_TRACE(address);
        auto record = channel();
        record.profileImage = address;
        // Removed so that a file left by the previous address cannot pass the check.
        std::filesystem::remove(shareFile("subscribers_small"));
        auto driver = openEditorWithPreview(WidgetPreviewPage::subscribersSmall, record);
        driver->expect("preview image");
        driver->tap("Share Image");
        driver->settle();
        auto image = readImage(shareFile("subscribers_small"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitmap()->width, 1200);
        EXPECT_EQ(image->bitmap()->height, 1200);
    }
}

TEST_F(ShareEditorTest, AWriteFailureShowsTheAlertAndLeavesTheButtonEnabled) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> block;
    };
    std::vector<Case> cases = {
        // Something that is no file sits at the name: neither removing nor writing it works.
        {"a folder in the file's place",
         [](const std::filesystem::path&, const std::filesystem::path& file) {
             // A child keeps the folder non-empty.
             std::filesystem::create_directories(file / "inside");
         }},
    };
    // The superuser writes into read-only folders, so this case means something only for others.
    if (::geteuid() != 0)
        cases.push_back({"a read-only temporary folder",
                         [](const std::filesystem::path& folder, const std::filesystem::path&) {
                             // 0500 leaves the owner read and search rights but no write right.
                             ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
                         }});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto folder = FileLocations::temporaryDirectory();
        auto file = shareFile("subscribers_small");
        // `remove_all` also clears the folder left by the previous case.
        std::filesystem::remove_all(file);
        row.block(folder, file);
        auto driver = openEditorWithPreview();
        auto before = events();

        driver->tap("Share Image");
        driver->settle();
        driver->expect("Couldn't Share Widget");
        auto after = events();
        EXPECT_EQ(after.failed - before.failed, 1);
        EXPECT_FALSE(after.lastFailure.empty());
        // The recorded failure message is also shown in the alert.
        driver->expect(after.lastFailure);
        EXPECT_EQ(after.succeeded, before.succeeded);
        EXPECT_TRUE(presentedItems().empty());

        driver->tap("OK");
        driver->advance(1);
        driver->expectNo("Couldn't Share Widget");
        driver->tap("Share Image");
        driver->settle();
        // A second tap that is recorded shows the button responded after the alert was dismissed.
        EXPECT_EQ(events().tapped - after.tapped, 1) << "the button is enabled again";
        driver->expect("Couldn't Share Widget");

        ::chmod(folder.c_str(), 0700);
        std::filesystem::remove_all(file);
    }
}

TEST_F(ShareEditorTest, TheEditorLooksLikeThePhonesInLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto driver = openEditor(WidgetPreviewPage::subscribersSmall, channel(), scheme);
        // Waits for the first preview, so the spinner is gone before the frames are measured.
        driver->advance(ShareEditorView::previewDelay);
        // Snapshots are written only when the variable names a folder.
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver->snapshot(
                std::filesystem::path(folder) /
                (std::string("share-editor-") + (scheme == ColorScheme::dark ? "dark" : "light") + ".png"));
        const auto& button = driver->find("Share Image button");
        // The button is inset 16 points on each side of the 393-point screen.
        EXPECT_NEAR(button.frame.minX(), 16, 0.5);
        EXPECT_NEAR(button.frame.width(), 393 - 32, 0.5);
        const auto& preview = driver->find("preview image");
        // The preview is 252 points square, 270 minus 18.
        EXPECT_NEAR(preview.frame.width(), 270 - 18, 0.5);
        EXPECT_NEAR(preview.frame.height(), 270 - 18, 0.5);
        driver->expect("Background");
        driver->expect("Zoom");
        driver->expect("Shadow");
        // Scrolls from the Zoom row to bring the lower controls into view.
        driver->scroll("Zoom", {0, 400});
        driver->expect("Glow");
        driver->expect("Border");
        EXPECT_EQ(driver->screen().withKind("Switch").size(), 2u);
        // Turns on the later of the two switches, which brings the Thickness row into view.
        driver->tap(driver->touchPoint(*driver->screen().withKind("Switch").back()));
        driver->scroll("Zoom", {0, 400});
        driver->expect("Thickness");
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver->snapshot(std::filesystem::path(folder) /
                             (std::string("share-editor-border-") +
                              (scheme == ColorScheme::dark ? "dark" : "light") + ".png"));
    }
}

} // namespace
