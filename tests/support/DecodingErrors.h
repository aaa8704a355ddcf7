#pragma once

#include "platform/foundation/JSON.h"

#include <functional>
#include <gtest/gtest.h>

namespace tftest {

// The decoding error that work throws; a test failure when it throws none.
inline platform::DecodingError decodingErrorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const platform::DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a decoding error";
    return platform::DecodingError(platform::DecodingError::Kind::dataCorrupted, {}, "");
}

} // namespace tftest
