// The app's private temporary folder: where it is made, and that it is this user's alone.
#include "platform/foundation/FileLocations.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Returns the permission and special bits of the path itself, because lstat does not follow a
// symlink; a failed lstat is reported and yields 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(TemporaryDirectory, IsAPrivateFolderNamedByTheBundleIdentifier) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    auto outside = home.path() / "outside";
    struct Case {
        const char* name;
        bool overrideHome;
        std::optional<std::string> runtime;
        std::filesystem::path expected;
    };
    // Each row sets the home override, XDG_RUNTIME_DIR and XDG_CACHE_HOME. The expected folder is
    // chosen in this order: the override home's tmp, then an absolute runtime folder, then the
    // cache home's tmp. A relative runtime folder counts as none.
    const std::vector<Case> cases = {
        {"below the private home", true, (outside / "run").string(),
         home.path() / "tmp" / "com.mossvale.Tallyfern"},
        {"in the runtime folder", false, (outside / "run").string(),
         outside / "run" / "com.mossvale.Tallyfern"},
        {"in the cache home without one", false, std::nullopt,
         outside / "cache" / "tmp" / "com.mossvale.Tallyfern"},
        {"a relative runtime folder is ignored", false, "relative/run",
         outside / "cache" / "tmp" / "com.mossvale.Tallyfern"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop, so each row starts from its own variables; nullopt leaves the
        // variable unset.
        tftest::ScopedVariable override("TALLYFERN_HOME",
                                        row.overrideHome ? std::optional<std::string>(home.path().string())
                                                         : std::nullopt);
        tftest::ScopedVariable runtime("XDG_RUNTIME_DIR", row.runtime);
        tftest::ScopedVariable cache("XDG_CACHE_HOME", (outside / "cache").string());
        auto folder = FileLocations::temporaryDirectory();
        EXPECT_EQ(folder, row.expected);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // Exactly 0700: read, write and search for the owner only, nothing for group or others.
        EXPECT_EQ(modeOf(folder), 0700u);
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        // The folder must belong to the effective user running the test.
        EXPECT_EQ(info.st_uid, ::geteuid());
        // A second call must accept the folder the first one made, neither failing nor creating
        // another.
        EXPECT_EQ(FileLocations::temporaryDirectory(), folder) << "asking again finds the same folder";
    }
}

TEST(TemporaryDirectory, AFolderOpenToOthersOrNotAFolderIsRefusedAndLeftAsItIs) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    auto folder = home.path() / "tmp" / "com.mossvale.Tallyfern";
    std::filesystem::create_directories(folder);
    // With 0755 the group and others can list the folder, so the call must throw rather than use
    // it.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_THROW(FileLocations::temporaryDirectory(), UnsafeRuntimeDirectory);
    EXPECT_EQ(modeOf(folder), 0755u) << "never tightened behind the owner's back";

    std::filesystem::remove_all(folder);
    // A symlink in place of the folder is refused as well, even though it points at a real
    // directory.
    std::filesystem::create_directory_symlink(home.path(), folder);
    EXPECT_THROW(FileLocations::temporaryDirectory(), UnsafeRuntimeDirectory);
}

} // namespace
