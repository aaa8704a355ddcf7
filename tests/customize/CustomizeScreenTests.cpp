// The customise screen through the headless driver, on the real store with a counting widget host.
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "customize/ColorPalette.h"
#include "customize/CustomizeWidgetView.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/UIActivityViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/ColorPickerPanel.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "tests/app/AppTestSupport.h"
#include "tests/customize/CustomizeTesting.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace tallyfern;

namespace {

// The widget host's socket, counting the reload requests it is told about: the pending file
// merges repeated requests, the socket hears every one.
class ReloadCounter {
public:
    ReloadCounter() {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        auto path = WidgetCenter::socketPath();
        std::filesystem::remove(path);
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 64) != 0)
            ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
    }
    ~ReloadCounter() {
        close(fd_);
        std::filesystem::remove(WidgetCenter::socketPath());
    }
    ReloadCounter(const ReloadCounter&) = delete;
    ReloadCounter& operator=(const ReloadCounter&) = delete;

    // The requests told since the last call, one line each ("all", "kind X").
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        for (int connection; (connection = accept(fd_, nullptr, nullptr)) >= 0;) {
            std::string text;
            char buffer[256];
            for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(n));
            close(connection);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            lines.push_back(text);
        }
        WidgetCenter::shared().takePendingReloadRequests();
        return lines;
    }

private:
    int fd_ = -1;
};

std::vector<AnalyticsEvent> eventsNamed(const std::string& name) {
    std::vector<AnalyticsEvent> found;
    for (const auto& event : AnalyticsRecorder::mainInstance().queuedEvents())
        if (event.name == name)
            found.push_back(event);
    return found;
}

std::optional<RGBA> fillInside(const LayoutTree& tree, const LayoutNode& node) {
    if (node.fill)
        return node.fill;
    for (const LayoutNode* inner : tree.descendants(node))
        if (inner->fill && inner->shapeName)
            return inner->fill;
    return std::nullopt;
}

RGBA rgbaOf(const UIColor& color, ColorScheme scheme = ColorScheme::light) {
    return color.resolved(scheme);
}

bool near(const RGBA& a, const RGBA& b) {
    return std::abs(a.red - b.red) < 1e-6 && std::abs(a.green - b.green) < 1e-6 &&
           std::abs(a.blue - b.blue) < 1e-6 && std::abs(a.alpha - b.alpha) < 1e-6;
}

// Public, so that the cases of a table can act on the fixture.
class CustomizeScreenTest : public tftest::CustomizeTest {
public:
    void SetUp() override {
        tftest::CustomizeTest::SetUp();
        UserNotificationCenter().setAuthorizationStatus(AuthorizationStatus::authorized);
        reloads.take();
    }

    // The screen for `record`, stored as the only followed channel and pushed on a stack.
    void open(YouTubeChannel record, RenderOptions options = appScreenOptions()) {
        model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(), store);
        model->channels = {record};
        stored = model->channels->front();
        store->saves = 0;
        driver = std::make_unique<UIDriver>(View(NavigationStack(View(CustomizeWidgetView{model, stored}))),
                                            std::move(options));
        driver->finishAnimations();
    }

    YouTubeChannel storedEntry() const {
        auto list = ChannelStorageService().storedChannels();
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? YouTubeChannel() : list.front();
    }

    const LayoutNode& within(const std::string& outer, const std::string& inner) {
        const LayoutTree& tree = driver->screen();
        const LayoutNode& container = node(tree, outer);
        for (const LayoutNode* found : tree.descendants(container))
            if (found->identifier == inner)
                return *found;
        throw std::runtime_error("no " + inner + " inside " + outer);
    }

    RGBA wellColor(ColorType type) {
        const LayoutNode& fill = within("colorPicker." + rawValue(type), "colorWellFill");
        auto colour = fillInside(driver->screen(), fill);
        EXPECT_TRUE(colour);
        return colour.value_or(RGBA{});
    }

    // Opens the picker of `type`, taps one cell of its grid, closes it with Done: the colour picked.
    RGBA pickFromGrid(ColorType type, int row, int column) {
        // The rows below the first lie under the form's lower edge at a phone size.
        driver->scroll("customizeForm", {0, 100});
        driver->tap(driver->touchPoint(within("colorPicker." + rawValue(type), "colorWell")));
        driver->finishAnimations();
        CGRect grid = driver->find("colorGrid").frame;
        driver->tap(CGPoint{grid.minX() + (column + 0.5) * grid.width() / ColorPickerPanel::gridColumns,
                            grid.minY() + (row + 0.5) * grid.height() / ColorPickerPanel::gridRows});
        driver->tap("Done");
        driver->finishAnimations();
        return ColorPickerPanel::gridColor(row, column);
    }

    void scrollToPalettes() {
        driver->scroll("customizeForm", {0, 2000});
        driver->finishAnimations();
    }

    std::shared_ptr<tftest::CountingStore> store = std::make_shared<tftest::CountingStore>();
    std::shared_ptr<ViewModel> model;
    YouTubeChannel stored;
    ReloadCounter reloads;
    std::unique_ptr<UIDriver> driver;
};

