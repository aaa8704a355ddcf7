#pragma once

#include "platform/ui/geometry/Color.h"
#include "platform/ui/host/UIDriver.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace tftest {

// A colour as the hex field writes it: #RRGGBB.
inline std::string hexText(const platform::RGBA& color) {
    auto byte = [](double value) { return static_cast<int>(std::lround(value * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

// How many times the host asks for a new frame while the clock moves on by `seconds`.
inline int framesAskedFor(platform::UIDriver& driver, double seconds) {
    auto count = std::make_shared<int>(0);
    driver.host().setOnNeedsDisplay([count] { ++*count; });
    driver.advance(seconds);
    driver.host().setOnNeedsDisplay({});
    return *count;
}

} // namespace tftest
