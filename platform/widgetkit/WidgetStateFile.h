#pragma once

#include "PlacedWidget.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The placed widgets, kept in the host state folder. Every change is read-modify-write under an
// advisory lock shared by all processes, and lands by rename of a file that was synced first, so
// readers see a whole document and a process killed at any point leaves the old one or the new
// one. A document that cannot be read is reported, moved aside and replaced by an empty state.
class WidgetStateFile {
public:
    struct State {
        std::vector<PlacedWidget> widgets;
        int nextNumber = 1; // the next widget identifier
    };
    using Reporter = std::function<void(const std::string& message)>;

    explicit WidgetStateFile(Reporter report);
    WidgetStateFile(std::filesystem::path path, Reporter report);

    const std::filesystem::path& path() const { return path_; }

    State read() const;
    // Applies change to the current state and stores the result, which it returns. Throws
    // std::runtime_error when the state cannot be stored.
    State update(const std::function<void(State&)>& change) const;

private:
    State readLocked() const;
    void write(const State& state) const;

    std::filesystem::path path_;
    Reporter report_;
};

} // namespace platform
