// Sheets, alerts, confirmation dialogs and context menus, driven as a user would.
#include "platform/ui/Appearance.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

Log makeLog() {
    return std::make_shared<std::vector<std::string>>();
}

std::function<void()> record(const Log& log, std::string what) {
    return [log, what] { log->push_back(what); };
}

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = Metrics::defaultWindowSize;
    options.colorScheme = scheme;
    return options;
}

// What a sheet shows: a counter of its own, whether it knows it is presented, and a close button
// that uses the environment's dismiss.
struct SheetContent {
    bool locked = false;
    bool grabber = false;
    View body(ViewContext& context) const {
        auto taps = context.state("taps", 0);
        auto dismiss = context.environment().dismiss;
        View content = VStack({View(Text::verbatim("taps " + std::to_string(*taps))),
                               View(Button("Add", [taps] { taps.set(*taps + 1); })),
                               View(Button("Close", [dismiss] { dismiss(); })),
                               View(Text(context.environment().isPresented ? "inside" : "outside"))});
        if (locked)
            content = content.interactiveDismissDisabled();
        if (grabber)
            content = content.presentationDragIndicator(Visibility::visible);
        return content;
    }
};

struct SheetScreen {
    Log log;
    SheetContent content = {};
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        auto log = this->log;
        auto content = this->content;
        return VStack({View(Text(*shown ? "flag on" : "flag off")), View(Button("Open",
                                                                                [shown, log] {
                                                                                    log->push_back("open");
                                                                                    shown.set(true);
                                                                                }))})
            .sheet(shown.binding(), record(log, "onDismiss"), [content] { return View(content); });
    }
};

// The node that draws the fill of the view named `identifier` (the identifier names its outermost
// modifier).
const LayoutNode& filled(UIDriver& driver, const std::string& identifier) {
    const LayoutTree& tree = driver.screen();
    const LayoutNode& named = driver.find(identifier);
    if (named.fill)
        return named;
    for (const LayoutNode* node : tree.descendants(named))
        if (node->fill)
            return *node;
    throw DriverError("nothing filled under " + identifier);
}

const LayoutNode& roundedBackground(UIDriver& driver, const std::string& identifier) {
    const LayoutTree& tree = driver.screen();
    const LayoutNode* panel = tree.find(identifier);
    if (!panel)
        throw DriverError("no " + identifier + " on screen");
    for (const LayoutNode* node : tree.descendants(*panel))
        if (node->shapeName == "RoundedRectangle")
            return *node;
    throw DriverError("no panel background under " + identifier);
}

