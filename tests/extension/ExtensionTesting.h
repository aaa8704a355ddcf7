#pragma once

#include "core/YouTubeChannel.h"
#include "platform/analytics/AnalyticsEvent.h"
#include "platform/foundation/Clock.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tftest {

// Two channels of the sample catalogue.
inline constexpr const char* pebbleAndPine = "UCFBmANGxCWPEhjRhvqcitqB";
inline constexpr const char* kidsCorner = "UCTHYXvprq3H6Hy3CA0q_VFr";

// A stored record as the app keeps it, with colours and the switch set so a merge can be checked.
tallyfern::YouTubeChannel storedRecord(const std::string& channelId, const std::string& name,
                                       const std::string& profileImage = "", bool milestones = false);
void storeChannels(const std::vector<tallyfern::YouTubeChannel>& channels);
std::vector<tallyfern::YouTubeChannel> storedChannels();
// The raw "channels" value, to store something that does not decode.
void storeRawChannels(const std::string& text);
void storeRefreshMinutes(double minutes);

std::vector<platform::AnalyticsEvent> events(const std::string& name);
std::vector<std::string> eventNames();

// The widget extension in a private home, with the sample API on loopback and a clock that stands
// still, so reload dates can be compared exactly.
class ExtensionTest : public testing::Test {
public:
    ExtensionTest();
    ~ExtensionTest() override;

    std::string avatarURL(const std::string& channelId, int size = 800) const;

    TemporaryHome home;
    SampleAPI api;
    platform::ScopedTestClock clock;
};

} // namespace tftest

namespace tftest {

struct Finished {
    int exitCode = -1; // minus the signal when one ended it
    std::string out, err;
};

// Runs the built countbloom program to its end with these arguments, in the current environment;
// its output goes through files in the private home.
Finished countbloom(const std::vector<std::string>& arguments);
// The same for any program, looked up on PATH when the name has no slash.
Finished runToEnd(const std::vector<std::string>& arguments);

} // namespace tftest
