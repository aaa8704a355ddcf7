#include "core/Colors.h"
#include "onboarding/OnboardingAddWidgetCard.h"
#include "onboarding/OnboardingSampleEntries.h"
#include "onboarding/OnboardingSearchCard.h"
#include "onboarding/OnboardingWidgetShowcaseItem.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/host/HeadlessHost.h"
#include "tests/onboarding/OnboardingTesting.h"
#include "tests/support/TemporaryHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace platform;
using namespace tallyfern;

namespace {

struct EntryCase {
    const char* name;
    SimpleEntry (*make)(WidgetType, const std::string&);
    WidgetType widgetType;
    std::string channelName, profileImage, subCount, viewCount;
};

const EntryCase entryCases[] = {
    {"add widget", makeAddWidgetSampleEntry, WidgetType::combined, "Bramble Works",
     "OnboardingAvatar-brambleworks", "389000000", "75800000000"},
    {"search", makeSearchSampleEntry, WidgetType::subscribers, "Tidewater Lab",
     "OnboardingAvatar-tidewaterlab", "20100000", "4700000000"},
};

TEST(OnboardingSampleEntryTests, EntriesCarryTheSampleChannels) {
    tftest::TemporaryHome home;
    std::set<std::string> channelIds;
    for (const auto& c : entryCases) {
        SimpleEntry entry = c.make(c.widgetType, c.channelName);
        ASSERT_TRUE(entry.channel) << c.name;
        const YouTubeChannel& channel = *entry.channel;
        EXPECT_EQ(channel.channelName, c.channelName) << c.name;
        EXPECT_NE(channel.channelName, YouTubeChannel::previewName) << c.name;
        EXPECT_EQ(channel.profileImage, c.profileImage) << c.name;
        EXPECT_EQ(channel.subCount, c.subCount) << c.name;
        EXPECT_EQ(channel.viewCount, c.viewCount) << c.name;
        EXPECT_EQ(channel.channelId.size(), 24u) << c.name;
        EXPECT_TRUE(channel.channelId.starts_with("UC")) << c.name;
        EXPECT_FALSE(channel.bgColor || channel.accentColor || channel.numberColor) << c.name;
        EXPECT_FALSE(channel.milestoneEnabled) << c.name;
        EXPECT_EQ(entry.widgetType, c.widgetType) << c.name;
        EXPECT_FALSE(entry.shouldRetrySoon) << c.name;
        EXPECT_NE(c.make(c.widgetType, c.channelName).channel->id, channel.id) << c.name << ": a fresh id";
        // The bundle's own picture, not the placeholder.
        ASSERT_TRUE(entry.channelImage.bitmap()) << c.name;
        EXPECT_EQ(entry.channelImage.size(), (CGSize{256, 256})) << c.name;
        channelIds.insert(channel.channelId);
    }
    EXPECT_EQ(channelIds.size(), 2u);
}

struct ShowcaseCase {
    OnboardingWidgetShowcaseItem::Family family;
    WidgetType widgetType;
    std::size_t palette;
    std::string name, handle;
};

TEST(OnboardingShowcaseTests, SamplesHaveTheirPalettesIdsAndAvatars) {
    tftest::TemporaryHome home;
    using Family = OnboardingWidgetShowcaseItem::Family;
    const ShowcaseCase expected[] = {
        {Family::small, WidgetType::subscribers, 6, "Bramble Works", "brambleworks"},
        {Family::medium, WidgetType::combined, 11, "Tidewater Lab", "tidewaterlab"},
        {Family::lockscreen, WidgetType::subscribers, 13, "Quillfeather", "quillfeather"},
        {Family::small, WidgetType::views, 14, "Northgale", "northgale"},
        {Family::medium, WidgetType::views, 0, "Paper Lantern", "paper-lantern"},
        {Family::lockscreen, WidgetType::views, 10, "Orbit Kitchen", "orbit-kitchen"},
        {Family::medium, WidgetType::subscribers, 2, "Saltmarsh", "saltmarsh"},
    };
    auto samples = OnboardingWidgetShowcaseItem::samples();
    ASSERT_EQ(samples.size(), std::size(expected));
    EXPECT_EQ(samples[0].id, "-small-subscribers");
    std::set<std::string> ids, channelIds;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto& item = samples[i];
        const auto& want = expected[i];
        const Palette& palette = Palette::all().at(want.palette);
        EXPECT_EQ(item.family, want.family) << want.name;
        EXPECT_EQ(item.widgetType, want.widgetType) << want.name;
        EXPECT_EQ(item.id, "-" + caseName(want.family) + "-" + rawValue(want.widgetType));
        EXPECT_EQ(item.channel.channelName, want.name);
        EXPECT_EQ(item.channel.profileImage, "OnboardingAvatar-" + want.handle);
        EXPECT_TRUE(item.channel.channelId.empty());
        EXPECT_FALSE(item.channel.milestoneEnabled);
        ASSERT_TRUE(item.channel.bgColor && item.channel.accentColor && item.channel.numberColor);
        EXPECT_EQ(*item.channel.bgColor, palette.background.uiColor()) << want.name;
        EXPECT_EQ(*item.channel.accentColor, palette.accent.uiColor()) << want.name;
        EXPECT_EQ(*item.channel.numberColor, palette.number.uiColor()) << want.name;
        EXPECT_TRUE(item.channelImage.bitmap()) << want.handle << " is missing from the bundle's assets";
        ids.insert(item.id);
        channelIds.insert(item.channel.id);
    }
    EXPECT_EQ(ids.size(), samples.size());
    EXPECT_EQ(channelIds.size(), samples.size());
}

