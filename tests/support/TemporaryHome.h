#pragma once

#include <filesystem>

namespace tftest {

// A private home for one test: every location of the system (store, caches, host state, sockets,
// temporary files) moves below a fresh folder, removed again at the end.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The bundles of the two deliverables in the build tree.
void useAppBundle();
void useExtensionBundle();

} // namespace tftest
