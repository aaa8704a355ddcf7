#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tftest {

// A D-Bus session bus of the test's own: a dbus-daemon with a minimal configuration listening in
// a private folder, stopped at the end.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace tftest