TEST(PresentationSheetTests, EveryWayOfClosingSetsTheFlagBackAndCallsOnDismissOnce) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> close;
    };
    std::vector<Case> cases{
        {"dismiss action", [](UIDriver& d) { d.tap("Close"); }},
        {"escape", [](UIDriver& d) { d.pressEscape(); }},
        {"swipe down", [](UIDriver& d) { d.swipe(UIDriver::Direction::down, "taps 0"); }},
        {"long slow drag down",
         [](UIDriver& d) {
             d.drag("taps 0", {0, 400}, 60);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = makeLog();
        UIDriver driver(View(SheetScreen{log}), phone());
        driver.expectNo("taps 0");
        driver.tap("Open");
        driver.expect("taps 0");
        driver.expect("inside");
        driver.expect("flag on");
        c.close(driver);
        driver.expectNo("taps 0");
        driver.expect("flag off");
        EXPECT_EQ(*log, (std::vector<std::string>{"open", "onDismiss"}));
    }
}

TEST(PresentationSheetTests, AShortSlowDragLetsTheSheetSettleBack) {
    auto log = makeLog();
    UIDriver driver(View(SheetScreen{log}), phone());
    driver.tap("Open");
    CGFloat top = driver.find("sheet").frame.minY();
    driver.drag("taps 0", {0, 100}, 60);
    driver.expect("taps 0");
    EXPECT_EQ(driver.find("sheet").frame.minY(), top);
    EXPECT_EQ(*log, (std::vector<std::string>{"open"}));
}

TEST(PresentationSheetTests, InteractiveDismissDisabledBlocksSwipeAndEscapeButNotDismiss) {
    auto log = makeLog();
    UIDriver driver(View(SheetScreen{log, {.locked = true}}), phone());
    driver.tap("Open");
    driver.swipe(UIDriver::Direction::down, "taps 0", 500);
    driver.expect("taps 0");
    driver.pressEscape();
    driver.expect("taps 0");
    EXPECT_EQ(*log, (std::vector<std::string>{"open"}));
    driver.tap("Close");
    driver.expectNo("taps 0");
    EXPECT_EQ(*log, (std::vector<std::string>{"open", "onDismiss"}));
}

TEST(PresentationSheetTests, StateInsideLivesWhileShownAndIsDroppedAfterClosing) {
    auto log = makeLog();
    UIDriver driver(View(SheetScreen{log}), phone());
    driver.tap("Open");
    driver.tap("Add");
    driver.tap("Add");
    driver.expect("taps 2");
    driver.pressEscape();
    driver.tap("Open");
    driver.expect("taps 0");
}

TEST(PresentationSheetTests, TheDimmedScreenBehindTakesNoTouches) {
    auto log = makeLog();
    UIDriver driver(View(SheetScreen{log}), phone());
    driver.tap("Open");
    // The button behind is still laid out under the dim; a tap there reaches only the dim.
    driver.tap(CGPoint{Metrics::defaultWindowSize.width / 2, 20});
    driver.expect("taps 0");
    EXPECT_EQ(*log, (std::vector<std::string>{"open"}));
}

TEST(PresentationSheetTests, TheSheetLeavesTheStatusBarAndDrawsInBothSchemes) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        for (bool grabber : {false, true}) {
            SCOPED_TRACE(grabber ? "with grabber" : "without grabber");
            UIDriver driver(View(SheetScreen{makeLog(), {.grabber = grabber}}), phone(scheme));
            driver.tap("Open");
            const LayoutNode& sheet = driver.find("sheet");
            EXPECT_EQ(sheet.frame.minY(), Metrics::statusBarHeight + 10);
            EXPECT_EQ(sheet.frame.width(), Metrics::defaultWindowSize.width);
            const LayoutNode& background = roundedBackground(driver, "sheet");
            // White, or in the dark the lifted grey #1C1C1E rather than the black screen behind.
            RGBA sheetFill =
                scheme == ColorScheme::light ? RGBA{1, 1, 1, 1} : RGBA{28 / 255.0, 28 / 255.0, 30 / 255.0, 1};
            EXPECT_EQ(background.fill, sheetFill);
            const LayoutNode& dim = filled(driver, "presentation.dimming");
            ASSERT_TRUE(dim.fill);
            EXPECT_NEAR(dim.fill->alpha, Metrics::sheetDimmingOpacity, 1e-6);
            EXPECT_EQ(dim.frame.size, Metrics::defaultWindowSize);
            const LayoutNode* indicator = driver.lookup("sheet.dragIndicator");
            ASSERT_EQ(indicator != nullptr, grabber);
            if (indicator) {
                const LayoutNode& capsule = filled(driver, "sheet.dragIndicator");
                EXPECT_EQ(capsule.frame.size, Metrics::sheetGrabberSize);
                EXPECT_EQ(capsule.frame.midX(), sheet.frame.midX());
                EXPECT_EQ(capsule.fill, UIColor::systemFill().resolved(scheme));
            }
        }
    }
}

// An alert over a screen with a flag of its own.
struct AlertScreen {
    Log log;
    std::vector<DialogButton> buttons = {};
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        return Text(*shown ? "flag on" : "flag off")
            .alert("Remove the channel?", shown.binding(), buttons, std::string("It leaves every widget."));
    }
};

std::vector<DialogButton> removeButtons(const Log& log) {
    return {{"Remove", ButtonRole::destructive, record(log, "remove")},
            {"Keep", ButtonRole::cancel, record(log, "keep")}};
}

