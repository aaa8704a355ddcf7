// A recording process that a test kills.
//
//   analytics_helper BUNDLE record COUNT   records COUNT events, saying so after each
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Bundle.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "record")
        return 2;
    platform::Bundle::setMain(argv[1]);
    long count = std::stol(argv[3]);
    auto& recorder = platform::AnalyticsRecorder::mainInstance();
    for (long i = 0; i < count; ++i) {
        recorder.track("helper.recorded",
                       {{"index", i}, {"names", platform::AnalyticsValue::List{"a", "b"}}});
        std::printf("recorded %ld\n", i);
        std::fflush(stdout);
    }
    std::printf("done\n");
    return 0;
}
