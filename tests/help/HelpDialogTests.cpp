#include "app/ChannelHelpDialog.h"
#include "app/HelpButton.h"
#include "app/HelpSettings.h"
#include "app/SubmitButton.h"
#include "platform/app/UIApplication.h"
#include "platform/app/UIWindow.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/help/Recorders.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;
using tallyfern::HelpButton;
using tallyfern::SubmitButton;

namespace {

// The search sheet in small: a text field and the two buttons, in a sheet over the app's root, so
// that the browser opens over a presented sheet as it does in the app. "Submit" opens "Channel not
// found" as a search that finds nothing would.
struct SearchBar {
    View body(ViewContext& context) const {
        auto query = context.state("query", std::string());
        auto notFound = context.state("notFound", false);
        auto loading = context.state("loading", false);
        return HStack({
            TextField("Channel name or ID", query.binding()),
            HelpButton{},
            SubmitButton{notFound.binding(), loading.binding(), [notFound] { notFound.set(true); },
                         tallyfern::channelIdFinderPage()},
        });
    }
};

struct SheetHost {
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        return keyWindowRoot(Text("Home").sheet(shown.binding(), [] { return View(SearchBar{}); }));
    }
};

std::vector<std::string> chainKinds() {
    auto scenes = UIApplication::shared().connectedScenes();
    std::vector<std::string> kinds;
    if (scenes.empty())
        return kinds;
    for (const auto& controller :
         dynamic_cast<UIWindowScene&>(*scenes.front()).windows.front()->presentationChain())
        kinds.push_back(controller->kind());
    return kinds;
}

class HelpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        tftest::useAppBundle();
        recorders.log->canSendMail = true;
    }

    // Opens the dialog of `button` ("help" or "submit").
    void openDialog(UIDriver& driver, const std::string& button) {
        if (button == "help")
            driver.tap("HelpButton");
        else
            driver.tap("Submit");
        driver.finishAnimations();
    }

    tftest::TemporaryHome home;
    tftest::RecordingServices recorders;
};

const std::vector<std::pair<std::string, std::string>> dialogs = {
    {"help", "Can't find your channel?"},
    {"submit", "Channel not found"},
};

TEST_F(HelpDialogTest, BothDialogsShareTheMessageAndActions) {
    for (const auto& [button, title] : dialogs) {
        SCOPED_TRACE(button);
        UIDriver driver(SheetHost{});
        openDialog(driver, button);
        driver.expect(title);
        driver.expect(tallyfern::channelHelpMessage);
        driver.expect("Find My ID");
        driver.expect("Contact");
        driver.expect("Cancel");
    }
}

TEST_F(HelpDialogTest, ContactSendsOneEventAndOneMailAFifthOfASecondAfterTheDialogClosed) {
    for (const auto& [button, title] : dialogs) {
        SCOPED_TRACE(button);
        recorders.log->mails.clear();
        auto eventsBefore = tftest::recordedEvents("contact_button.tapped");
        UIDriver driver(SheetHost{});
        openDialog(driver, button);
        driver.tap("Contact");
        EXPECT_EQ(tftest::recordedEvents("contact_button.tapped"), eventsBefore + 1);

        driver.advance(0.19);
        EXPECT_TRUE(recorders.log->mails.empty());
        // A hair over: the clock counts seconds since 1970, so frame-sized steps round by about 1e-7.
        driver.advance(0.01 + 1e-5);
        ASSERT_EQ(recorders.log->mails.size(), 1u);
        EXPECT_EQ(recorders.log->mails[0].subject, "Tallyfern Channel Help");
        EXPECT_EQ(recorders.log->mails[0].recipients,
                  std::vector<std::string>{tallyfern::supportEmailAddress()});
        driver.advance(5);
        driver.expectNo(title);
        EXPECT_EQ(recorders.log->mails.size(), 1u);
        EXPECT_EQ(tftest::recordedEvents("contact_button.tapped"), eventsBefore + 1);
    }
}

