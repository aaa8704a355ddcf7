// The FAQ screen through the headless driver, on its own and pushed from Settings.
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "core/YouTubeService.h"
#include "platform/ui/host/HeadlessHost.h"
#include "settings/FAQ.h"
#include "settings/SettingsView.h"
#include "tests/settings/SettingsTesting.h"

#include <memory>

using namespace platform;
using namespace tallyfern;

namespace {

const std::vector<std::string> questions = {
    "How do I add the widget to my homescreen?",
    "How do I add widget to my Lock Screen?",
    "I can't find my channel.",
    "How do I delete a channel?",
    "The channels aren't loading.",
    "How often does the subscriber count update?",
    "The widget is blank.",
    "How many channels can I add?",
    "Why doesn't it show the exact subscriber count?",
    "What does the reset button do?",
    "I have a feature idea I want to request.",
    "My question is not listed here.",
};

RenderOptions screen(ColorScheme scheme = ColorScheme::light, CGSize size = {393, 1400}) {
    return {.size = size, .scale = 1, .colorScheme = scheme, .safeAreaInsets = appScreenSafeAreaInsets};
}

class FAQTest : public tftest::SettingsTest {
protected:
    void open(RenderOptions options = screen()) {
        driver = std::make_unique<UIDriver>(View(NavigationStack(View(FAQ{}))), std::move(options));
        driver->finishAnimations();
    }
    std::vector<const LayoutNode*> nodes(const std::string& identifier) {
        std::vector<const LayoutNode*> found;
        for (const auto& node : driver->screen().nodes)
            if (node.identifier == identifier)
                found.push_back(&node);
        return found;
    }
    // The cell (and its parts) of question `index`, in screen order.
    const LayoutNode& part(const std::string& identifier, std::size_t index) {
        auto found = nodes(identifier);
        if (index >= found.size())
            throw DriverError("no " + identifier + " " + std::to_string(index));
        return *found[index];
    }
    const LayoutNode* answerOf(std::size_t index) {
        const auto& tree = driver->screen();
        for (const LayoutNode* inner : tree.descendants(part("faq.cell", index)))
            if (inner->identifier == "faq.answer")
                return textIn(tree, *inner);
        return nullptr;
    }
    static RGBA rgba(const Color& color, ColorScheme scheme) { return color.resolved(scheme); }

