#include "core/CountText.h"
#include "extension/SubscriberCountEntryView.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetEnvironment.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/extension/ExtensionTesting.h"

using namespace tallyfern;
using platform::WidgetFamily;

namespace {

SimpleEntry entryFor(const std::string& channelId, WidgetType type) {
    auto channel = tftest::storedRecord(channelId, "Garden Notes");
    return {platform::Date::now(), channel, *platform::UIImage::systemName("person.circle"), type, false};
}

// The link the host finds on the laid-out widget.
std::optional<std::string> placedLink(const SimpleEntry& entry, WidgetFamily family) {
    auto tree = platform::HeadlessHost().inspect(SubscriberCountEntryView{.entry = entry},
                                                 platform::widgetRenderOptions(family));
    auto url = platform::widgetURL(tree);
    return url ? std::optional(url->absoluteString()) : std::nullopt;
}

class EntryViewTest : public testing::Test {
protected:
    EntryViewTest() { tftest::useExtensionBundle(); }
    ~EntryViewTest() override { tftest::useAppBundle(); }
    tftest::TemporaryHome home;
};

TEST_F(EntryViewTest, TheDeepLinkOfEveryKindAndFamily) {
    const std::tuple<WidgetType, WidgetFamily, const char*> cases[] = {
        {WidgetType::subscribers, WidgetFamily::accessoryRectangular, "subscribers_accessoryRectangular"},
        {WidgetType::subscribers, WidgetFamily::systemSmall, "subscribers_systemSmall"},
        {WidgetType::subscribers, WidgetFamily::systemMedium, "subscribers_systemMedium"},
        {WidgetType::views, WidgetFamily::accessoryRectangular, "views_accessoryRectangular"},
        {WidgetType::views, WidgetFamily::systemSmall, "views_systemSmall"},
        {WidgetType::views, WidgetFamily::systemMedium, "views_systemMedium"},
        {WidgetType::combined, WidgetFamily::systemMedium, "combined_systemMedium"},
    };
    for (const auto& [type, family, value] : cases) {
        auto entry = entryFor("UCabc", type);
        SubscriberCountEntryView view{.entry = entry, .widgetFamily = family};
        EXPECT_EQ(view.widgetTypeFamilyValue(), value);
        auto expected = std::string("tallyfern://UCabc?widgetType=") + value;
        ASSERT_TRUE(view.widgetDeepLinkURL()) << value;
        EXPECT_EQ(view.widgetDeepLinkURL()->absoluteString(), expected);
        EXPECT_EQ(placedLink(entry, family), expected) << "the family comes from the environment";
    }
}

TEST_F(EntryViewTest, TheChannelIdIsTheHostExactlyAsStored) {
    auto entry = entryFor("UCatG_Yx-fEANvSUYmw9zFWk", WidgetType::views);
    auto url = SubscriberCountEntryView{.entry = entry, .widgetFamily = WidgetFamily::systemMedium}
                   .widgetDeepLinkURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "tallyfern://UCatG_Yx-fEANvSUYmw9zFWk?widgetType=views_systemMedium");
    EXPECT_EQ(url->host(), "UCatG_Yx-fEANvSUYmw9zFWk");
}

TEST_F(EntryViewTest, NoLinkWithoutAChannelForThePreviewSampleOrForAnIdThatIsNoHost) {
    auto unconfigured = entryFor("UCabc", WidgetType::subscribers);
    unconfigured.channel.reset();
    auto preview = unconfigured;
    preview.channel = YouTubeChannel::preview();
    for (auto family :
         {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::accessoryRectangular}) {
        EXPECT_EQ(placedLink(unconfigured, family), std::nullopt) << family;
        EXPECT_EQ(placedLink(preview, family), std::nullopt) << family;
    }
    // Text that is no URL at all, and text that would put another channel in the host.
    for (const char* channelId :
         {"UC abc", "", "UCabc/videos", "evil@UCabc", "UCabc:80", "UCabc#top", "UCabc?x=1"}) {
        SubscriberCountEntryView view{.entry = entryFor(channelId, WidgetType::views)};
        EXPECT_EQ(view.widgetDeepLinkURL(), std::nullopt) << channelId;
        EXPECT_EQ(placedLink(view.entry, WidgetFamily::systemSmall), std::nullopt) << channelId;
    }
}

TEST_F(EntryViewTest, EachFamilyGetsItsOwnViewWithTheUpdateTimeOfNow) {
    auto entry = entryFor("UCabc", WidgetType::subscribers);
    entry.date = {0}; // the update time is when the view is built, not the entry's date
    auto now = currentTimeString();
    for (auto family :
         {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::accessoryRectangular}) {
        auto tree = platform::HeadlessHost().inspect(SubscriberCountEntryView{.entry = entry},
                                                     platform::widgetRenderOptions(family));
        // The lock-screen widget gets neither the update time nor the refresh button settings.
        EXPECT_EQ(tree.text(now) != nullptr, family != WidgetFamily::accessoryRectangular) << family;
    }
}

} // namespace
