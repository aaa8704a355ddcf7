#include "core/Colors.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/MediumWidget.h"

#include <limits>

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class MediumWidgetTest : public WidgetTest {
protected:
    LayoutTree layout(const MediumWidget& widget) {
        return inspect(widget, widgetOptions(WidgetFamily::systemMedium));
    }
    MediumWidget named(const std::string& name) {
        auto record = channel();
        record.channelName = name;
        return MediumWidget{.entry = entry(record), .forceEntryImage = true};
    }
};

} // namespace

TEST_F(MediumWidgetTest, NameWrapsOnlyWhenLongWithSpaces) {
    constexpr int unlimited = std::numeric_limits<int>::max();
    struct Case {
        std::string name;
        int limit;
    } cases[] = {
        {"Fifteen Letters", 1},                // 15 characters with a space
        {"Sixteen Letters!", unlimited},       // 16 with a space
        {"Seize Caractères", unlimited},       // 16 characters, 17 bytes
        {"Quinze Caractèr", 1},                // 15 characters, 16 bytes
        {"Abcdefghijklmnopqrstuvwxyzabcd", 1}, // 30 without a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = named(c.name);
        EXPECT_EQ(widget.nameLineLimit(), c.limit);
        auto tree = layout(widget);
        const auto& name = textIn(tree, "name");
        EXPECT_EQ(name.text->lineLimit, c.limit);
        EXPECT_EQ(name.text->font.size, 24);
        if (c.limit == 1) {
            EXPECT_EQ(name.text->linesUsed, 1);
            EXPECT_GE(name.text->scaleApplied, 0.3);
        }
    }
    auto tree = layout(named("Abcdefghijklmnopqrstuvwxyzabcd"));
    EXPECT_LT(textIn(tree, "name").text->scaleApplied, 1) << "a long name without a space shrinks";
    auto wrapped = layout(named("The Very Long Channel Name Of Ours"));
    EXPECT_GT(textIn(wrapped, "name").text->linesUsed, 1);
}

