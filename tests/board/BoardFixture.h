#pragma once

#include "tests/support/SampleAPI.h"
#include "tests/support/ScopedVariable.h"

#include <string>

namespace tftest {

inline const char* boardKey = "6F1C2E0A-3B4D-4E5F-8A9B-0C1D2E3F4A5B";

// A sample API that serves the board with its key, and the build setting pointing the board at it.
struct SampleBoard {
    SampleAPI api{{"--board-key", boardKey}};
    std::string endpoint = api.origin() + "/board/v1/";
    ScopedVariable setting{"TALLYFERN_BOARD_ENDPOINT", endpoint.c_str()};
};

} // namespace tftest
