#include "extension/Tallyferns.h"
#include "tests/extension/ExtensionTesting.h"
#include "widgets/SimpleEntry.h"

#include <any>

using namespace tallyfern;
using platform::WidgetFamily;

namespace {

TEST(TallyfernsTest, DeclaresTheThreeKindsInOrderWithTheirNamesAndFamilies) {
    struct Expected {
        const char* kind;
        const char* displayName;
        const char* description;
        std::vector<WidgetFamily> families;
        WidgetType type;
    };
    const Expected expected[] = {
        {"SubscriberCount",
         "Subscriber Count",
         "View your YouTube subscriber count in realtime",
         {WidgetFamily::accessoryRectangular, WidgetFamily::systemSmall, WidgetFamily::systemMedium},
         WidgetType::subscribers},
        {"ViewCount",
         "View Count",
         "View your YouTube view count in realtime",
         {WidgetFamily::accessoryRectangular, WidgetFamily::systemSmall, WidgetFamily::systemMedium},
         WidgetType::views},
        {"CombinedCount",
         "Subscribers + Views",
         "View both your subscriber and view counts in one widget",
         {WidgetFamily::systemMedium},
         WidgetType::combined},
    };
    auto widgets = Tallyferns{}.body();
    ASSERT_EQ(widgets.size(), std::size(expected));
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        auto configuration = widgets[i]->body();
        EXPECT_EQ(configuration.kind(), expected[i].kind);
        EXPECT_EQ(configuration.displayName(), expected[i].displayName);
        EXPECT_EQ(configuration.description(), expected[i].description);
        EXPECT_TRUE(configuration.promptsForUserConfiguration());
        EXPECT_EQ(configuration.supportedFamilies(), expected[i].families);
        EXPECT_EQ(configuration.entityType(), (platform::TypeDisplayRepresentation{"Channel"}));
        // Every entry of a kind carries its kind's figure.
        auto entry = std::any_cast<SimpleEntry>(configuration.placeholder({}).value);
        EXPECT_EQ(entry.widgetType, expected[i].type) << expected[i].kind;
    }
}

TEST(TallyfernsTest, TheEditorsChoicesAreTheStoredChannels) {
    tftest::TemporaryHome home;
    auto record = tftest::storedRecord(tftest::pebbleAndPine, "Pebble & Pine");
    tftest::storeChannels({record});
    auto configuration = Tallyferns{}.body().at(1)->body();
    EXPECT_EQ(configuration.suggestedEntities(),
              (std::vector<platform::WidgetEntity>{{record.id, {"Pebble & Pine"}}}));
    EXPECT_EQ(configuration.resolveEntity(record.id), (platform::WidgetEntity{record.id, {"Pebble & Pine"}}));
}

} // namespace
