// The board's list view, driven headless against the sample API's board.
#include "platform/app/FeatureBoard.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/ProcessHome.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    return RenderOptions{.size = {393, 852},
                         .scale = 2,
                         .colorScheme = scheme,
                         .safeAreaInsets = appScreenSafeAreaInsets,
                         .label = "board"};
}

// The app's set-up of the board: everything optional hidden, votes may be taken back.
FeatureBoardConfiguration appConfiguration() {
    FeatureBoardConfiguration configuration;
    configuration.showStatusBadge = false;
    configuration.showCommentSection = false;
    configuration.emailField = FeatureBoardConfiguration::EmailField::off;
    configuration.addButtonBottomPadding = FeatureBoardConfiguration::Padding::large;
    configuration.showSegmentedControl = false;
    configuration.allowUndoVote = true;
    return configuration;
}

FeatureBoardTheme appTheme() {
    FeatureBoardTheme theme;
    theme.primaryColor = UIColor(236 / 255.0, 51 / 255.0, 35 / 255.0, 1);
    theme.secondaryColor = UIColor::dynamic({1, 1, 1, 1}, {28 / 255.0, 28 / 255.0, 30 / 255.0, 1});
    theme.tertiaryColor = UIColor::dynamic({242 / 255.0, 242 / 255.0, 247 / 255.0, 1}, {0, 0, 0, 1});
    return theme;
}

class FeatureBoardViewTest : public testing::Test {
protected:
    void SetUp() override {
        tftest::useAppBundle();
        board.configure(tftest::boardKey);
        board.setConfiguration(appConfiguration());
        board.setTheme(appTheme());
    }

