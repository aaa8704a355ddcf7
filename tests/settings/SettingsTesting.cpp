#include "tests/settings/SettingsTesting.h"

#include "core/AppGroup.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "tests/support/ProcessHome.h"

#include <algorithm>

namespace tftest {

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new ProcessHome);

std::vector<platform::AnalyticsEvent> queued() {
    return platform::AnalyticsRecorder::mainInstance().queuedEvents();
}

} // namespace

void SettingsTest::SetUp() {
    useAppBundle();
    auto store = tallyfern::AppGroup::defaults();
    ASSERT_TRUE(store);
    using Keys = tallyfern::StoreKeys;
    for (const char* key : {Keys::refreshFrequencyKey, Keys::simplifyNumbersKey, Keys::showUpdateTimeKey,
                            Keys::showWidgetRefreshButtonKey, Keys::widgetFontKey,
                            Keys::widgetTapDestinationKey, Keys::reviewPromptHasTappedRateButtonKey})
        store->removeObject(key);
    takeReloads();
    markEvents();
}

std::vector<platform::AnalyticsEvent> SettingsTest::newEvents() const {
    auto events = queued();
    events.erase(events.begin(),
                 events.begin() + static_cast<std::ptrdiff_t>(std::min(eventsBefore_, events.size())));
    return events;
}

std::vector<platform::AnalyticsEvent> SettingsTest::newEvents(const std::string& name) const {
    std::vector<platform::AnalyticsEvent> named;
    for (auto& event : newEvents())
        if (event.name == name)
            named.push_back(std::move(event));
    return named;
}

void SettingsTest::markEvents() {
    eventsBefore_ = queued().size();
}

std::size_t SettingsTest::takeReloads() {
    auto requests = platform::WidgetCenter::shared().takePendingReloadRequests();
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const auto& request) { return request.isAll(); }));
}

const platform::LayoutNode& SettingsTest::node(platform::UIDriver& driver, const std::string& identifier) {
    const platform::LayoutNode* found = driver.screen().find(identifier);
    if (!found)
        throw platform::DriverError("no node " + identifier + "\n" + driver.describeScreen());
    return *found;
}

const platform::LayoutNode& SettingsTest::inside(platform::UIDriver& driver, const std::string& identifier,
                                                 const std::string& kind) {
    const auto& tree = driver.screen();
    for (const platform::LayoutNode* inner : tree.descendants(node(driver, identifier)))
        if (inner->kind == kind)
            return *inner;
    throw platform::DriverError("no " + kind + " inside " + identifier);
}

namespace {

const platform::LayoutNode* firstOf(const platform::LayoutTree& tree, const platform::LayoutNode& node,
                                    bool (*matches)(const platform::LayoutNode&)) {
    if (matches(node))
        return &node;
    for (const platform::LayoutNode* inner : tree.descendants(node))
        if (matches(*inner))
            return inner;
    return nullptr;
}

} // namespace

const platform::LayoutNode* SettingsTest::textIn(const platform::LayoutTree& tree,
                                                 const platform::LayoutNode& node) {
    return firstOf(tree, node,
                   [](const platform::LayoutNode& candidate) { return candidate.text.has_value(); });
}

const platform::LayoutNode* SettingsTest::colorIn(const platform::LayoutTree& tree,
                                                  const platform::LayoutNode& node) {
    return firstOf(tree, node, [](const platform::LayoutNode& candidate) {
        return candidate.kind == "Color" && candidate.fill.has_value();
    });
}

std::filesystem::path SettingsTest::outputFolder() {
    std::filesystem::path folder = TF_SETTINGS_TEST_OUTPUT;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace tftest