TEST_F(CustomizeScreenTest, EachChangeSavesAndReloadsAsItShould) {
    const Palette& palette = Palette::all().at(10); // in the rows shown at the end of the form
    struct Case {
        std::string name;
        bool coloured;  // the channel starts with colours of its own
        bool milestone; // and with milestone notifications on
        std::function<void(CustomizeScreenTest&)> act;
        int saves;
        std::vector<std::string> reloads;
        std::function<void(const YouTubeChannel&)> check; // the stored entry afterwards
        std::string event = {};
    };
    auto picked = std::make_shared<RGBA>();
    UIColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    const Case cases[] = {
        {"a background pick",
         false,
         false,
         [picked](CustomizeScreenTest& t) { *picked = t.pickFromGrid(ColorType::background, 5, 4); },
         1,
         {},
         [picked](const YouTubeChannel& entry) {
             ASSERT_TRUE(entry.bgColor);
             EXPECT_TRUE(near(rgbaOf(*entry.bgColor), *picked)) << *entry.bgColor;
             EXPECT_FALSE(entry.accentColor);
             EXPECT_FALSE(entry.numberColor);
         }},
        {"a number pick",
         false,
         false,
         [picked](CustomizeScreenTest& t) { *picked = t.pickFromGrid(ColorType::number, 3, 9); },
         1,
         {},
         [picked](const YouTubeChannel& entry) {
             ASSERT_TRUE(entry.numberColor);
             EXPECT_TRUE(near(rgbaOf(*entry.numberColor), *picked));
             EXPECT_EQ(rgbaOf(*entry.numberColor).alpha, 1) << "no opacity control";
             EXPECT_FALSE(entry.bgColor);
         }},
        {"a palette",
         false,
         false,
         [palette](CustomizeScreenTest& t) {
             t.scrollToPalettes();
             t.driver->tap("palette." + palette.name);
         },
         3,
         {"all"},
         [palette](const YouTubeChannel& entry) {
             ASSERT_TRUE(entry.bgColor && entry.accentColor && entry.numberColor);
             EXPECT_TRUE(near(rgbaOf(*entry.bgColor), palette.background.resolved(ColorScheme::light)));
             EXPECT_TRUE(near(rgbaOf(*entry.accentColor), palette.accent.resolved(ColorScheme::light)));
             EXPECT_TRUE(near(rgbaOf(*entry.numberColor), palette.number.resolved(ColorScheme::light)));
         },
         "color_palette.tapped"},
        {"Reset",
         true,
         false,
         [](CustomizeScreenTest& t) { t.driver->tap("resetColors"); },
         3,
         {},
         [](const YouTubeChannel& entry) {
             EXPECT_FALSE(entry.bgColor);
             EXPECT_FALSE(entry.accentColor);
             EXPECT_FALSE(entry.numberColor);
         },
         "reset_color.tapped"},
        {"the milestone switch off",
         true,
         true,
         [](CustomizeScreenTest& t) {
             t.driver->tap(t.driver->touchPoint(*t.driver->screen().withKind("Switch").front()));
         },
         1,
         {"all"},
         [red](const YouTubeChannel& entry) {
             EXPECT_FALSE(entry.milestoneEnabled);
             ASSERT_TRUE(entry.bgColor) << "the colours stay";
             EXPECT_TRUE(near(rgbaOf(*entry.bgColor), rgbaOf(red)));
         }},
        {"the milestone switch on",
         false,
         false,
         [](CustomizeScreenTest& t) {
             t.driver->tap(t.driver->touchPoint(*t.driver->screen().withKind("Switch").front()));
             t.driver->settle();
         },
         1,
         {"all"},
         [](const YouTubeChannel& entry) { EXPECT_TRUE(entry.milestoneEnabled); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = channel();
        if (c.coloured) {
            record.bgColor = red;
            record.accentColor = green;
            record.numberColor = blue;
        }
        record.milestoneEnabled = c.milestone;
        open(record);
        std::size_t eventsBefore = c.event.empty() ? 0 : eventsNamed(c.event).size();

        c.act(*this);
        driver->settle();

        EXPECT_EQ(store->saves, c.saves);
        EXPECT_EQ(reloads.take(), c.reloads);
        YouTubeChannel entry = storedEntry();
        c.check(entry);
        EXPECT_EQ(entry.id, stored.id);
        if (!c.event.empty()) {
            auto events = eventsNamed(c.event);
            ASSERT_EQ(events.size(), eventsBefore + 1);
            if (c.event == "color_palette.tapped")
                EXPECT_EQ(events.back().properties,
                          (AnalyticsProperties{{"paletteName", localizedString(palette.name)}}));
            else
                EXPECT_TRUE(events.back().properties.empty());
        }
        // The preview follows the screen's copy at once: the card shows the stored background,
        // or white when there is none.
        RGBA card = fillInside(driver->screen(), driver->find("widgetCard.background")).value_or(RGBA{});
        EXPECT_TRUE(near(card, entry.bgColor ? rgbaOf(*entry.bgColor) : RGBA{1, 1, 1, 1})) << card;
        driver.reset();
    }
}

TEST_F(CustomizeScreenTest, ThePickersShowTheDefaultsAndNothingIsWrittenUntilAPick) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        open(channel(), appScreenOptions(scheme));
        EXPECT_TRUE(near(wellColor(ColorType::background), rgbaOf(*assetColor("Default"), scheme)));
        EXPECT_TRUE(near(wellColor(ColorType::accent), rgbaOf(*assetColor("AccentColor"), scheme)));
        EXPECT_TRUE(near(wellColor(ColorType::number), brandRed().resolved(scheme)));

        // Opening a picker and closing it without a pick writes nothing.
        driver->tap(driver->touchPoint(within("colorPicker.accent", "colorWell")));
        driver->finishAnimations();
        driver->expect("colorGrid");
        driver->tap("Done");
        driver->finishAnimations();
        EXPECT_EQ(store->saves, 0);
        EXPECT_TRUE(reloads.take().empty());
        YouTubeChannel entry = storedEntry();
        EXPECT_FALSE(entry.bgColor || entry.accentColor || entry.numberColor);

        // After Reset the wells show the defaults again.
        RGBA pickedColour = pickFromGrid(ColorType::accent, 2, 2);
        EXPECT_TRUE(near(wellColor(ColorType::accent), pickedColour));
        driver->tap("resetColors");
        EXPECT_TRUE(near(wellColor(ColorType::accent), rgbaOf(*assetColor("AccentColor"), scheme)));
        driver.reset();
    }
}