    // The service answers on the pool; the driver's settle only runs the main queue.
    static bool waitUntil(UIDriver& driver, const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            driver.settle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool waitForList(UIDriver& driver) {
        return waitUntil(driver, [&] { return board.phase() == FeatureBoardPhase::loaded; });
    }
    static std::string votesOf(UIDriver& driver, const FeatureRequest& request) {
        for (const auto& node : driver.screen().nodes)
            if (node.identifier == "vote " + request.id)
                return node.accessibilityLabel;
        return "";
    }

    tftest::SampleBoard service;
    FeatureBoard board;
};

TEST_F(FeatureBoardViewTest, TheListShowsEveryRequestAsACardMostVotedFirst) {
    service.api.control("latency_ms=1000");
    board.reload();
    ASSERT_EQ(board.phase(), FeatureBoardPhase::loading);
    auto loading = HeadlessHost().inspect(board.listView(), phone());
    EXPECT_EQ(loading.withKind("ProgressView").size(), 1u);
    EXPECT_EQ(loading.find("vote req-1"), nullptr);

    UIDriver driver(board.listView(), phone());
    ASSERT_TRUE(waitForList(driver));
    driver.expect("Wishlist");
    auto requests = board.requests();
    ASSERT_GE(requests.size(), 6u);
    driver.expect(requests[0].title);
    driver.expect(requests[0].description);
    driver.expect(std::to_string(requests[0].votes));
    CGFloat first = driver.find(requests[0].title).frame.origin.y;
    CGFloat second = driver.find(requests[1].title).frame.origin.y;
    EXPECT_LT(first, second);
    driver.expect("Add a Request");
    driver.expectNo("Open");
    driver.expectNo("Comments");
    driver.expectNo("My Votes");
}

TEST_F(FeatureBoardViewTest, AVoteRaisesTheCountAndATapTakesItBackOnlyWhenAllowed) {
    UIDriver driver(board.listView(), phone());
    ASSERT_TRUE(waitForList(driver));
    auto request = board.requests()[1];

    driver.tap("vote " + request.id);
    ASSERT_TRUE(waitUntil(driver, [&] { return votesOf(driver, request) != "Vote"; }));
    EXPECT_EQ(votesOf(driver, request), "Voted, " + std::to_string(request.votes + 1));

    driver.tap("vote " + request.id);
    ASSERT_TRUE(waitUntil(driver, [&] { return votesOf(driver, request) == "Vote"; }));
    driver.expect(std::to_string(request.votes));

    auto configuration = appConfiguration();
    configuration.allowUndoVote = false;
    board.setConfiguration(configuration);
    driver.tap("vote " + request.id);
    ASSERT_TRUE(waitUntil(driver, [&] { return votesOf(driver, request) != "Vote"; }));
    driver.tap("vote " + request.id);
    driver.settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    driver.settle();
    EXPECT_EQ(votesOf(driver, request), "Voted, " + std::to_string(request.votes + 1));
    EXPECT_EQ(service.api.count("board"), 4) << "one list and two votes; the refused take-back sends nothing";
}

TEST_F(FeatureBoardViewTest, TheFormRefusesAnEmptyTitleAndAddsARequest) {
    // Tall enough that the new request, last with its one vote, is on screen.
    auto options = phone();
    options.size.height = 1600;
    UIDriver driver(board.listView(), options);
    ASSERT_TRUE(waitForList(driver));
    auto before = board.requests().size();
    driver.tap("Add a Request");
    driver.expect("New Request");
    driver.expectNo("E-mail");

    driver.tap("Submit");
    driver.settle();
    driver.expect("New Request");
    EXPECT_EQ(service.api.count("board"), 1) << "an empty title is never sent";

    driver.tap("Title");
    driver.type("Channel comparison widget");
    driver.tap("Description");
    driver.type("Two channels side by side.");
    driver.tap("Submit");
    ASSERT_TRUE(waitUntil(driver, [&] { return board.requests().size() == before + 1; }));
    driver.finishAnimations();
    driver.expectNo("New Request");
    driver.expect("Channel comparison widget");
}

TEST_F(FeatureBoardViewTest, AMissingKeyShowsTheErrorWithARetry) {
    board.configure("");
    UIDriver driver(board.listView(), phone());
    ASSERT_TRUE(waitUntil(driver, [&] { return board.phase() == FeatureBoardPhase::failed; }));
    driver.expect("Network error. Please try again.");
    driver.expect("Try Again");
    EXPECT_EQ(service.api.count("board"), 0);
}

TEST_F(FeatureBoardViewTest, ANetworkErrorShowsTryAgainWhichThenLoads) {
    service.api.control("fault=reset&only=board");
    UIDriver driver(board.listView(), phone());
    ASSERT_TRUE(waitUntil(driver, [&] { return board.phase() == FeatureBoardPhase::failed; }));
    driver.expect("Try Again");
    driver.expectNo("Add a Request");

    service.api.control("fault=none");
    driver.tap("Try Again");
    ASSERT_TRUE(waitForList(driver));
    driver.expectNo("Try Again");
    driver.expect(board.requests()[0].title);
}

TEST_F(FeatureBoardViewTest, TheOptionsShowTheBadgeCommentsSegmentsAndARequiredEmail) {
    auto configuration = appConfiguration();
    configuration.showStatusBadge = true;
    configuration.showCommentSection = true;
    configuration.showSegmentedControl = true;
    configuration.emailField = FeatureBoardConfiguration::EmailField::required;
    board.setConfiguration(configuration);
    UIDriver driver(board.listView(), phone());
    ASSERT_TRUE(waitForList(driver));
    driver.expect("Open");
    driver.expect("Comments");
    driver.expect("My Votes");
    driver.tap("My Votes");
    driver.expect("No requests yet. Be the first to add one.");
    driver.tap("All");

    driver.tap("Add a Request");
    driver.tap("Title");
    driver.type("Needs an address");
    driver.tap("Submit");
    driver.settle();
    EXPECT_EQ(service.api.count("board"), 1) << "a required address is missing";
    driver.tap("E-mail");
    driver.type("me@example.com");
    driver.tap("Submit");
    ASSERT_TRUE(waitUntil(driver, [&] { return service.api.count("board") == 2; }));
}

TEST_F(FeatureBoardViewTest, TheUsersNameGoesToTheServiceUnderTheInstallsId) {
    auto id = board.userId();
    EXPECT_EQ(FeatureBoard().userId(), id) << "kept in the defaults";
    board.setUserName("Bramble Works");
    EXPECT_EQ(board.userName(), "Bramble Works");
    ASSERT_TRUE(service.api.waitFor("board"));
    auto sent = service.api.requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["method"], "PUT");
    EXPECT_EQ(sent.back()["target"], "/board/v1/users/" + id);
}

TEST_F(FeatureBoardViewTest, TheListFormAndFailureRenderInLightAndDark) {
    auto folder = std::filesystem::path(
        std::getenv("TALLYFERN_RENDER_DUMP") ? std::getenv("TALLYFERN_RENDER_DUMP") : testing::TempDir());
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::string name = scheme == ColorScheme::light ? "light" : "dark";
        UIDriver driver(board.listView(), phone(scheme));
        ASSERT_TRUE(waitForList(driver));
        driver.snapshot(folder / ("board-" + name + ".png"));
        EXPECT_GT(std::filesystem::file_size(folder / ("board-" + name + ".png")), 10'000u);
        driver.tap("Add a Request");
        driver.finishAnimations();
        driver.snapshot(folder / ("board-form-" + name + ".png"));
    }
    board.configure("");
    board.reload();
    UIDriver driver(board.listView(), phone(ColorScheme::dark));
    ASSERT_TRUE(waitUntil(driver, [&] { return board.phase() == FeatureBoardPhase::failed; }));
    driver.snapshot(folder / "board-failed-dark.png");
}

} // namespace