TEST_F(MediumWidgetTest, CountDisplayByType) {
    auto record = channel();
    record.viewCount.reset();
    struct Case {
        WidgetType type;
        std::vector<MediumWidget::CountLine> lines;
    } cases[] = {
        {WidgetType::subscribers, {{"1234567", WidgetType::subscribers}}},
        {WidgetType::views, {{"0", WidgetType::views}}},
        {WidgetType::combined, {{"1234567", WidgetType::subscribers}, {"0", WidgetType::views}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediumWidget{.entry = entry(record, c.type)}.countDisplay(), c.lines) << rawValue(c.type);

    auto single = layout(MediumWidget{.entry = entry(record, WidgetType::views), .forceEntryImage = true});
    EXPECT_EQ(textIn(single, "count").text->text, "0");
    EXPECT_EQ(textIn(single, "count").text->font.size, 32);
    EXPECT_EQ(textIn(single, "count").text->lineLimit, 1);
    EXPECT_EQ(textIn(single, "caption").text->text, "Total views");
    EXPECT_EQ(textIn(single, "caption").text->font.size, 15);
    EXPECT_EQ(textIn(single, "caption").text->lineLimit, 1);
}

TEST_F(MediumWidgetTest, CombinedShowsSubscribersAboveViews) {
    auto tree =
        layout(MediumWidget{.entry = entry(channel(), WidgetType::combined), .forceEntryImage = true});
    EXPECT_FALSE(tree.find("count"));
    const auto& subscribers = textIn(tree, "count.subscribers");
    const auto& views = textIn(tree, "count.views");
    EXPECT_EQ(subscribers.text->text, "1,234,567");
    EXPECT_EQ(views.text->text, "98,765,432");
    EXPECT_LT(subscribers.frame.maxY(), views.frame.minY());
    for (const char* id : {"count.subscribers", "count.views"}) {
        EXPECT_EQ(textIn(tree, id).text->font.size, 24);
        EXPECT_EQ(textIn(tree, id).text->font.weight, 700);
    }
    EXPECT_EQ(textIn(tree, "caption.subscribers").text->text, "Total subscribers");
    EXPECT_EQ(textIn(tree, "caption.views").text->text, "Total views");
    EXPECT_EQ(textIn(tree, "caption.views").text->font.size, 12);
    // Count over its caption, two points apart.
    EXPECT_NEAR(textIn(tree, "caption.subscribers").frame.minY() - subscribers.frame.maxY(), 2, 0.01);
}

// The Spacer between the text column and the right column only takes what the column leaves, so
// the texts stay on one line and the caption keeps its full size.
TEST_F(MediumWidgetTest, TextColumnGetsItsWidthBesideTheSpacer) {
    struct Case {
        WidgetType type;
        std::vector<std::string> texts;
        std::string caption;
    } cases[] = {
        {WidgetType::subscribers, {"name", "count", "caption"}, "caption"},
        {WidgetType::combined,
         {"name", "count.subscribers", "caption.subscribers", "count.views", "caption.views"},
         "caption.subscribers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.type));
        auto tree = layout(MediumWidget{
            .entry = entry(channel(), c.type), .forceEntryImage = true, .lastUpdatedTime = "12:45 PM"});
        const auto& time = textIn(tree, "updateTime");
        EXPECT_FALSE(time.text->truncated);
        for (const auto& id : c.texts) {
            const auto& text = textIn(tree, id);
            EXPECT_EQ(text.text->linesUsed, 1) << id;
            EXPECT_FALSE(text.text->truncated) << id;
            EXPECT_LT(text.frame.maxX(), time.frame.minX()) << id;
        }
        const auto& caption = textIn(tree, c.caption);
        EXPECT_EQ(caption.text->text, "Total subscribers");
        EXPECT_EQ(caption.text->scaleApplied, 1);
    }
}

TEST_F(MediumWidgetTest, AvatarIsAHundredPointCircle) {
    for (bool force : {true, false}) {
        auto tree = layout(MediumWidget{.entry = entry(channel()), .forceEntryImage = force});
        const auto& avatar = node(tree, "avatar");
        EXPECT_EQ(avatar.frame.size, (CGSize{100, 100}));
        EXPECT_EQ(avatar.frame.minX(), 16 + 8) << "8 points of padding after the margin";
        EXPECT_EQ(attributeIn(tree, "avatar", "clipShape"), "Circle");
        EXPECT_EQ(attributeIn(tree, "avatar", "radius"), "3");
        EXPECT_EQ(tree.find("asyncImage") == nullptr, force);
    }
}

TEST_F(MediumWidgetTest, ExportModeKeepsLogoAndHidesTimeInPlace) {
    setFlag(StoreKeys::showWidgetRefreshButtonKey, true);
    auto shown = layout(
        MediumWidget{.entry = entry(channel()), .forceEntryImage = true, .lastUpdatedTime = "9:41 AM"});
    auto exported = layout(MediumWidget{.entry = entry(channel()),
                                        .forceEntryImage = true,
                                        .exportMode = true,
                                        .lastUpdatedTime = "9:41 AM"});
    EXPECT_TRUE(shown.find("refreshButton"));
    EXPECT_TRUE(exported.find("logo"));
    EXPECT_FALSE(exported.find("refreshButton"));
    EXPECT_EQ(textIn(shown, "updateTime").opacity, 1);
    EXPECT_EQ(textIn(exported, "updateTime").opacity, 0);
    // The time sits at the bottom right either way.
    const auto& time = textIn(exported, "updateTime");
    EXPECT_NEAR(time.frame.maxX(), 364 - 16, 0.5);
    EXPECT_NEAR(time.frame.maxY(), 170 - 16, 0.5);

    auto preview = YouTubeChannel::preview();
    EXPECT_FALSE(
        layout(MediumWidget{.entry = entry(preview), .forceEntryImage = true}).find("refreshButton"));
    auto combined =
        layout(MediumWidget{.entry = entry(channel(), WidgetType::combined), .forceEntryImage = true});
    EXPECT_EQ(combined.withKind("Button").at(0)->action, "RefreshWidgetIntent(CombinedCount)");
}

TEST_F(MediumWidgetTest, ChannelWithoutColoursUsesDefaults) {
    auto tree = layout(MediumWidget{.entry = entry(channel()), .forceEntryImage = true});
    auto accent = Color::named("AccentColor").resolved(ColorScheme::light);
    EXPECT_EQ(textIn(tree, "name").foreground, accent);
    EXPECT_EQ(textIn(tree, "caption").foreground, accent);
    EXPECT_EQ(textIn(tree, "updateTime").foreground, accent);
    EXPECT_EQ(textIn(tree, "count").foreground, brandRed().resolved(ColorScheme::light));
    EXPECT_EQ(textIn(tree, "updateTime").text->font.size, 11);
}

TEST_F(MediumWidgetTest, WithoutChannelShowsInstructionsAtBaselineZero) {
    auto tree = layout(MediumWidget{.entry = entry(std::nullopt)});
    ASSERT_TRUE(tree.find("configuration"));
    int steps = 0;
    for (auto* text : tree.texts())
        if (!text->text->symbolNames.empty()) {
            EXPECT_EQ(text->text->baselineOffset.value_or(0), 0);
            ++steps;
        }
    EXPECT_EQ(steps, 2);
}
