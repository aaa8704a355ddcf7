/*
 * Checks review requesting through a screen whose button calls environment.requestReview, wrapped
 * by reviewRequesting. The ReviewPrompting mode decides what a request does. In dialog mode each
 * request raises reviewRequestCount and shows a dialog with a title, a message and five star
 * buttons. Not Now and Escape close the dialog without opening anything, a star opens the review
 * URL setting, and the dimmed overlay blocks a second request. In recorded mode requests are only
 * counted.
 */
#include "platform/app/ReviewRequest.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/shell/ShellTesting.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A screen that asks for a review, as the channel list does after an add.
struct AskingScreen {
    View body(const EnvironmentValues& environment) const {
        // The action is copied into the button's closure by value, so the button keeps it after
        // body returns.
        auto requestReview = environment.requestReview;
        return Button("Ask for a Review", [requestReview] { requestReview(); });
    }
};

View windowRoot(ReviewPrompting prompting) {
    // The screen is wrapped for review requests and then placed as the root of a key window.
    return keyWindowRoot(reviewRequesting(View(AskingScreen{}), prompting));
}

class ReviewRequestTest : public testing::Test {
protected:
    ReviewRequestTest() { tftest::useAppBundle(); }

    // For people to look at: the screens land in TALLYFERN_RENDER_DUMP when it is set.
    static void keep(UIDriver& driver, const std::string& name) {
        // Snapshots are written only when the variable is set, so normal runs leave no files.
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver.snapshot(std::filesystem::path(folder) / (name + ".png"));
    }

    tftest::TemporaryHome home;
    tftest::RecordingOpener opener;
};

TEST_F(ReviewRequestTest, TheDialogShowsTheAppAndNotNowClosesIt) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(windowRoot(ReviewPrompting::dialog), appScreenOptions(scheme));
        // The count carries over between requests and loop passes, so the check is relative to the
        // value before the tap.
        int before = reviewRequestCount();
        driver.tap("Ask for a Review");
        EXPECT_EQ(reviewRequestCount(), before + 1);
        driver.expect("Enjoying Tallyfern?");
        driver.expect(ReviewRequestController::message);
        for (const char* star : {"1 Star", "2 Stars", "3 Stars", "4 Stars", "5 Stars"})
            driver.expect(star);
        keep(driver, scheme == ColorScheme::light ? "review-request-light" : "review-request-dark");

        driver.tap("Not Now");
        driver.expectNo("Enjoying Tallyfern?");
        // Closing with Not Now opens no page.
        EXPECT_TRUE(opener.urls().empty());
    }
}

TEST_F(ReviewRequestTest, AStarOpensTheWriteReviewPageAndClosesTheDialog) {
    UIDriver driver(windowRoot(ReviewPrompting::dialog), appScreenOptions());
    driver.tap("Ask for a Review");
    driver.tap("4 Stars");
    EXPECT_EQ(opener.urls(), std::vector<std::string>{Bundle::main()->setting("TALLYFERN_REVIEW_URL")});
    driver.expectNo("Enjoying Tallyfern?");
    driver.expect("Ask for a Review");
}

TEST_F(ReviewRequestTest, EscapeClosesTheDialogAndASecondRequestShowsNoSecondDialog) {
    UIDriver driver(windowRoot(ReviewPrompting::dialog), appScreenOptions());
    driver.tap("Ask for a Review");
    // The dimmed screen takes the touch: the button below cannot ask again.
    driver.tap("Ask for a Review");
    auto texts = driver.texts();
    // Exactly one dialog title is on screen after both taps.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Enjoying Tallyfern?"), 1);
    driver.pressEscape();
    driver.expectNo("Enjoying Tallyfern?");
    EXPECT_TRUE(opener.urls().empty());
}

TEST_F(ReviewRequestTest, WithoutADisplayTheRequestIsOnlyRecorded) {
    UIDriver driver(windowRoot(ReviewPrompting::recorded), appScreenOptions());
    int before = reviewRequestCount();
    driver.tap("Ask for a Review");
    driver.tap("Ask for a Review");
    // Both requests are counted, and no dialog appears.
    EXPECT_EQ(reviewRequestCount(), before + 2);
    driver.expectNo("Enjoying Tallyfern?");
}

} // namespace