TEST_F(CustomizeScreenTest, EachAppearanceRecordsTheOpenedEventOnce) {
    auto record = channel();
    model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(), store);
    model->channels = {record};
    stored = model->channels->front();
    View list = List({View(NavigationLink(View(CustomizeWidgetView{model, stored}), Text("Open")))});
    driver = std::make_unique<UIDriver>(View(NavigationStack(list.navigationTitle("Channels"))),
                                        appScreenOptions());
    std::size_t before = eventsNamed("customize_widget_screen.opened").size();
    // The build's channel-page base, the one the app opens for a channel.
    std::string pageBase = Bundle::main()->setting("TALLYFERN_CHANNEL_PAGE_URL");
    ASSERT_TRUE(pageBase.ends_with("/channel/")) << pageBase;
    driver->finishAnimations();
    EXPECT_EQ(eventsNamed("customize_widget_screen.opened").size(), before) << "not shown yet";

    for (std::size_t appearance = 1; appearance <= 2; ++appearance) {
        driver->tap("Open");
        driver->finishAnimations();
        // A change redraws the screen; it does not appear again.
        driver->tap("resetColors");
        driver->finishAnimations();
        auto events = eventsNamed("customize_widget_screen.opened");
        ASSERT_EQ(events.size(), before + appearance);
        EXPECT_EQ(events.back().properties,
                  (AnalyticsProperties{{"channelName", "Bramble Works"},
                                       {"channelUrl", pageBase + "UC0123456789abcdefghijkl"},
                                       {"subCount", "1234"}}));
        driver->tap("Back");
        driver->finishAnimations();
    }
}