// A bundle whose catalogue has no avatars: the placeholder symbol stands in, and the cards keep
// their layout.
TEST(OnboardingSampleEntryTests, MissingAvatarGivesThePersonSymbol) {
    tftest::TemporaryHome home;
    auto bundle = home.path() / "Bare.bundle";
    std::filesystem::create_directories(bundle / "Assets");
    std::ofstream(bundle / "Info.json") << "{}";
    HeadlessHost host;
    RenderOptions options{.size = {345, 600}};
    CGRect withAvatar =
        host.render(OnboardingSearchCard{}, options).tree.find("onboarding.searchResult")->frame;

    Bundle::setMain(bundle);
    EXPECT_EQ(onboardingAvatarImage("OnboardingAvatar-brambleworks").symbolName(), "person.circle");
    EXPECT_EQ(makeAddWidgetSampleEntry(WidgetType::combined, "Bramble Works").channelImage.symbolName(),
              "person.circle");
    EXPECT_EQ(makeSearchSampleEntry(WidgetType::subscribers, "Tidewater Lab").channelImage.symbolName(),
              "person.circle");
    for (const auto& item : OnboardingWidgetShowcaseItem::samples())
        EXPECT_EQ(item.channelImage.symbolName(), "person.circle") << item.id;

    Rendering bare = host.render(OnboardingSearchCard{}, options);
    tftest::useAppBundle();
    const LayoutNode* result = bare.tree.find("onboarding.searchResult");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->frame, withAvatar);
    const LayoutNode* avatar = bare.tree.find("onboarding.searchResult.avatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->frame.size, (CGSize{44, 44}));
    EXPECT_TRUE(bare.tree.find("onboarding.sampleWidget"));
}

// The sample widget reserves its scaled size, and the search card's tint follows the appearance.
TEST(OnboardingCardTests, CardsKeepTheirMeasuresAndTints) {
    tftest::TemporaryHome home;
    HeadlessHost host;
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        RenderOptions options{.size = {345, 600}, .colorScheme = scheme};
        Rendering search = host.render(OnboardingSearchCard{.mediumScale = 0.9}, options);
        Rendering add = host.render(OnboardingAddWidgetCard{.mediumScale = 0.9}, options);
        for (const Rendering* card : {&search, &add}) {
            const LayoutNode* widget = card->tree.find("onboarding.sampleWidget");
            ASSERT_TRUE(widget);
            EXPECT_NEAR(widget->frame.width(), 328 * 0.9, 0.01);
            EXPECT_NEAR(widget->frame.height(), 155 * 0.9, 0.01);
        }
        EXPECT_EQ(add.tree.find("onboarding.step.1")->frame.height(), 22);
        bool dark = scheme == ColorScheme::dark;
        RGBA tint = (dark ? Color::white().opacity(0.04) : brandRed().opacity(0.05)).resolved(scheme);
        bool tinted = false;
        for (const auto& node : search.tree.nodes)
            tinted = tinted || (node.shapeName == "RoundedRectangle" && node.fill &&
                                tftest::sameColor(*node.fill, tint) && node.frame.width() == 345);
        EXPECT_TRUE(tinted) << (dark ? "dark" : "light");
    }
}

} // namespace