TEST(PresentationAlertTests, AButtonRunsItsActionThenCloses) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> act;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases{
        {"destructive", [](UIDriver& d) { d.tap("Remove"); }, {"remove"}},
        {"cancel", [](UIDriver& d) { d.tap("Keep"); }, {"keep"}},
        {"escape is cancel", [](UIDriver& d) { d.pressEscape(); }, {"keep"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = makeLog();
        UIDriver driver(View(AlertScreen{log, removeButtons(log)}), phone());
        driver.expect("Remove the channel?");
        driver.expect("It leaves every widget.");
        c.act(driver);
        driver.expectNo("Remove the channel?");
        driver.expect("flag off");
        EXPECT_EQ(*log, c.expected);
    }
}

// Two buttons sit side by side: a cancel button on the left wherever it was listed, two others in
// the order given.
TEST(PresentationAlertTests, TwoButtonsSitSideBySideCancelFirst) {
    struct Case {
        const char* name;
        std::vector<DialogButton> buttons;
        const char* left;
        const char* right;
    };
    for (const auto& c : std::vector<Case>{
             {"cancel listed last",
              {{"Remove", ButtonRole::destructive}, {"Keep", ButtonRole::cancel}},
              "Keep",
              "Remove"},
             {"cancel listed first",
              {{"Keep", ButtonRole::cancel}, {"Remove", ButtonRole::destructive}},
              "Keep",
              "Remove"},
             {"no cancel", {{"Don't Allow"}, {"Allow"}}, "Don't Allow", "Allow"},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(View(AlertScreen{makeLog(), c.buttons}), phone());
        EXPECT_LT(driver.find(c.left).frame.midX(), driver.find(c.right).frame.midX());
    }
}

TEST(PresentationAlertTests, WithoutButtonsItOffersOK) {
    UIDriver driver(View(AlertScreen{makeLog(), {}}), phone());
    driver.tap("OK");
    driver.expect("flag off");
}

TEST(PresentationAlertTests, RolesAndPanelAreDrawnInBothSchemes) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        auto log = makeLog();
        UIDriver driver(View(AlertScreen{log, removeButtons(log)}), phone(scheme));
        const LayoutNode& alert = driver.find("alert");
        EXPECT_EQ(alert.frame.width(), Metrics::alertWidth);
        EXPECT_NEAR(alert.frame.midY(), Metrics::defaultWindowSize.height / 2, 1);
        EXPECT_EQ(roundedBackground(driver, "alert").fill, presentationPanelColor().resolved(scheme));

        const LayoutNode& title = driver.find("Remove the channel?");
        EXPECT_EQ(title.text->font.size, 17);
        EXPECT_EQ(title.text->font.weight, 600);
        EXPECT_EQ(driver.find("It leaves every widget.").text->font.size, 13);

        const LayoutNode& remove = driver.find("Remove");
        const LayoutNode& keep = driver.find("Keep");
        EXPECT_EQ(remove.foreground, UIColor::systemRed().resolved(scheme));
        EXPECT_EQ(remove.text->font.weight, 400);
        EXPECT_EQ(keep.foreground, dialogButtonColor(ButtonRole::none).resolved(scheme));
        EXPECT_EQ(keep.text->font.weight, 600);
        // Two buttons sit side by side, the cancel one first.
        EXPECT_LT(keep.frame.midX(), remove.frame.midX());
        EXPECT_EQ(keep.frame.midY(), remove.frame.midY());
        const LayoutNode* removeButton = driver.screen().parent(remove);
        while (removeButton && removeButton->kind != "Button")
            removeButton = driver.screen().parent(*removeButton);
        ASSERT_TRUE(removeButton);
        EXPECT_EQ(removeButton->frame.height(), Metrics::alertButtonHeight);
    }
}

struct DialogScreen {
    Log log;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        auto log = this->log;
        return Button("Delete…", [shown] { shown.set(true); })
            .confirmationDialog("Delete this channel?", shown.binding(), Visibility::visible,
                                {{"Delete Channel", ButtonRole::destructive, record(log, "delete")}},
                                std::string("Its widgets go blank."));
    }
};

