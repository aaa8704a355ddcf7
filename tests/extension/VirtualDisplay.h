#pragma once

#include <string>
#include <sys/types.h>

namespace tftest {

// A private X server for a test: Xvfb picks a free display and tells its number through a pipe.
// The name is empty when it did not start. Stopped with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Whether a program is on PATH.
bool installed(const std::string& program);

} // namespace tftest
