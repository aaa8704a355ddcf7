#pragma once

#include <string>
#include <sys/types.h>

namespace tftest {

// A private X server for a test: Xvfb picks a free display and writes its number to a pipe. While
// it lives, DISPLAY names it and SDL is told to use X11.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when Xvfb did not start.
    const std::string& name() const { return display_; }

    static bool installed();

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace tftest