TEST_F(CustomizeScreenTest, OnAWideCanvasThePreviewAndTheFormAreCappedAndCentred) {
    struct Case {
        CGFloat width;
        CGFloat expected;
    };
    for (Case c : {Case{393, 393}, Case{1024, CustomizeWidgetView::maximumContentWidth},
                   Case{1400, CustomizeWidgetView::maximumContentWidth}}) {
        SCOPED_TRACE(c.width);
        RenderOptions options = appScreenOptions();
        options.size = {c.width, 900};
        open(channel(), options);
        const LayoutTree& tree = driver->screen();
        for (const char* part : {"customizePreview", "customizeForm"}) {
            SCOPED_TRACE(part);
            const LayoutNode& shown = node(tree, part);
            EXPECT_DOUBLE_EQ(shown.frame.width(), c.expected);
            EXPECT_NEAR(shown.frame.midX(), c.width / 2, 0.5);
        }
        EXPECT_LT(node(tree, "customizePreview").frame.maxY(), node(tree, "customizeForm").frame.maxY());
        driver.reset();
    }
}

TEST_F(CustomizeScreenTest, ThePaletteGridFitsAsManyEightyPointColumnsAsTheWidthAllows) {
    struct Case {
        CGFloat width;
        std::size_t columns;
    };
    // The form's row is the screen less 16 of margin and 16 of inset on each side; columns are at
    // least 80 wide with 8 between them; the form stops growing at 650.
    for (Case c : {Case{320, 3}, Case{430, 4}, Case{1024, 6}}) {
        SCOPED_TRACE(c.width);
        RenderOptions options = appScreenOptions();
        options.size = {c.width, 900};
        open(channel(), options);
        const LayoutTree& tree = driver->screen();
        std::set<long> columnCentres;
        std::vector<const LayoutNode*> swatches;
        for (const LayoutNode& shown : tree.nodes)
            if (shown.identifier == "paletteSwatch")
                swatches.push_back(&shown);
        ASSERT_EQ(swatches.size(), Palette::all().size());
        for (const LayoutNode* swatch : swatches) {
            columnCentres.insert(std::lround(swatch->frame.midX()));
            EXPECT_EQ(swatch->frame.size, (CGSize{75, 25}));
        }
        EXPECT_EQ(columnCentres.size(), c.columns);
        const LayoutNode& grid = node(tree, "paletteGrid");
        for (const LayoutNode* swatch : swatches) {
            EXPECT_GE(swatch->frame.minX(), grid.frame.minX());
            EXPECT_LE(swatch->frame.maxX(), grid.frame.maxX());
        }
        driver.reset();
    }
}

