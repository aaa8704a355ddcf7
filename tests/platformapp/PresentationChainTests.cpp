#include "platform/app/UIAlertController.h"
#include "platform/app/UIApplication.h"
#include "platform/app/UIWindow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::shared_ptr<UIWindow> keyWindowOfFirstScene() {
    auto scenes = UIApplication::shared().connectedScenes();
    if (scenes.empty())
        return nullptr;
    for (const auto& window : dynamic_cast<UIWindowScene&>(*scenes.front()).windows)
        if (window->isKeyWindow)
            return window;
    return nullptr;
}

std::vector<std::string> chainKinds() {
    std::vector<std::string> kinds;
    if (auto window = keyWindowOfFirstScene())
        for (const auto& controller : window->presentationChain())
            kinds.push_back(controller->kind());
    return kinds;
}

// A screen with a sheet, and an alert inside the sheet, both opened by buttons.
struct Screen {
    View body(ViewContext& context) const {
        auto sheet = context.state("sheet", false);
        return VStack({
                          Text("Home"),
                          Button("Open Sheet", [sheet] { sheet.set(true); }),
                      })
            .sheet(sheet.binding(), [] { return View(SheetContent{}); });
    }
    struct SheetContent {
        View body(ViewContext& context) const {
            auto alert = context.state("alert", false);
            return Button("Open Alert", [alert] { alert.set(true); })
                .alert("Tree Alert", alert.binding(), {{"Close Tree Alert"}});
        }
    };
};

TEST(PresentationChainTest, TheTopMostControllerFollowsTheTreesPresentationsAndCodes) {
    {
        UIDriver driver(keyWindowRoot(Screen{}));
        EXPECT_EQ(chainKinds(), std::vector<std::string>{"HostingController"});

        driver.tap("Open Sheet");
        driver.finishAnimations();
        EXPECT_EQ(chainKinds(), (std::vector<std::string>{"HostingController", "Sheet"}));

        // Presented from the top-most controller, the alert shows over the sheet.
        auto alert = std::make_shared<UIAlertController>("Code Alert", "Over the sheet");
        bool handled = false;
        alert->addAction({"Done", UIAlertAction::Style::default_, [&](const auto&) { handled = true; }});
        keyWindowOfFirstScene()->presentationChain().back()->present(alert, true);
        driver.finishAnimations();
        EXPECT_EQ(chainKinds(),
                  (std::vector<std::string>{"HostingController", "Sheet", "UIAlertController"}));
        driver.expect("Over the sheet");
        // The sheet beneath takes no touches while the alert shows.
        driver.tap("Open Alert");
        driver.finishAnimations();
        driver.expectNo("Tree Alert");
        driver.expect("Code Alert");

        // A presentation in the tree joins the chain beneath what code presented.
        driver.tap("Done");
        driver.finishAnimations();
        EXPECT_TRUE(handled);
        driver.expectNo("Code Alert");
        driver.tap("Open Alert");
        driver.finishAnimations();
        EXPECT_EQ(chainKinds(), (std::vector<std::string>{"HostingController", "Sheet", "Alert"}));

        // A controller that already presents one presents no second.
        auto first = std::make_shared<UIAlertController>("First", std::nullopt);
        auto second = std::make_shared<UIAlertController>("Second", std::nullopt);
        auto top = keyWindowOfFirstScene()->presentationChain().back();
        top->present(first, true);
        top->present(second, true);
        driver.finishAnimations();
        EXPECT_EQ(chainKinds().size(), 4u);
        EXPECT_EQ(keyWindowOfFirstScene()->presentationChain().back(), first);
    }
    // The scene leaves with its root's view.
    EXPECT_TRUE(UIApplication::shared().connectedScenes().empty());
}

} // namespace
