#pragma once

#include "platform/foundation/MainQueue.h"
#include "tests/support/ScopedVariable.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tftest {

// A folder that is the whole PATH while it lives, holding shell scripts that stand in for the
// desktop's programs. `recording` writes a program that logs each argument on a line of its own.
class FakePrograms {
public:
    explicit FakePrograms(const std::filesystem::path& folder)
        : folder_(folder), path_("PATH", folder.string().c_str()), opener_("TALLYFERN_URL_OPENER", nullptr) {
        std::filesystem::create_directories(folder_);
    }

    void write(const std::string& name, const std::string& body) const {
        auto file = folder_ / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    // Logs its arguments, one a line, to <name>.log.
    void recording(const std::string& name) const {
        write(name, "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" + log(name).string() +
                        "'; done");
    }
    // xdg-mime that names `handler` for every scheme (empty: prints nothing, as when there is none).
    void mimeHandler(const std::string& handler) const {
        write("xdg-mime", handler.empty() ? "exit 0" : "echo " + handler);
    }

    std::filesystem::path log(const std::string& name) const { return folder_ / (name + ".log"); }
    std::vector<std::string> arguments(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream in(log(name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path folder_;
    ScopedVariable path_;
    ScopedVariable opener_;
};

// Runs the main queue until `done` holds or 30 seconds have passed (other processes are slow to
// start in the sanitizer builds; a check that holds returns at once).
template <class Predicate> bool runMainQueueUntil(Predicate done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::MainQueue::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace tftest