TEST_F(CustomizeScreenTest, ATappedPaletteIsDimmedForAShortWhile) {
    const Palette& palette = Palette::all().back();
    std::string swatch = "palette." + palette.name;
    open(channel());
    scrollToPalettes();
    auto opacity = [&] { return node(driver->screen(), swatch).opacity; };
    EXPECT_EQ(opacity(), 1);

    driver->tap(swatch);
    EXPECT_DOUBLE_EQ(opacity(), ColorPalette::tappedOpacity);
    driver->advance(0.14);
    EXPECT_DOUBLE_EQ(opacity(), ColorPalette::tappedOpacity);
    driver->advance(0.02);
    EXPECT_EQ(opacity(), 1);

    // A second tap inside the time is cleared by the first tap's timer.
    driver->tap(swatch);
    driver->advance(0.1);
    driver->tap(swatch);
    EXPECT_DOUBLE_EQ(opacity(), ColorPalette::tappedOpacity);
    driver->advance(0.06);
    EXPECT_EQ(opacity(), 1);
    driver->advance(0.1); // the second tap's own clear finds nothing left to do
    EXPECT_EQ(opacity(), 1);
    EXPECT_EQ(reloads.take().size(), 3u);
}

TEST_F(CustomizeScreenTest, TheShareButtonOpensTheEditorOnTheCurrentPage) {
    open(channel());
    const LayoutTree& tree = driver->screen();
    const LayoutNode& button = node(tree, "shareWidget");
    EXPECT_EQ(button.accessibilityLabel, "Share Widget");
    bool symbol = false;
    for (const LayoutNode* inner : tree.descendants(button))
        symbol |= inner->symbolName == "square.and.arrow.up";
    EXPECT_TRUE(symbol);
    EXPECT_GT(button.frame.midX(), tree.canvasSize.width / 2) << "at the trailing end of the bar";
    driver->expect("Bramble Works");

    driver->swipe(UIDriver::Direction::left, "preview.pager");
    driver->swipe(UIDriver::Direction::left, "preview.pager");
    driver->finishAnimations();
    driver->tap("Share Widget");
    driver->finishAnimations();
    driver->expect("sheet");

    // The editor exports the page the pager showed when the sheet opened: the third one.
    auto presented = std::make_shared<std::vector<URL>>();
    auto guard = UIActivityViewController::setServicesForTesting(
        {[presented](const std::vector<URL>& items) { *presented = items; }});
    driver->tap("Share Image button");
    // The avatar's address refuses at once, on the pool; the export follows on the main queue.
    for (int attempt = 0; attempt < 400 && !driver->shows("UIActivityViewController"); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        driver->settle();
    }
    ASSERT_EQ(presented->size(), 1u) << driver->describeScreen();
    EXPECT_TRUE(presented->front().path().ends_with("-" + slug(WidgetPreviewPage::viewsSmall) + ".png"))
        << presented->front().path();
}

TEST_F(CustomizeScreenTest, TheScreenAtAPhoneSize) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::string name =
            std::string("customize-screen-") + (scheme == ColorScheme::dark ? "dark" : "light");
        auto record = channel();
        record.milestoneEnabled = true;
        open(record, appScreenOptions(scheme, name));
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver->snapshot(std::filesystem::path(folder) / (name + ".png"));
        const LayoutTree& tree = driver->screen();
        // The screen's own background under the form, which hides its own, down to the screen's
        // lower edge.
        const LayoutNode* background = nullptr;
        for (const LayoutNode& shown : tree.nodes)
            if (shown.kind == "Color" && shown.frame.width() >= tree.canvasSize.width &&
                shown.frame.maxY() >= tree.canvasSize.height && shown.frame.height() > 600 && !background)
                background = &shown;
        ASSERT_TRUE(background) << tree;
        EXPECT_TRUE(near(*background->fill, scheme == ColorScheme::dark
                                                ? RGBA{0, 0, 0, 1}
                                                : UIColor::systemGray6().resolved(ColorScheme::light)));
        driver->expect("COLORS");
        driver->expect("RESET");
        driver->scroll("customizeForm", {0, 250});
        driver->finishAnimations();
        driver->expect("PALETTES");
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver->snapshot(std::filesystem::path(folder) / (name + "-palettes.png"));
        driver.reset();
    }
}

} // namespace