TEST_F(HelpDialogTest, ClosingWithoutAChoiceDoesNothing) {
    for (const auto& [button, title] : dialogs) {
        SCOPED_TRACE(button);
        UIDriver driver(SheetHost{});
        openDialog(driver, button);
        driver.tap("Cancel");
        driver.advance(2);
        driver.expectNo(title);
        driver.expectNo("SafariView");
        EXPECT_EQ(tftest::recordedEvents("contact_button.tapped"), 0u);
        EXPECT_TRUE(recorders.log->mails.empty());
        EXPECT_TRUE(recorders.log->opened.empty());
    }
}

TEST_F(HelpDialogTest, FindMyIDOpensTheBrowserSheetOverTheSearchSheetAndLeavesItAsItWas) {
    for (const auto& [button, title] : dialogs) {
        SCOPED_TRACE(button);
        recorders.log->opened.clear();
        UIDriver driver(SheetHost{});
        driver.tap("Channel name or ID");
        driver.type("MrBeast");
        openDialog(driver, button);
        driver.tap("Find My ID");
        driver.finishAnimations();

        driver.expect("SafariView");
        driver.expect("Open in Browser");
        EXPECT_EQ(chainKinds(), (std::vector<std::string>{"HostingController", "Sheet", "Sheet"}));
        // Presenting the browser opens the page in the user's browser, once.
        EXPECT_EQ(recorders.log->opened,
                  std::vector<std::string>{tallyfern::channelIdFinderPage().absoluteString()});

        driver.tap("Done");
        driver.finishAnimations();
        driver.expectNo("SafariView");
        driver.expect("MrBeast");
        EXPECT_EQ(chainKinds(), (std::vector<std::string>{"HostingController", "Sheet"}));
        EXPECT_EQ(recorders.log->opened.size(), 1u);
        EXPECT_TRUE(recorders.log->mails.empty());
    }
}

} // namespace

namespace {

struct LoadingSubmit {
    bool loading;
    std::shared_ptr<int> taps;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        auto taps = this->taps;
        return SubmitButton{shown.binding(), Binding<bool>::constant(loading), [taps] { ++*taps; },
                            tallyfern::channelIdFinderPage()};
    }
};

const LayoutNode& nodeOfKind(const LayoutTree& tree, std::string_view kind) {
    for (const auto& node : tree.nodes)
        if (node.kind.find(kind) != std::string::npos)
            return node;
    throw std::runtime_error("no " + std::string(kind));
}

TEST(SubmitButtonTest, WhileLoadingASpinnerTakesTheTextsPlaceAndTheButtonKeepsItsWidthAndTaps) {
    tftest::useAppBundle();
    std::optional<CGRect> idleFrame;
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        auto taps = std::make_shared<int>(0);
        UIDriver driver(LoadingSubmit{loading, taps});
        const auto& tree = driver.screen();
        const auto& button = nodeOfKind(tree, "Button");
        bool spinner = std::any_of(tree.nodes.begin(), tree.nodes.end(), [](const LayoutNode& node) {
            return node.kind.find("Progress") != std::string::npos;
        });
        EXPECT_EQ(spinner, loading);
        auto text = std::find_if(tree.nodes.begin(), tree.nodes.end(), [](const LayoutNode& node) {
            return node.text && node.text->text == "Submit";
        });
        ASSERT_NE(text, tree.nodes.end());
        EXPECT_EQ(text->opacity, loading ? 0 : 1);
        // The hidden text keeps the width; the height is the taller of the text and the 20-point
        // spinner, as in any stack of the two.
        if (!idleFrame)
            idleFrame = button.frame;
        EXPECT_EQ(button.frame.width(), idleFrame->width());
        EXPECT_EQ(button.frame.height(),
                  loading ? std::max<CGFloat>(idleFrame->height(), 20) : idleFrame->height());

        driver.tap(driver.touchPoint(button));
        EXPECT_EQ(*taps, 1);
    }
}

} // namespace
