// The Home tab's row, empty state and network error, laid out and driven headless.
#include "app/AddWidgetButton.h"
#include "app/ChannelListRow.h"
#include "app/EmptyState.h"
#include "app/NetworkError.h"
#include "core/AppGroup.h"
#include "core/Colors.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/support/ProcessHome.h"

#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using namespace tallyfern;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

class HomeViewTest : public testing::Test {
protected:
    void SetUp() override {
        tftest::useAppBundle();
        AppGroup::defaults()->removeObject(StoreKeys::simplifyNumbersKey);
    }

    static RenderOptions options(ColorScheme scheme = ColorScheme::light, CGSize size = {393, 120}) {
        return RenderOptions{.size = size, .scale = 2, .colorScheme = scheme};
    }
    static YouTubeChannel channel(std::string profileImage = "https://127.0.0.1:9/avatar.jpg") {
        YouTubeChannel record;
        record.channelName = "Bramble Works";
        record.profileImage = std::move(profileImage);
        record.subCount = "1234567";
        record.channelId = "UC0123456789abcdefghijkl";
        return record;
    }
    static const LayoutNode& node(const LayoutTree& tree, const std::string& identifier) {
        const LayoutNode* found = tree.find(identifier);
        if (!found)
            throw std::runtime_error("no node " + identifier);
        return *found;
    }
    static const LayoutNode& textIn(const LayoutTree& tree, const std::string& identifier) {
        const LayoutNode& outer = node(tree, identifier);
        if (outer.text)
            return outer;
        for (const auto* inner : tree.descendants(outer))
            if (inner->text)
                return *inner;
        throw std::runtime_error("no text in " + identifier);
    }

    HeadlessHost host;
};

TEST_F(HomeViewTest, RowShowsASevenDigitCountGroupedOrCompactInBrandRed) {
    struct Case {
        bool simplifyNumbers;
        const char* shown;
    };
    for (const Case& c : {Case{false, "1,234,567"}, Case{true, "1.2M"}}) {
        SCOPED_TRACE(c.shown);
        AppGroup::defaults()->setBool(StoreKeys::simplifyNumbersKey, c.simplifyNumbers);
        LayoutTree tree = host.inspect(ChannelListRow{channel()}, options());
        const LayoutNode& count = textIn(tree, "subCount");
        EXPECT_EQ(count.text->text, c.shown);
        EXPECT_EQ(count.foreground, brandRed().resolved(ColorScheme::light));
        EXPECT_EQ(count.text->font.size, 23);
        EXPECT_EQ(count.text->font.weight, 700);

        const LayoutNode& name = textIn(tree, "channelName");
        EXPECT_EQ(name.text->font.size, 18);
        EXPECT_EQ(name.foreground, accentColor().resolved(ColorScheme::light));
        EXPECT_EQ(textIn(tree, "caption").text->text, "Total subscribers");
        // The text column starts 15 after the 70-point avatar.
        const LayoutNode& avatar = node(tree, "avatar");
        EXPECT_EQ(avatar.frame.size, (CGSize{70, 70}));
        EXPECT_NEAR(name.frame.minX() - avatar.frame.maxX(), 15, 0.01);
    }
}

TEST_F(HomeViewTest, RowAvatarWithoutAValidAddressKeepsItsSpinner) {
    for (const char* address : {"not an address", ""}) {
        SCOPED_TRACE(address);
        LayoutTree tree = host.inspect(ChannelListRow{channel(address)}, options());
        const LayoutNode& avatar = node(tree, "avatar");
        std::size_t spinners = 0;
        bool circle = false;
        for (const auto* inner : tree.descendants(avatar)) {
            spinners += inner->kind == "ProgressView";
            circle |= inner->attribute("clipShape") == "Circle";
        }
        EXPECT_EQ(spinners, 1u) << tree;
        EXPECT_TRUE(circle);
    }
}

TEST_F(HomeViewTest, EmptyStateGreysTheSampleAndTintsTheHintForTheScheme) {
    struct Case {
        ColorScheme scheme;
        const Color& hint;
    };
    for (const Case& c : {Case{ColorScheme::light, mutedGray()}, Case{ColorScheme::dark, mutedGrayLight()}}) {
        SCOPED_TRACE(c.scheme == ColorScheme::dark ? "dark" : "light");
        LayoutTree tree = host.inspect(EmptyState{[] {}}, options(c.scheme, {393, 600}));
        EXPECT_EQ(textIn(tree, "hint").foreground, c.hint.resolved(c.scheme));

        const LayoutNode& sample = node(tree, "sampleWidget");
        EXPECT_EQ(sample.frame.size, (CGSize{329, 155}));
        // Every text and image of the sample is a placeholder shape: no name, no figure shows.
        int texts = 0;
        for (const auto* inner : tree.descendants(sample))
            if (inner->text) {
                ++texts;
                EXPECT_EQ(inner->attribute("redacted"), "placeholder") << inner->text->text;
            }
        EXPECT_GT(texts, 0);
        EXPECT_EQ(node(tree, "filledLabel").frame.size, (CGSize{250 + 32, 15 + 32}));
    }
}

TEST_F(HomeViewTest, EachTapOfAButtonRunsItsHandlerOnce) {
    struct Case {
        const char* name;
        std::function<View(std::function<void()>)> make;
        const char* target;
    };
    const Case cases[] = {
        {"network error", [](auto action) { return View(NetworkError{action}); }, "Try Again"},
        {"empty state", [](auto action) { return View(EmptyState{action}); }, "Add a Channel"},
        {"add button", [](auto action) { return View(AddWidgetButton{action}); }, "addWidgetButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto taps = std::make_shared<int>(0);
        UIDriver driver(c.make([taps] { ++*taps; }), options(ColorScheme::light, {393, 600}));
        driver.tap(c.target);
        EXPECT_EQ(*taps, 1);
        driver.tap(c.target);
        EXPECT_EQ(*taps, 2);
    }
    UIDriver driver(NetworkError{[] {}}, options());
    driver.expect("Network error. Please try again.");
}

TEST_F(HomeViewTest, AddButtonIsAWhitePlusOnABrandRedDisc) {
    LayoutTree tree = host.inspect(AddWidgetButton{[] {}}, options());
    auto symbols = tree.withKind("Image");
    ASSERT_EQ(symbols.size(), 1u) << tree;
    EXPECT_EQ(symbols[0]->symbolName, "plus.circle.fill");
    EXPECT_EQ(symbols[0]->foreground, (RGBA{1, 1, 1, 1}));
    EXPECT_EQ(symbols[0]->secondary, brandRed().resolved(ColorScheme::light));
    EXPECT_EQ(symbols[0]->attribute("symbolRenderingMode"), "palette") << "else both layers draw white";
}

} // namespace
