#include "app/EmailHelper.h"
#include "platform/app/UIWindow.h"
#include "platform/ui/Text.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/help/Recorders.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;
using tallyfern::EmailHelper;

namespace {

const std::string recipient = "help@tallyfern.example";
const std::string encodedQuery = "to=help@tallyfern.example&subject=Tallyfern%20Channel%20Help";

class EmailHelperTest : public ::testing::Test {
protected:
    void SetUp() override { tftest::useAppBundle(); }

    tftest::TemporaryHome home;
    tftest::RecordingServices recorders;
};

struct Route {
    const char* name;
    bool canSendMail;
    std::set<std::string> openable;
    std::string opened; // empty: nothing opened
};

TEST_F(EmailHelperTest, TriesTheComposerThenEachMailAppThenMailtoThenTheAlert) {
    const std::vector<Route> routes = {
        {"composer", true, {"googlegmail", "mailto"}, ""},
        {"gmail",
         false,
         {"googlegmail", "ms-outlook", "ymail", "mailto"},
         "googlegmail://co?" + encodedQuery},
        {"outlook before yahoo",
         false,
         {"ms-outlook", "ymail", "mailto"},
         "ms-outlook://compose?" + encodedQuery},
        {"yahoo", false, {"ymail"}, "ymail://mail/compose?" + encodedQuery},
        {"mailto", false, {"mailto"}, "mailto:" + recipient + "?subject=Tallyfern%20Channel%20Help"},
        {"alert", false, {}, ""},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        *recorders.log = {route.openable, route.canSendMail, {}, {}};
        auto failuresBefore = tftest::recordedEvents("send_email.failure");
        UIDriver driver(keyWindowRoot(Text("Home")));

        EmailHelper::shared().sendEmail("Tallyfern Channel Help", recipient);
        driver.finishAnimations();

        bool composes = route.canSendMail;
        bool alerts = !composes && route.opened.empty();
        ASSERT_EQ(recorders.log->mails.size(), composes ? 1u : 0u);
        if (composes) {
            EXPECT_EQ(recorders.log->mails[0].subject, "Tallyfern Channel Help");
            EXPECT_EQ(recorders.log->mails[0].recipients, std::vector<std::string>{recipient});
            // The composer reported and its delegate closed it.
            EXPECT_EQ(EmailHelper::shared().topMostViewController()->kind(), "HostingController");
        }
        EXPECT_EQ(recorders.log->opened,
                  route.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{route.opened});
        EXPECT_EQ(driver.shows("Cannot open mail"), alerts);
        EXPECT_EQ(tftest::recordedEvents("send_email.failure"), failuresBefore + (alerts ? 1 : 0));
        if (alerts) {
            driver.expect("Please install a mail app to continue");
            EXPECT_EQ(EmailHelper::shared().topMostViewController()->kind(), "UIAlertController");
            driver.tap("OK");
            driver.finishAnimations();
            driver.expectNo("Cannot open mail");
            EXPECT_EQ(EmailHelper::shared().topMostViewController()->kind(), "HostingController");
        }
    }
}

TEST_F(EmailHelperTest, WithoutAKeyWindowNothingHappens) {
    *recorders.log = {{}, true, {}, {}};
    EmailHelper::shared().sendEmail("Tallyfern Channel Help", recipient);
    recorders.log->canSendMail = false;
    EmailHelper::shared().sendEmail("Tallyfern Channel Help", recipient);
    MainQueue::main().runUntilIdle();
    EXPECT_FALSE(EmailHelper::shared().topMostViewController());
    EXPECT_TRUE(recorders.log->mails.empty());
    EXPECT_TRUE(recorders.log->opened.empty());
    EXPECT_EQ(tftest::recordedEvents("send_email.failure"), 0u);
}

TEST_F(EmailHelperTest, MailAppURLFallsBackToMailtoWithoutAskingWhetherItOpens) {
    *recorders.log = {{}, false, {}, {}};
    auto url = EmailHelper::shared().mailAppURL(recipient, "A%20B");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "mailto:" + recipient + "?subject=A%20B");
}

} // namespace
