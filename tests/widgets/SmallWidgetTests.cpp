#include "core/Colors.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/SmallWidget.h"

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

class SmallWidgetTest : public WidgetTest {
protected:
    LayoutTree layout(const SmallWidget& widget, bool showsBackground = true,
                      WidgetRenderingMode mode = WidgetRenderingMode::fullColor) {
        return inspect(widget, widgetOptions(WidgetFamily::systemSmall, showsBackground, mode));
    }
};

// The widget content starts at the host's 16-point margin.
constexpr double margin = 16;

} // namespace

TEST_F(SmallWidgetTest, ContainerBackgroundDecidesCountSizeAvatarAndPadding) {
    struct Case {
        bool showsBackground, forceEntryImage;
        double countSize, avatarSide, padding;
    } cases[] = {
        {true, true, 20, 60, 0},
        {false, true, 40, 70, 4},
        {true, false, 20, 60, 0}, // the remote avatar stays at 60
        {false, false, 40, 60, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "background " << c.showsBackground << ", entry image " << c.forceEntryImage);
        auto tree = layout(SmallWidget{.entry = entry(channel()), .forceEntryImage = c.forceEntryImage},
                           c.showsBackground);
        const auto& count = textIn(tree, "count");
        EXPECT_EQ(count.text->font.size, c.countSize);
        EXPECT_EQ(count.text->font.weight, 700);
        const auto& avatar = node(tree, "avatar");
        EXPECT_EQ(avatar.frame.size, (CGSize{c.avatarSide, c.avatarSide}));
        EXPECT_EQ(avatar.frame.minX(), margin + c.padding);
        EXPECT_EQ(textIn(tree, "name").frame.minX(), margin + c.padding);
        EXPECT_EQ(attributeIn(tree, "avatar", "clipShape"), "Circle");
        EXPECT_EQ(attributeIn(tree, "avatar", "radius"), "2");
        EXPECT_EQ(tree.find("asyncImage") == nullptr, c.forceEntryImage);
    }
}

TEST_F(SmallWidgetTest, TextsFollowTypeFontAndColours) {
    struct Case {
        WidgetType type;
        std::optional<std::string> viewCount;
        std::string count, caption;
    } cases[] = {
        {WidgetType::subscribers, "98765432", "1,234,567", "Total subscribers"},
        {WidgetType::views, "98765432", "98,765,432", "Total views"},
        {WidgetType::views, std::nullopt, "0", "Total views"},
        {WidgetType::combined, "98765432", "1,234,567", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.type));
        auto record = channel();
        record.viewCount = c.viewCount;
        auto tree = layout(SmallWidget{.entry = entry(record, c.type)});
        EXPECT_EQ(textIn(tree, "count").text->text, c.count);
        EXPECT_EQ(textIn(tree, "caption").text->text, c.caption);
        EXPECT_EQ(textIn(tree, "caption").text->font.size, 12);
        EXPECT_EQ(textIn(tree, "name").text->font.size, 14);
        EXPECT_EQ(textIn(tree, "updateTime").text->font.size, 10);
    }
    // Without colours: accent texts in the asset colour, the count in brand red.
    auto tree = layout(SmallWidget{.entry = entry(channel())});
    auto accent = Color::named("AccentColor").resolved(ColorScheme::light);
    EXPECT_EQ(textIn(tree, "name").foreground, accent);
    EXPECT_EQ(textIn(tree, "caption").foreground, accent);
    EXPECT_EQ(textIn(tree, "updateTime").foreground, accent);
    EXPECT_EQ(textIn(tree, "count").foreground, brandRed().resolved(ColorScheme::light));
}

TEST_F(SmallWidgetTest, VibrantModeWhitensOnlyTheCount) {
    auto record = channel();
    record.accentColor = UIColor(0.1, 0.2, 0.3, 1);
    record.numberColor = UIColor(0.9, 0.1, 0.1, 1);
    for (auto mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::vibrant}) {
        SCOPED_TRACE(mode);
        auto tree = layout(SmallWidget{.entry = entry(record)}, true, mode);
        RGBA number = mode == WidgetRenderingMode::vibrant ? RGBA{1, 1, 1, 1} : RGBA{0.9, 0.1, 0.1, 1};
        EXPECT_EQ(textIn(tree, "count").foreground, number);
        EXPECT_EQ(textIn(tree, "name").foreground, (RGBA{0.1, 0.2, 0.3, 1}));
        EXPECT_EQ(textIn(tree, "caption").foreground, (RGBA{0.1, 0.2, 0.3, 1}));
    }
}

