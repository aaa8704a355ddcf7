#include "tests/customize/CustomizeTesting.h"

#include "core/AppGroup.h"
#include "tests/support/ProcessHome.h"

#include <memory>
#include <stdexcept>

namespace tftest {

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new ProcessHome);

} // namespace

void CustomizeTest::SetUp() {
    useAppBundle();
    auto store = tallyfern::AppGroup::defaults();
    ASSERT_TRUE(store);
    for (const char* key : {tallyfern::StoreKeys::simplifyNumbersKey, tallyfern::StoreKeys::showUpdateTimeKey,
                            tallyfern::StoreKeys::showWidgetRefreshButtonKey,
                            tallyfern::StoreKeys::widgetFontKey, tallyfern::StoreKeys::lastKnownSubCountsKey})
        store->removeObject(key);
}

tallyfern::YouTubeChannel CustomizeTest::channel() {
    tallyfern::YouTubeChannel record;
    record.channelName = "Bramble Works";
    record.profileImage = "https://127.0.0.1:9/avatar-bramble.jpg";
    record.subCount = "1234";
    record.viewCount = "98765";
    record.channelId = "UC0123456789abcdefghijkl";
    return record;
}

const platform::LayoutNode& CustomizeTest::node(const platform::LayoutTree& tree,
                                                const std::string& identifier) {
    const platform::LayoutNode* found = tree.find(identifier);
    if (!found)
        throw std::runtime_error("no node " + identifier);
    return *found;
}

} // namespace tftest