TEST(PresentationDialogTests, ActionsRunAndCancelClosesWithoutThem) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> act;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases{
        {"action", [](UIDriver& d) { d.tap("Delete Channel"); }, {"delete"}},
        {"cancel", [](UIDriver& d) { d.tap("Cancel"); }, {}},
        {"escape", [](UIDriver& d) { d.pressEscape(); }, {}},
        {"tap outside",
         [](UIDriver& d) {
             d.tap(CGPoint{200, 100});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = makeLog();
        UIDriver driver(View(DialogScreen{log}), phone());
        driver.tap("Delete…");
        driver.expect("Delete this channel?");
        driver.expect("Its widgets go blank.");
        c.act(driver);
        driver.expectNo("Delete Channel");
        driver.expectNo("Cancel");
        EXPECT_EQ(*log, c.expected);
    }
}

TEST(PresentationDialogTests, TheCancelButtonSitsApartBelowTheActionsAtTheBottom) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(View(DialogScreen{makeLog()}), phone(scheme));
        driver.tap("Delete…");
        const LayoutNode& action = driver.find("Delete Channel");
        const LayoutNode& cancel = driver.find("Cancel");
        EXPECT_EQ(action.foreground, UIColor::systemRed().resolved(scheme));
        EXPECT_EQ(cancel.text->font.weight, 600);
        EXPECT_EQ(driver.find("Delete this channel?").foreground, UIColor::secondaryLabel().resolved(scheme));
        // Cancel is below, in a group of its own: more than a row's height apart.
        EXPECT_GT(cancel.frame.minY() - action.frame.maxY(), Metrics::actionSheetMargin);
        const LayoutNode& dialog = driver.find("confirmationDialog");
        EXPECT_EQ(dialog.frame.maxY(), Metrics::defaultWindowSize.height);
        EXPECT_EQ(dialog.frame.width(), Metrics::defaultWindowSize.width);
    }
}

struct MenuScreen {
    Log log;
    View body() const {
        return VStack({View(Text("Row").padding(20).contextMenu(
                           {{"Rename", ButtonRole::none, record(log, "rename")},
                            {"Delete", ButtonRole::destructive, record(log, "delete"), "trash"}})),
                       View(Spacer()), View(Button("Elsewhere", record(log, "elsewhere")))})
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
            .padding(EdgeInsets{100, 0, 100, 0});
    }
};