TEST_F(SmallWidgetTest, RefreshButtonAndUpdateTime) {
    struct Case {
        bool exportMode, buttonSetting, showTime;
        const char* name;
        bool button;
        double timeOpacity;
    } cases[] = {
        {false, false, true, "Bramble Works", false, 1},
        {false, true, true, "Bramble Works", true, 1},
        {true, true, true, "Bramble Works", false, 0},
        {false, true, true, YouTubeChannel::previewName, false, 1},
        {false, true, false, "Bramble Works", true, 0},
    };
    std::optional<CGRect> shownTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "export " << c.exportMode << ", setting " << c.buttonSetting << ", " << c.name);
        setFlag(StoreKeys::showWidgetRefreshButtonKey, c.buttonSetting);
        setFlag(StoreKeys::showUpdateTimeKey, c.showTime);
        auto record = channel();
        record.channelName = c.name;
        auto tree = layout(SmallWidget{.entry = entry(record, WidgetType::views),
                                       .exportMode = c.exportMode,
                                       .lastUpdatedTime = "3:07 PM"});
        EXPECT_EQ(tree.find("refreshButton") != nullptr, c.button);
        EXPECT_EQ(tree.find("logo") != nullptr, !c.button);
        if (c.button) {
            auto buttons = tree.withKind("Button");
            ASSERT_EQ(buttons.size(), 1u);
            EXPECT_EQ(buttons[0]->action, "RefreshWidgetIntent(ViewCount)");
        }
        const auto& time = textIn(tree, "updateTime");
        EXPECT_EQ(time.text->text, "3:07 PM");
        EXPECT_EQ(time.opacity, c.timeOpacity);
        if (!c.button) {
            // Hidden or not, the time keeps its place under the logo.
            if (!shownTime)
                shownTime = time.frame;
            EXPECT_EQ(time.frame, *shownTime);
        }
    }
}

// The Spacer beside the update time only takes what the avatar and the time leave.
TEST_F(SmallWidgetTest, UpdateTimeBesideTheSpacerIsShownInFull) {
    for (const char* fontName : {"default", "rounded", "serif", "monospaced"}) {
        setText(StoreKeys::widgetFontKey, fontName);
        for (bool showsBackground : {true, false}) {
            SCOPED_TRACE(testing::Message() << fontName << ", background " << showsBackground);
            auto tree = layout(
                SmallWidget{.entry = entry(channel()), .forceEntryImage = true, .lastUpdatedTime = "3:07 PM"},
                showsBackground);
            const auto& time = textIn(tree, "updateTime");
            EXPECT_EQ(time.text->linesUsed, 1);
            EXPECT_FALSE(time.text->truncated);
            EXPECT_EQ(time.text->scaleApplied, 1);
            EXPECT_LE(node(tree, "avatar").frame.maxX(), time.frame.minX());
        }
    }
}

TEST_F(SmallWidgetTest, AvatarSourceByProcessAndName) {
    struct Case {
        bool extension, force;
        const char* profileImage;
        bool entryImage;
    } cases[] = {
        {false, false, "https://127.0.0.1:9/a.jpg", false},
        {false, true, "https://127.0.0.1:9/a.jpg", true},
        {true, false, "https://127.0.0.1:9/a.jpg", true},
        {false, false, "OnboardingAvatar-brambleworks", true},
        {false, false, "not an address", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profileImage);
        c.extension ? tftest::useExtensionBundle() : tftest::useAppBundle();
        auto record = channel();
        record.profileImage = c.profileImage;
        SmallWidget widget{.entry = entry(record), .forceEntryImage = c.force};
        EXPECT_EQ(widget.usesEntryImage(), c.entryImage);
        auto tree = layout(widget);
        bool drewBitmap = false;
        for (auto* image : tree.withKind("Image"))
            drewBitmap = drewBitmap || image->imageName == "bitmap 200x200";
        EXPECT_EQ(drewBitmap, c.entryImage);
        EXPECT_EQ(tree.find("asyncImage") != nullptr, !c.entryImage);
    }
}

TEST_F(SmallWidgetTest, WithoutChannelShowsInstructions) {
    for (auto content : {std::optional<SimpleEntry>(), std::optional<SimpleEntry>(entry(std::nullopt))}) {
        auto tree = layout(SmallWidget{.entry = content});
        ASSERT_TRUE(tree.find("configuration"));
        ASSERT_TRUE(tree.text("Select Your Channel"));
        EXPECT_FALSE(tree.find("count"));
        int steps = 0;
        for (auto* text : tree.texts())
            if (!text->text->symbolNames.empty()) {
                EXPECT_EQ(text->text->baselineOffset, 5);
                ++steps;
            }
        EXPECT_EQ(steps, 2);
    }
}
