// The customise screen in a real window on a private X server: a palette recolours the preview,
// and the bar's share button opens the share editor, whose "Share Image" writes the card and shows
// the share sheet.
#include "app/ViewModel.h"
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "core/YouTubeService.h"
#include "customize/CustomizeWidgetView.h"
#include "customize/WidgetShareRenderer.h"
#include "platform/app/UIActivityViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/FileLocations.h"
#include "platform/ui/Views.h"
#include "platform/ui/window/AppHost.h"
#include "tests/support/ProcessHome.h"
#include "tests/window/DesktopTest.h"
#include "tests/window/ShownPixel.h"
#include "tests/window/SyntheticEvents.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;
using namespace tallyfern;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

const LayoutNode* findNode(AppHost& app, const std::string& identifier) {
    return app.host().tree().find(identifier);
}

SDL_Event wheelDown(std::uint32_t window, int x, int y) {
    SDL_Event event = tftest::wheelUp(window, x, y);
    event.wheel.y = -1;
    event.wheel.preciseY = -1;
    return event;
}

// The middle of the preview card's fill that the window shows, away from the widget's text.
std::array<int, 3> shownCard(AppHost& app) {
    const LayoutNode* card = findNode(app, "widgetCard.background");
    if (!card)
        return {-1, -1, -1};
    return tftest::shownPixel(app.window().windowID(), static_cast<int>(card->frame.minX() + 12),
                              static_cast<int>(card->frame.maxY() - 12));
}

// Width and height from a PNG file's header; zeros when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N')
        return {0, 0};
    auto big = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {big(16), big(20)};
}

class CustomizeWindowTest : public tftest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tftest::useAppBundle();
        YouTubeChannel record;
        record.channelName = "Bramble Works";
        record.subCount = "1234";
        record.viewCount = "98765";
        record.channelId = "UC0123456789abcdefghijkl";
        record.profileImage = "https://127.0.0.1:9/avatar-bramble.jpg";
        model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                            std::make_shared<ChannelStorageService>());
        model->channels = {record};
        entry = model->channels->front();
    }

    std::unique_ptr<AppHost> openScreen() {
        auto app = std::make_unique<AppHost>(
            keyWindowRoot(View(NavigationStack(View(CustomizeWidgetView{model, entry})))),
            DesktopTest::options({393, 700}, "Tallyfern"));
        app->runPending();
        return app;
    }

    std::shared_ptr<ViewModel> model;
    YouTubeChannel entry;
};

TEST_F(CustomizeWindowTest, APaletteRecoloursThePreview) {
    auto app = openScreen();
    ASSERT_TRUE(tftest::runUntil(*app, [&] { return shownCard(*app)[0] >= 0; }));
    EXPECT_EQ(shownCard(*app), (std::array<int, 3>{255, 255, 255})) << "a channel without colours";

    const Palette& palette = Palette::all().at(3);
    std::uint32_t id = app->window().windowID();
    ASSERT_TRUE(findNode(*app, "customizeForm"));
    CGRect form = findNode(*app, "customizeForm")->frame;
    // Down to the palettes with the wheel, as a user would.
    ASSERT_TRUE(tftest::runUntil(*app, [&] {
        const LayoutNode* swatch = findNode(*app, "palette." + palette.name);
        if (swatch && swatch->frame.minY() > form.minY() + 30 && swatch->frame.maxY() < form.maxY())
            return true;
        tftest::push(wheelDown(id, static_cast<int>(form.midX()), static_cast<int>(form.maxY() - 20)));
        return false;
    })) << app->host().tree();
    tftest::runFor(*app, 0.3);
    tftest::click(*app, [&](const LayoutNode& node) { return node.identifier == "palette." + palette.name; });
    ASSERT_TRUE(tftest::runUntil(*app, [&] { return model->channels->front().bgColor.has_value(); }));

    // The window draws the palette's background on the card, and the store has it.
    RGBA expected = palette.background.resolved(ColorScheme::light);
    ASSERT_TRUE(tftest::runUntil(*app,
                                 [&] {
                                     tftest::push(tftest::wheelUp(id, static_cast<int>(form.midX()),
                                                                  static_cast<int>(form.maxY() - 20)));
                                     auto shown = shownCard(*app);
                                     return std::abs(shown[0] - std::lround(expected.red * 255)) <= 2 &&
                                            std::abs(shown[1] - std::lround(expected.green * 255)) <= 2 &&
                                            std::abs(shown[2] - std::lround(expected.blue * 255)) <= 2;
                                 }))
        << "shown " << shownCard(*app)[0] << " " << shownCard(*app)[1] << " " << shownCard(*app)[2];
    auto stored = ChannelStorageService().storedChannels();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(stored[0].bgColor);
    EXPECT_EQ(stored[0].bgColor->hexString(), palette.background.uiColor().hexString());
}

TEST_F(CustomizeWindowTest, TheShareButtonOpensTheEditorWhoseShareImageWritesTheCardAndShowsTheSheet) {
    auto presented = std::make_shared<std::vector<URL>>();
    auto guard = UIActivityViewController::setServicesForTesting(
        {[presented](const std::vector<URL>& items) { *presented = items; }});
    auto exported =
        FileLocations::temporaryDirectory() /
        WidgetShareRenderer::shareFileName(entry.channelName, slug(WidgetPreviewPage::subscribersSmall));
    std::filesystem::remove(exported);
    auto app = openScreen();

    tftest::click(*app, [](const LayoutNode& node) { return node.accessibilityLabel == "Share Widget"; });
    ASSERT_TRUE(tftest::runUntil(*app, [&] { return findNode(*app, "Share Image button") != nullptr; }))
        << app->host().tree();
    tftest::runFor(*app, 0.6); // the sheet's entrance
    const LayoutNode* sheet = findNode(*app, "sheet");
    ASSERT_TRUE(sheet);
    EXPECT_NEAR(sheet->frame.width(), 393, 0.5) << "the full-height sheet";

    tftest::click(*app, [](const LayoutNode& node) { return node.identifier == "Share Image button"; });
    ASSERT_TRUE(tftest::runUntil(*app, [&] { return findNode(*app, "UIActivityViewController") != nullptr; }))
        << app->host().tree();
    ASSERT_EQ(presented->size(), 1u);
    EXPECT_EQ(presented->front().path(), exported.string());
    EXPECT_EQ(pngSize(exported), (std::pair<std::uint32_t, std::uint32_t>{1200, 1200}));
    tftest::runFor(*app, 0.6);
    EXPECT_TRUE(app->host().tree().text("Save to Pictures")) << "the desktop's ways to share the file";
}

} // namespace
