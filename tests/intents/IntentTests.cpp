#include "platform/intents/AppIntent.h"
#include "platform/intents/IntentButton.h"
#include "tests/widgetkit/ShelfBundle.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct CountingIntent : AppIntent {
    std::shared_ptr<int> performed = std::make_shared<int>(0);
    std::string title() const override { return "Count"; }
    IntentResult perform() const override {
        ++*performed;
        return {};
    }
};

TEST(IntentTests, AButtonActionPerformsItsIntentEachTimeItRuns) {
    CountingIntent intent;
    auto action = intentButtonAction(intent, "CountingIntent()");
    EXPECT_EQ(action.description, "CountingIntent()");
    EXPECT_EQ(*intent.performed, 0);
    action.perform();
    action.perform();
    EXPECT_EQ(*intent.performed, 2);
}

TEST(IntentTests, AConfigurationIntentDoesNothingAndReplacesNoneUnlessItSaysSo) {
    tftest::ChooseShelfIntent intent;
    intent.perform();
    EXPECT_EQ(intent.intentClassName(), std::nullopt);
    EXPECT_EQ(intent.title(), "Choose Shelf");
    EXPECT_FALSE(intent.shelf);

    ParameterSummary summary{"View ", intent.shelf.title};
    EXPECT_EQ(summary.text(std::nullopt), "View Shelf");
    EXPECT_EQ(summary.text("Oak shelf"), "View Oak shelf");
}

// The host builds the configuration intent from a saved identifier through the entity's query.
TEST(IntentTests, ASavedIdentifierReachesTheProviderAsTheEntityItsQueryResolves) {
    auto probe = std::make_shared<tftest::ShelfProbe>();
    auto configuration = tftest::ShelfBundle(probe).body().front()->body();
    TimelineProviderContext context;
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"oak", "Oak shelf"}, {"gone", "gone"}, {std::nullopt, "none"}};
    for (const auto& [identifier, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(configuration.describe(configuration.snapshot(identifier, context))["shelf"], shown);
        EXPECT_EQ(configuration.describe(configuration.timeline(identifier, context).entries.at(0))["shelf"],
                  shown);
    }
    EXPECT_EQ(configuration.describe(configuration.placeholder(context))["shelf"], "placeholder");
}

} // namespace
