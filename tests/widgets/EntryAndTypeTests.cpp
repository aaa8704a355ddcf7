#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryHome.h"
#include "widgets/Utils.h"
#include "widgets/WidgetType.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tallyfern;

TEST(WidgetType, RawValuesAndKinds) {
    struct Case {
        WidgetType type;
        const char* raw;
        const char* kind;
    } cases[] = {{WidgetType::subscribers, "subscribers", "SubscriberCount"},
                 {WidgetType::views, "views", "ViewCount"},
                 {WidgetType::combined, "combined", "CombinedCount"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.type), c.raw);
        EXPECT_EQ(widgetKind(c.type), c.kind);
        EXPECT_EQ(initRawValue<WidgetType>(c.raw), c.type);
    }
    for (const char* text : {"Subscribers", " subscribers", "", "view", "CombinedCount", "views "})
        EXPECT_EQ(initRawValue<WidgetType>(text), std::nullopt) << '"' << text << '"';
}

class IsWidgetExtension : public testing::Test {
protected:
    void TearDown() override { tftest::useAppBundle(); }

    // A bundle whose Info.json holds exactly this text.
    void useInfo(const std::string& json) {
        std::ofstream(home.path() / "Info.json") << json;
        platform::Bundle::setMain(home.path());
    }

    tftest::TemporaryHome home;
};

TEST_F(IsWidgetExtension, TellsTheDeliverables) {
    tftest::useAppBundle();
    EXPECT_FALSE(Utils::isWidgetExtension());
    tftest::useExtensionBundle();
    EXPECT_TRUE(Utils::isWidgetExtension());
    tftest::useAppBundle();
    EXPECT_FALSE(Utils::isWidgetExtension()) << "read again on every call";
}

TEST_F(IsWidgetExtension, NeedsADictionaryOfTextsWithTheWidgetPoint) {
    struct Case {
        const char* info;
        bool expected;
    } cases[] = {
        {R"({"NSExtension": {"NSExtensionPointIdentifier": "com.apple.widgetkit-extension"}})", true},
        {R"({"NSExtension": {"NSExtensionPointIdentifier": "com.apple.widgetkit-extension", "Other": "x"}})",
         true},
        {R"({"NSExtension": {"NSExtensionPointIdentifier": "com.apple.widgetkit-extension", "Attrs": {}}})",
         false},
        {R"({"NSExtension": {"NSExtensionPointIdentifier": "com.apple.widgetkit-extension", "Count": 1}})",
         false},
        {R"({"NSExtension": {"NSExtensionPointIdentifier": "com.apple.share-services"}})", false},
        {R"({"NSExtension": {"NSExtensionPointIdentifier": 7}})", false},
        {R"({"NSExtension": {}})", false},
        {R"({"NSExtension": "com.apple.widgetkit-extension"})", false},
        {R"({"NSExtension": ["com.apple.widgetkit-extension"]})", false},
        {R"({})", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        useInfo(c.info);
        EXPECT_EQ(Utils::isWidgetExtension(), c.expected) << c.info;
    }
}
