#include "platform/foundation/URLOpener.h"
#include "tests/support/TemporaryHome.h"
#include "tests/widgetkit/WidgetKitTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class URLOpenerTest : public testing::Test {
protected:
    void SetUp() override { setenv(URLOpener::overrideVariable, opener.c_str(), 1); }
    void TearDown() override { unsetenv(URLOpener::overrideVariable); }

    tftest::TemporaryHome home;
    std::filesystem::path record = home.path() / "opened.txt";
    std::filesystem::path opener = tftest::writeRecordingProgram(home.path(), record);
};

TEST_F(URLOpenerTest, OpensOnlySchemesTheSystemOpens) {
    URLOpener urlOpener({"shelves"});
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/a", true}, {"http://example.com/", true}, {"SHELVES://oak", true},
        {"file:///etc/passwd", false},   {"javascript://alert", false}, {"data://text", false},
        {"unheard-of://thing", false},
    };
    std::vector<std::string> expected;
    for (const auto& [text, opens] : cases) {
        SCOPED_TRACE(text);
        auto url = URL::string(text);
        ASSERT_TRUE(url);
        EXPECT_EQ(urlOpener.canOpen(*url), opens);
        EXPECT_EQ(urlOpener.open(*url), opens);
        if (opens)
            expected.push_back(url->absoluteString());
    }
    EXPECT_EQ(tftest::recordedLines(record), expected);
}

TEST_F(URLOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    auto url = URL::string("https://example.com/?q=a;b&c=$HOME|x");
    ASSERT_TRUE(url);
    EXPECT_TRUE(URLOpener().open(*url));
    EXPECT_EQ(tftest::recordedLines(record), std::vector<std::string>{url->absoluteString()});
}

TEST_F(URLOpenerTest, AnOpenerThatFailsOrIsMissingIsReported) {
    setenv(URLOpener::overrideVariable, "/nonexistent/opener", 1);
    EXPECT_FALSE(URLOpener().open(*URL::string("https://example.com/")));
    setenv(URLOpener::overrideVariable, "false", 1);
    EXPECT_FALSE(URLOpener().open(*URL::string("https://example.com/")));
}

} // namespace
