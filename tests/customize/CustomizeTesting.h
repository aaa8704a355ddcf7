#pragma once

#include "core/YouTubeChannel.h"
#include "platform/ui/LayoutTree.h"

#include <gtest/gtest.h>
#include <string>

namespace tftest {

// Every customise test runs in the app bundle with one private home for the process: the
// app-group suite, the permission store and the event queue are each opened once per process.
class CustomizeTest : public testing::Test {
protected:
    void SetUp() override;

    // "Bramble Works", 1234 subscribers, 98765 views, no colours, an avatar address on loopback
    // that refuses at once.
    static tallyfern::YouTubeChannel channel();
    static const platform::LayoutNode& node(const platform::LayoutTree& tree, const std::string& identifier);
};

} // namespace tftest
