#pragma once

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/host/UIDriver.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tftest {

// Every settings test runs in the app bundle with one private home for the process (the app-group
// suite and the event queue are opened once per process), each starting from a fresh install's
// settings and no pending widget reloads.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override;

    // The events queued since the test began (or since the last `markEvents`), in order.
    std::vector<platform::AnalyticsEvent> newEvents() const;
    std::vector<platform::AnalyticsEvent> newEvents(const std::string& name) const;
    void markEvents();
    // How many reloads of every widget were asked for since the last call.
    static std::size_t takeReloads();

    static const platform::LayoutNode& node(platform::UIDriver& driver, const std::string& identifier);
    // The first node inside `identifier` of this kind.
    static const platform::LayoutNode& inside(platform::UIDriver& driver, const std::string& identifier,
                                              const std::string& kind);
    // The node itself or, failing that, the first one inside it that shows a text, or that fills
    // with a colour: an identifier names the outermost modifier of what it is given.
    static const platform::LayoutNode* textIn(const platform::LayoutTree& tree,
                                              const platform::LayoutNode& node);
    static const platform::LayoutNode* colorIn(const platform::LayoutTree& tree,
                                               const platform::LayoutNode& node);
    // The folder the tests' PNGs go to, for a person to look at.
    static std::filesystem::path outputFolder();

private:
    std::size_t eventsBefore_ = 0;
};

} // namespace tftest