TEST(PresentationContextMenuTests, OpensByLongPressOrRightClickAndChoosingRunsAndCloses) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> open;
    };
    std::vector<Case> cases{
        {"long press", [](UIDriver& d) { d.longPress("Row"); }},
        {"right click", [](UIDriver& d) { d.rightClick("Row"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = makeLog();
        UIDriver driver(View(MenuScreen{log}), phone());
        driver.expectNo("Rename");
        c.open(driver);
        driver.expect("Rename");
        // At the view: below it, its leading edge near the view's.
        const LayoutNode& menu = driver.find("menu");
        const LayoutNode& row = driver.find("Row");
        EXPECT_GE(menu.frame.minY(), row.frame.maxY());
        EXPECT_LT(menu.frame.minY() - row.frame.maxY(), 40);
        driver.tap("Delete");
        driver.expectNo("Rename");
        EXPECT_EQ(*log, (std::vector<std::string>{"delete"}));
    }
}

TEST(PresentationContextMenuTests, TappingOutsideOrEscapeClosesWithoutRunningAnything) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> close;
    };
    std::vector<Case> cases{
        {"tap outside", [](UIDriver& d) { d.tap("Elsewhere"); }},
        {"escape", [](UIDriver& d) { d.pressEscape(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = makeLog();
        UIDriver driver(View(MenuScreen{log}), phone());
        driver.rightClick("Row");
        c.close(driver);
        driver.expectNo("Rename");
        // The tap that closed the menu does not reach the button under it.
        EXPECT_EQ(*log, std::vector<std::string>{});
    }
}

// Rows of a list, one of which opens a menu; `atBottom` puts that row at the foot of the screen.
struct MenuListScreen {
    bool atBottom;
    View body() const {
        std::vector<View> rows;
        for (const char* name : {"First", "Second", "Third", "Fourth"})
            rows.push_back(Text::verbatim(name).frame({.maxWidth = infinity, .minHeight = 44}));
        View pressed = Text::verbatim("Pressed")
                           .frame({.maxWidth = infinity, .minHeight = 44})
                           .contextMenu({{"Rename", ButtonRole::none, {}}, {"Share", ButtonRole::none, {}}});
        rows.insert(atBottom ? rows.end() : rows.begin() + 1, pressed);
        if (atBottom)
            rows.insert(rows.begin(), Spacer());
        return VStack(HorizontalAlignment::leading, 0, rows)
            .padding(EdgeInsets{100, 16, 40, 16})
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
            .background(View(Color::white()));
    }
};

bool anyEffect(const LayoutTree& tree, const LayoutNode& node,
               const std::function<bool(const LayerEffects&)>& matches) {
    if (node.effects && matches(*node.effects))
        return true;
    for (const LayoutNode* inside : tree.descendants(node))
        if (inside->effects && matches(*inside->effects))
            return true;
    return false;
}

TEST(PresentationContextMenuTests, TheScreenBlursAndDimsBehindALiftedPreviewWithTheMenuBesideIt) {
    for (bool atBottom : {false, true}) {
        SCOPED_TRACE(atBottom ? "view at the bottom: menu above" : "menu below");
        UIDriver driver(View(MenuListScreen{atBottom}), phone());
        Pixel before = pixelAt(driver.snapshot(), 200, atBottom ? 140 : 700);
        CGRect pressedText = driver.find("Pressed").frame;
        driver.longPress("Pressed");
        const LayoutTree& tree = driver.screen();

        auto blurred = tree.withKind("BlurBehind");
        ASSERT_EQ(blurred.size(), 1u);
        EXPECT_GT(blurred.front()->effects->blurRadius, 0);
        EXPECT_EQ(blurred.front()->frame.size, Metrics::defaultWindowSize);
        Pixel after = pixelAt(driver.snapshot(), 200, atBottom ? 140 : 700);
        EXPECT_LT(after.red, before.red - 20) << "dimmed";

        const LayoutNode* preview = tree.find("contextMenu.preview");
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->frame.size, (CGSize{Metrics::defaultWindowSize.width - 32, 44}));
        EXPECT_EQ(preview->frame.minX(), 16);
        EXPECT_TRUE(anyEffect(tree, *preview, [](const LayerEffects& e) {
            return e.transform && (*e.transform)[0] > 1;
        })) << "scaled up";
        EXPECT_TRUE(anyEffect(tree, *preview, [](const LayerEffects& e) { return e.shadow.has_value(); }));
        EXPECT_TRUE(anyEffect(tree, *preview, [](const LayerEffects& e) { return e.clip.has_value(); }));
        std::optional<CGRect> previewText;
        for (const LayoutNode* inside : tree.descendants(*preview))
            if (inside->text && inside->text->text == "Pressed")
                previewText = inside->frame;
        ASSERT_TRUE(previewText) << "the preview shows the pressed view";
        if (!atBottom) {
            EXPECT_EQ(*previewText, pressedText) << "over the view itself";
        }

        const LayoutNode& menu = driver.find("menu");
        EXPECT_EQ(menu.frame.width(), PopupMenu::width);
        EXPECT_NEAR(menu.frame.height(), 2 * Metrics::minimumRowHeight + Metrics::separatorThickness, 1);
        EXPECT_TRUE(menu.frame.maxY() < preview->frame.minY() || menu.frame.minY() > preview->frame.maxY())
            << "the menu leaves the preview uncovered";
        if (atBottom)
            EXPECT_LT(menu.frame.maxY(), preview->frame.minY());
        else
            EXPECT_GT(menu.frame.minY(), preview->frame.maxY());
        EXPECT_LE(menu.frame.maxY(), Metrics::defaultWindowSize.height - Metrics::homeIndicatorHeight);

        // A tap on the lifted view closes the menu.
        driver.tap(CGPoint{preview->frame.midX(), preview->frame.midY()});
        driver.expectNo("Rename");
        EXPECT_TRUE(driver.screen().withKind("BlurBehind").empty());
    }
}

TEST(PresentationContextMenuTests, RowsDrawRolesInBothSchemes) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(View(MenuScreen{makeLog()}), phone(scheme));
        driver.rightClick("Row");
        EXPECT_EQ(driver.find("Rename").foreground, UIColor::label().resolved(scheme));
        EXPECT_EQ(driver.find("Delete").foreground, UIColor::systemRed().resolved(scheme));
        EXPECT_EQ(roundedBackground(driver, "menu").fill, presentationPanelColor().resolved(scheme));
    }
}

} // namespace
