#pragma once

#include "core/AppGroup.h"
#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetFamily.h"
#include "tests/support/TemporaryHome.h"
#include "widgets/SimpleEntry.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tftest {

// Every widget test runs with a private app-group store in the app bundle, all display settings at
// their defaults.
class WidgetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void setFlag(const char* key, bool value);
    static void setText(const char* key, const std::string& value);

    // "Bramble Works", 1234567 subscribers, 98765432 views, no colours, and an https avatar address on
    // loopback that refuses at once, so that loads in the app branch fail fast without the network.
    static tallyfern::YouTubeChannel channel();
    static tallyfern::SimpleEntry entry(std::optional<tallyfern::YouTubeChannel> channel,
                                        tallyfern::WidgetType type = tallyfern::WidgetType::subscribers);
    // A 200 by 200 avatar in one colour.
    static platform::UIImage avatar(platform::RGBA color = {0.2, 0.5, 0.9, 1});

    static platform::RenderOptions
    widgetOptions(platform::WidgetFamily family, bool showsBackground = true,
                  platform::WidgetRenderingMode mode = platform::WidgetRenderingMode::fullColor,
                  platform::ColorScheme scheme = platform::ColorScheme::light);

    platform::LayoutTree inspect(const platform::View& view, const platform::RenderOptions& options) const {
        return host.inspect(view, options);
    }
    // The node of that identifier; fails the test when there is none.
    static const platform::LayoutNode& node(const platform::LayoutTree& tree, const std::string& identifier);
    // The attribute on the node of that identifier or the first of its descendants that has it
    // (modifiers wrap each other, so each detail sits on its own node).
    static std::string attributeIn(const platform::LayoutTree& tree, const std::string& identifier,
                                   const std::string& name);
    // The text node inside the node of that identifier.
    static const platform::LayoutNode& textIn(const platform::LayoutTree& tree,
                                              const std::string& identifier);

    platform::HeadlessHost host;
};

} // namespace tftest
