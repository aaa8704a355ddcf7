#include "tests/widgets/WidgetTesting.h"
#include "widgets/LockscreenWidget.h"

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class LockscreenWidgetTest : public WidgetTest {
protected:
    LayoutTree layout(const LockscreenWidget& widget) {
        return inspect(widget, widgetOptions(WidgetFamily::accessoryRectangular, false));
    }
};

} // namespace

TEST_F(LockscreenWidgetTest, ChannelLayout) {
    struct Case {
        WidgetType type;
        std::string count, caption;
    } cases[] = {
        {WidgetType::subscribers, "1,234,567", "Total subscribers"},
        {WidgetType::views, "98,765,432", "Total views"},
        {WidgetType::combined, "1,234,567", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.type));
        auto tree = layout(LockscreenWidget{.entry = entry(channel(), c.type)});
        const auto& name = textIn(tree, "name");
        EXPECT_EQ(name.text->font.size, 14);
        EXPECT_EQ(name.text->lineLimit, 2);
        EXPECT_EQ(textIn(tree, "count").text->text, c.count);
        EXPECT_EQ(textIn(tree, "count").text->font.size, 16);
        EXPECT_EQ(textIn(tree, "count").text->lineLimit, 1);
        EXPECT_EQ(textIn(tree, "caption").text->text, c.caption);
        EXPECT_EQ(textIn(tree, "caption").text->font.size, 11);
        EXPECT_EQ(textIn(tree, "caption").text->font.weight, 500);
        EXPECT_EQ(node(tree, "avatar").frame.size, (CGSize{40, 40}));
        EXPECT_FALSE(tree.find("logo"));
        EXPECT_FALSE(tree.find("refreshButton"));
        EXPECT_TRUE(tree.withKind("Spacer").empty());
    }
}

TEST_F(LockscreenWidgetTest, TextsTakeTheDefaultForeground) {
    auto record = channel();
    record.accentColor = UIColor(0, 1, 0, 1);
    record.numberColor = UIColor(1, 0, 0, 1);
    auto tree = layout(LockscreenWidget{.entry = entry(record)});
    auto primary = Color::primary().resolved(ColorScheme::light);
    for (const char* id : {"name", "count", "caption"})
        EXPECT_EQ(textIn(tree, id).foreground, primary) << id;
}

TEST_F(LockscreenWidgetTest, LongNameWrapsAndShrinksButCountNever) {
    auto record = channel();
    record.channelName = "An Extraordinarily Long Channel Name That Will Not Fit In Two Lines Here";
    record.subCount = "123456789012345";
    auto tree = layout(LockscreenWidget{.entry = entry(record)});
    const auto& name = textIn(tree, "name");
    EXPECT_EQ(name.text->linesUsed, 2);
    EXPECT_LT(name.text->scaleApplied, 1);
    EXPECT_GE(name.text->scaleApplied, 0.01);
    EXPECT_EQ(textIn(tree, "count").text->linesUsed, 1);
}

TEST_F(LockscreenWidgetTest, AvatarSource) {
    struct Case {
        bool extension;
        const char* profileImage;
        bool entryImage;
    } cases[] = {
        {false, "https://127.0.0.1:9/a.jpg", false},
        {true, "https://127.0.0.1:9/a.jpg", true},
        {false, "OnboardingAvatar-quillfeather", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profileImage);
        c.extension ? tftest::useExtensionBundle() : tftest::useAppBundle();
        auto record = channel();
        record.profileImage = c.profileImage;
        auto tree = layout(LockscreenWidget{.entry = entry(record)});
        EXPECT_EQ(tree.find("asyncImage") == nullptr, c.entryImage);
    }
}

TEST_F(LockscreenWidgetTest, WithoutChannelTwoInstructionLines) {
    setText(StoreKeys::widgetFontKey, "serif");
    auto tree = layout(LockscreenWidget{});
    auto texts = tree.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text->text, "Select Your Channel");
    EXPECT_EQ(texts[0]->text->font.size, 13);
    EXPECT_EQ(texts[0]->text->font.weight, 700);
    EXPECT_EQ(texts[1]->text->text, "- Add a channel in the app, then tap this widget while editing");
    EXPECT_EQ(texts[1]->text->font.size, 11);
    for (auto* text : texts)
        EXPECT_EQ(text->text->font.family, "Noto Serif");
}
