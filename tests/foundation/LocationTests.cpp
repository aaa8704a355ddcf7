#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(FileLocations, TheOverrideVariableMovesEveryLocationUnderOneFolder) {
    tftest::TemporaryHome home;
    auto inside = [&](const std::filesystem::path& path) {
        return path.string().rfind(home.path().string(), 0) == 0 && std::filesystem::is_directory(path);
    };
    EXPECT_TRUE(inside(FileLocations::appGroupContainer("group.example")));
    EXPECT_TRUE(inside(FileLocations::cachesDirectory()));
    EXPECT_TRUE(inside(FileLocations::applicationSupportDirectory()));
    EXPECT_TRUE(inside(FileLocations::hostStateDirectory()));
    EXPECT_TRUE(inside(FileLocations::runtimeDirectory()));
    EXPECT_TRUE(inside(FileLocations::temporaryDirectory()));
}

TEST(FileLocations, EachDeliverableHasItsOwnCacheButSharesTheGroupContainer) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    auto appCache = FileLocations::cachesDirectory();
    auto appGroup = FileLocations::appGroupContainer("group.example");
    tftest::useExtensionBundle();
    EXPECT_NE(FileLocations::cachesDirectory(), appCache);
    EXPECT_EQ(FileLocations::appGroupContainer("group.example"), appGroup);
    tftest::useAppBundle();
}

TEST(Bundle, ReadsInfoAndLetsTheEnvironmentOverrideSettings) {
    tftest::useAppBundle();
    auto owner = Bundle::main();
    const Bundle& bundle = *owner;
    EXPECT_EQ(bundle.bundleIdentifier(), "com.mossvale.Tallyfern");
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("").empty());
    EXPECT_EQ(bundle.setting("TALLYFERN_API_KEY").size(), 39u);
    setenv("TALLYFERN_API_KEY", "from-the-environment", 1);
    EXPECT_EQ(bundle.setting("TALLYFERN_API_KEY"), "from-the-environment");
    unsetenv("TALLYFERN_API_KEY");
    EXPECT_EQ(bundle.setting("NO_SUCH_SETTING"), "");
    EXPECT_EQ(Bundle("/nonexistent").infoDictionary(), nullptr);
}
