#include "tests/widgets/WidgetTesting.h"

#include "platform/foundation/MainQueue.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/support/ProcessHome.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tftest {

using namespace platform;
using namespace tallyfern;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new ProcessHome);

} // namespace

void WidgetTest::SetUp() {
    useAppBundle();
    auto store = AppGroup::defaults();
    ASSERT_TRUE(store);
    for (const char* key : {StoreKeys::simplifyNumbersKey, StoreKeys::showUpdateTimeKey,
                            StoreKeys::showWidgetRefreshButtonKey, StoreKeys::widgetFontKey})
        store->removeObject(key);
}

void WidgetTest::TearDown() {
    useAppBundle();
}

void WidgetTest::setFlag(const char* key, bool value) {
    AppGroup::defaults()->setBool(key, value);
}

void WidgetTest::setText(const char* key, const std::string& value) {
    AppGroup::defaults()->setString(key, value);
}

YouTubeChannel WidgetTest::channel() {
    YouTubeChannel channel;
    channel.channelName = "Bramble Works";
    channel.profileImage = "https://127.0.0.1:9/avatar-bramble.jpg";
    channel.subCount = "1234567";
    channel.viewCount = "98765432";
    channel.channelId = "UC0123456789abcdefghijkl";
    return channel;
}

SimpleEntry WidgetTest::entry(std::optional<YouTubeChannel> channel, WidgetType type) {
    return SimpleEntry{Date{1'700'000'000}, std::move(channel), avatar(), type, false};
}

UIImage WidgetTest::avatar(RGBA color) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = bitmap->height = 200;
    bitmap->stride = 800;
    auto channel = [&](double value) { return std::uint32_t(value * color.alpha * 255 + 0.5); };
    std::uint32_t pixel = std::uint32_t(color.alpha * 255 + 0.5) << 24 | channel(color.red) << 16 |
                          channel(color.green) << 8 | channel(color.blue);
    bitmap->pixels.resize(800 * 200);
    for (std::size_t i = 0; i < bitmap->pixels.size(); i += 4)
        std::memcpy(bitmap->pixels.data() + i, &pixel, 4);
    return UIImage::fromBitmap(bitmap);
}

RenderOptions WidgetTest::widgetOptions(WidgetFamily family, bool showsBackground, WidgetRenderingMode mode,
                                        ColorScheme scheme) {
    WidgetPresentation presentation{.family = family, .renderingMode = mode};
    presentation.showsContainerBackground = showsBackground;
    return presentation.renderOptions(scheme, 2);
}

const LayoutNode& WidgetTest::node(const LayoutTree& tree, const std::string& identifier) {
    auto* found = tree.find(identifier);
    if (!found)
        throw std::runtime_error("no node \"" + identifier + "\" in the tree");
    return *found;
}

std::string WidgetTest::attributeIn(const LayoutTree& tree, const std::string& identifier,
                                    const std::string& name) {
    const auto& parent = node(tree, identifier);
    if (!parent.attribute(name).empty())
        return parent.attribute(name);
    for (auto* child : tree.descendants(parent))
        if (!child->attribute(name).empty())
            return child->attribute(name);
    return "";
}

const LayoutNode& WidgetTest::textIn(const LayoutTree& tree, const std::string& identifier) {
    const auto& parent = node(tree, identifier);
    if (parent.text)
        return parent;
    for (auto* child : tree.descendants(parent))
        if (child->text)
            return *child;
    throw std::runtime_error("no text inside \"" + identifier + "\"");
}

} // namespace tftest
