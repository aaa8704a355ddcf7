#include "platform/app/MFMailComposeViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/MainQueue.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct RecordingDelegate : MFMailComposeViewControllerDelegate {
    std::vector<MFMailComposeResult> results;
    void mailComposeControllerDidFinishWith(MFMailComposeViewController& controller,
                                            MFMailComposeResult result,
                                            const std::optional<std::string>&) override {
        results.push_back(result);
        controller.dismiss(true);
    }
};

std::shared_ptr<UIWindow> keyWindow() {
    auto window = std::make_shared<UIWindow>();
    window->isKeyWindow = true;
    window->setRootViewController(std::make_shared<UIViewController>("Root"));
    return window;
}

TEST(MailComposerTest, CanSendMailNeedsTheMailProgramAndAMailtoHandler) {
    struct Row {
        bool program;
        std::string handler;
        bool expected;
    };
    tftest::TemporaryHome home;
    int index = 0;
    for (const auto& row : std::vector<Row>{
             {true, "thunderbird.desktop", true}, {true, "", false}, {false, "thunderbird.desktop", false}}) {
        SCOPED_TRACE(index);
        tftest::FakePrograms programs(home.path() / ("bin" + std::to_string(index++)));
        if (row.program)
            programs.recording("xdg-email");
        programs.mimeHandler(row.handler);
        EXPECT_EQ(MFMailComposeViewController::canSendMail(), row.expected);
    }
}

TEST(MailComposerTest, PresentingRunsTheMailProgramAndReportsSentWhenItEnds) {
    tftest::TemporaryHome home;
    tftest::FakePrograms programs(home.path() / "bin");
    programs.recording("xdg-email");
    auto window = keyWindow();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setSubject("Tallyfern Channel Help; $(id) & more");
    composer->setToRecipients({"help@tallyfern.example", "--option"});
    composer->mailComposeDelegate = delegate;

    window->rootViewController()->present(composer, true);
    EXPECT_EQ(window->presentationChain().back(), composer);
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return !delegate->results.empty(); }));

    EXPECT_EQ(programs.arguments("xdg-email"),
              (std::vector<std::string>{"--subject", "Tallyfern Channel Help; $(id) & more",
                                        "help@tallyfern.example"}));
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResult::sent});
    EXPECT_EQ(window->presentationChain().size(), 1u);
}

TEST(MailComposerTest, AFailingMailProgramStillReportsSent) {
    tftest::TemporaryHome home;
    tftest::FakePrograms programs(home.path() / "bin");
    programs.write("xdg-email", "exit 3");
    auto window = keyWindow();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->mailComposeDelegate = delegate;
    window->rootViewController()->present(composer, true);
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return !delegate->results.empty(); }));
    EXPECT_EQ(delegate->results, std::vector<MFMailComposeResult>{MFMailComposeResult::sent});
}

} // namespace
