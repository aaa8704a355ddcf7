// A recording process that a test kills.
//
//   analytics_helper BUNDLE record COUNT      records COUNT events, saying so after each
//   analytics_helper BUNDLE hand-over COUNT   the same as the widget extension does: each event
//                                             handed over to the app through the app group
#include "core/AnalyticsService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Bundle.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::string command = argv[2];
    platform::Bundle::setMain(argv[1]);
    long count = std::stol(argv[3]);
    if (command == "record") {
        auto& recorder = platform::AnalyticsRecorder::mainInstance();
        for (long i = 0; i < count; ++i) {
            recorder.track("helper.recorded",
                           {{"index", i}, {"names", platform::AnalyticsValue::List{"a", "b"}}});
            std::printf("recorded %ld\n", i);
            std::fflush(stdout);
        }
    } else if (command == "hand-over") {
        tallyfern::AnalyticsService::initializeExtensionRecorder();
        for (long i = 0; i < count; ++i) {
            tallyfern::AnalyticsService::shared().trackManualRefreshTapped(std::to_string(i));
            std::printf("recorded %ld\n", i);
            std::fflush(stdout);
        }
    } else {
        return 2;
    }
    std::printf("done\n");
    return 0;
}