    std::unique_ptr<UIDriver> driver;
};

TEST_F(FAQTest, ShowsTheTwelveQuestionsInOrderEveryOneClosed) {
    open();
    std::vector<std::string> shown;
    for (const LayoutNode* question : nodes("faq.question"))
        shown.push_back(textIn(driver->screen(), *question)->text->text);
    EXPECT_EQ(shown, questions);
    EXPECT_TRUE(nodes("faq.answer").empty());
    driver->expect("Tallyfern FAQ");
}

TEST_F(FAQTest, OpeningRecordsTheQuestionClosingRecordsNothing) {
    open();
    markEvents();
    const std::string question = questions[3];
    struct Step {
        bool open;
        std::size_t taps; // "faq_cell.tapped" so far
    };
    for (Step step : {Step{true, 1}, Step{false, 1}, Step{true, 2}}) {
        SCOPED_TRACE(step.open ? "opening" : "closing");
        driver->tap(question);
        driver->finishAnimations();
        auto taps = newEvents("faq_cell.tapped");
        ASSERT_EQ(taps.size(), step.taps);
        ASSERT_EQ(taps.back().properties.size(), 1u);
        EXPECT_EQ(taps.back().properties[0].first, "question");
        EXPECT_EQ(taps.back().properties[0].second, AnalyticsValue(question));

        const LayoutNode* answer = answerOf(3);
        EXPECT_EQ(answer != nullptr, step.open);
        if (answer) {
            EXPECT_EQ(answer->text->text, "Swipe left on the channel in the channel list and tap Delete.");
        }
        EXPECT_EQ(textIn(driver->screen(), part("faq.question", 3))->foreground,
                  rgba(step.open ? brandRed() : Color::primary(), ColorScheme::light));
        // The others stay closed.
        EXPECT_EQ(nodes("faq.answer").size(), step.open ? 1u : 0u);
    }
}

TEST_F(FAQTest, TheChevronTurnsAQuarterClockwiseWhileOpen) {
    open();
    EXPECT_EQ(part("faq.chevron", 0).attribute("rotation"), "0");
    driver->tap(questions[0]);
    driver->finishAnimations();
    EXPECT_EQ(part("faq.chevron", 0).attribute("rotation"), "90");
    EXPECT_EQ(part("faq.chevron", 1).attribute("rotation"), "0");
    driver->tap(questions[0]);
    driver->finishAnimations();
    EXPECT_EQ(part("faq.chevron", 0).attribute("rotation"), "0");
}

TEST_F(FAQTest, ColoursFollowTheScheme) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        open(screen(scheme));
        driver->tap(questions[7]);
        driver->finishAnimations();
        const LayoutNode* answer = answerOf(7);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->foreground, rgba(dark ? mutedGrayLight() : mutedGray(), scheme));
        EXPECT_EQ(answer->text->font.size, 16);
        const LayoutNode* backdrop = driver->screen().find("faq.backdrop");
        EXPECT_EQ(backdrop != nullptr, !dark);
        if (backdrop) {
            const LayoutNode* color = colorIn(driver->screen(), *backdrop);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->fill, rgba(UIColor::systemGray6(), scheme));
            EXPECT_EQ(color->frame.width(), 393);
            EXPECT_EQ(color->frame.maxY(), 1400) << "under the home indicator too";
        }
        // The cell's background: the first fill drawn inside it.
        const LayoutNode* cellFill = colorIn(driver->screen(), part("faq.cell", 7));
        ASSERT_NE(cellFill, nullptr);
        EXPECT_EQ(cellFill->fill, rgba(dark ? Color(UIColor::systemGray6()) : Color::white(), scheme));
        driver.reset();
    }
}

TEST_F(FAQTest, OnAWideScreenTheListIsAtMost850PointsAndCentred) {
    open(screen(ColorScheme::light, {1366, 1024}));
    CGRect list = part("faq.list", 0).frame;
    EXPECT_LE(list.size.width, 850);
    EXPECT_DOUBLE_EQ(list.midX(), 683);
    // The rows sit 20 points in from the list's sides.
    CGRect cell = part("faq.cell", 0).frame;
    EXPECT_DOUBLE_EQ(cell.minX(), list.minX() + 20);
    EXPECT_DOUBLE_EQ(cell.maxX(), list.maxX() - 20);
}

TEST_F(FAQTest, EachPushFromSettingsRecordsOneView) {
    auto model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                             std::make_shared<ChannelStorageService>());
    driver = std::make_unique<UIDriver>(View(SettingsView{model}), screen());
    driver->finishAnimations();
    EXPECT_TRUE(newEvents("faq_screen.viewed").empty());
    for (std::size_t push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        driver->tap("FAQ");
        driver->finishAnimations();
        driver->expect("Tallyfern FAQ");
        EXPECT_EQ(newEvents("faq_screen.viewed").size(), push);
        // Opening a row is no new view of the screen.
        driver->tap(questions[0]);
        driver->finishAnimations();
        EXPECT_EQ(newEvents("faq_screen.viewed").size(), push);
        driver->tap("Back");
        driver->finishAnimations();
        driver->expect("Update Frequency");
    }
    // Coming back shows every row closed again.
    driver->tap("FAQ");
    driver->finishAnimations();
    EXPECT_TRUE(nodes("faq.answer").empty());
}

TEST_F(FAQTest, RendersWithOneRowOpenLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const char* name = scheme == ColorScheme::light ? "faq-light.png" : "faq-dark.png";
        open(appScreenOptions(scheme, "faq"));
        driver->tap(questions[0]);
        driver->finishAnimations();
        driver->snapshot(outputFolder() / name);
        EXPECT_GT(std::filesystem::file_size(outputFolder() / name), 0u);
        driver.reset();
    }
}

} // namespace
