#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "platform/foundation/FileLocations.h"
#include "tests/store/ChildProcess.h"
#include "tests/store/DatabaseDamage.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using namespace tallyfern;
using namespace std::chrono_literals;
using platform::UserDefaults;
using tftest::ChildProcess;
using tftest::helperPath;

namespace {

std::vector<std::string> helper(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {helperPath("store_helper"), TF_APP_BUNDLE});
    return arguments;
}

std::vector<YouTubeChannel> channels(std::size_t count) {
    std::vector<YouTubeChannel> list(count);
    for (std::size_t i = 0; i < count; ++i) {
        list[i].channelName = "Channel " + std::to_string(i);
        list[i].profileImage = "https://example.com/" + std::to_string(i) + ".jpg";
        list[i].subCount = std::to_string(1000 + i);
        list[i].channelId = "UC" + std::string(22, static_cast<char>('a' + i));
    }
    return list;
}

std::filesystem::path sharedStorePath() {
    return platform::FileLocations::appGroupContainer(AppGroup::identifier) / "Preferences" /
           (std::string(AppGroup::identifier) + ".sqlite");
}

// What another process finds in the shared store's file: key and value length per line.
std::vector<std::string> onDisk() {
    ChildProcess reader(helper({"show-store"}));
    auto lines = reader.readAllLines();
    EXPECT_EQ(reader.wait(), 0);
    EXPECT_FALSE(lines.empty() || lines.back() != "end");
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Another process holding the shared store's write lock, as a long write of its own would.
class LockHolder {
public:
    LockHolder() : process_(helper({"hold-lock"})) { held_ = process_.readLine() == "holding"; }
    bool held() const { return held_; }
    void release() {
        process_.closeInput();
        EXPECT_EQ(process_.readLine(), "released");
        EXPECT_EQ(process_.wait(), 0);
    }

private:
    ChildProcess process_;
    bool held_ = false;
};

class StoreDurabilityTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
};

TEST_F(StoreDurabilityTest, AChangeTheStoreCannotTakeYetIsReadBackAndWrittenOnceItCan) {
    ChannelStorageService store;
    store.storeChannels(channels(3));
    LockHolder lock;
    ASSERT_TRUE(lock.held());

    auto four = channels(4);
    store.storeChannels(four);
    store.setRefreshFrequency(RefreshFrequencies::ONE_HR);
    StoreKeys::simplifyNumbers().set(true);
    AppGroup::defaults()->removeObject(StoreKeys::widgetFontKey);

    EXPECT_EQ(store.storedChannels(), four);
    EXPECT_EQ(ChannelStorageService().storedChannels(), four);
    EXPECT_EQ(store.storedRefreshFrequency(), RefreshFrequencies::ONE_HR);
    EXPECT_TRUE(StoreKeys::simplifyNumbers().get());
    EXPECT_EQ(AppGroup::defaults()->pendingChangeCount(), 4u);
    EXPECT_EQ(onDisk().size(), 1u) << "only the first list is on disk while the lock is held";

    lock.release();
    ASSERT_TRUE(UserDefaults::writePendingChanges(60s));
    EXPECT_EQ(AppGroup::defaults()->pendingChangeCount(), 0u);
    auto expectedChannels = encodeChannels(four).size();
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"channels " + std::to_string(expectedChannels),
                                                  "refreshFrequency 2", "simplifyNumbers 1"}));
    EXPECT_EQ(store.storedChannels(), four);
}

TEST_F(StoreDurabilityTest, AProgramThatCouldNotWriteAChangeSaysWhyOnceAndExitsNonZero) {
    ChannelStorageService().storeChannels(channels(3));
    struct Case {
        const char* label;
        bool locked;
        int status;
        std::size_t stored;
    } cases[] = {{"the store held by another process", true, 1, 3}, {"a free store", false, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<LockHolder> lock;
        if (c.locked) {
            lock.emplace();
            ASSERT_TRUE(lock->held());
        }
        ChildProcess writer(helper({"store-and-exit", "4", "100"}), true);
        auto lines = writer.readAllLines();
        EXPECT_EQ(writer.wait(), c.status);
        if (lock)
            lock->release();
        std::string output;
        for (const auto& line : lines)
            output += line + "\n";
        EXPECT_NE(output.find("reads 4\n"), std::string::npos) << output;
        EXPECT_EQ(countOf(output, "could not be written"), c.locked ? 1u : 0u) << output;
        if (c.locked) {
            EXPECT_NE(output.find("1 change to " + sharedStorePath().string() +
                                  " could not be written (database is locked): \"channels\""),
                      std::string::npos)
                << output;
        }
        EXPECT_EQ(ChannelStorageService().storedChannels().size(), c.stored);
    }
}

TEST_F(StoreDurabilityTest, ABusySharedStoreIsWaitedForNeverSwitchedFrom) {
    {
        ChildProcess first(helper({"write-channels", "a", "1"}));
        EXPECT_EQ(first.readLine(), "done");
        EXPECT_EQ(first.wait(), 0);
    }
    LockHolder lock;
    ASSERT_TRUE(lock.held());

    // This process opens the store for the first time while the other one holds it.
    auto suite = AppGroup::defaults();
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->path(), sharedStorePath());
    EXPECT_EQ(ChannelStorageService().storedChannels().size(), 2u);
    StoreKeys::refreshFrequency().set("60");
    for (const auto& binding : {StoreKeys::channels().suite(), StoreKeys::refreshFrequency().suite(),
                                StoreKeys::simplifyNumbers().suite(), StoreKeys::widgetFont().suite(),
                                StoreKeys::reviewPromptRequestCount().suite(),
                                StoreKeys::reviewPromptLastRequestedTimestamp().suite()})
        EXPECT_EQ(binding, suite);

    lock.release();
    ASSERT_TRUE(UserDefaults::writePendingChanges(60s));
    auto stored = onDisk();
    EXPECT_NE(std::find(stored.begin(), stored.end(), "refreshFrequency 2"), stored.end());
    EXPECT_EQ(UserDefaults::standard()->typeForKey(StoreKeys::refreshFrequencyKey), std::nullopt);
}

TEST_F(StoreDurabilityTest, AnAppGroupThatCannotBeOpenedFallsBackOnceForEveryKeyAndSaysSo) {
    auto container = platform::FileLocations::appGroupContainer(AppGroup::identifier);
    std::filesystem::remove_all(container);
    std::ofstream(container) << "a file where the folder belongs";

    testing::internal::CaptureStderr();
    auto suite = AppGroup::defaults();
    StoreKeys::channels().set("[]");
    StoreKeys::showUpdateTime().set(false);
    auto errors = testing::internal::GetCapturedStderr();

    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite, UserDefaults::standard());
    EXPECT_EQ(StoreKeys::widgetTapDestination().suite(), suite);
    EXPECT_EQ(UserDefaults::standard()->dataForKey("channels"), "[]");
    EXPECT_EQ(UserDefaults::standard()->boolForKey("showUpdateTime"), false);
    EXPECT_EQ(countOf(errors, "cannot be opened"), 1u) << errors;
    EXPECT_NE(errors.find(container.string()), std::string::npos) << errors;
}

TEST_F(StoreDurabilityTest, ADamagedStoreIsKeptAsideReportedAndStartedAfresh) {
    struct Case {
        const char* label;
        const char* table; // empty: the file header
    } cases[] = {{"a page of the entries overwritten", "entries"}, {"the file header overwritten", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tftest::TemporaryHome caseHome;
        {
            ChildProcess writer(helper({"write-channels", "a", "3"}));
            EXPECT_EQ(writer.readLine(), "done");
            EXPECT_EQ(writer.wait(), 0);
        }
        auto damaged = tftest::damageDatabase(sharedStorePath(), c.table);

        testing::internal::CaptureStderr();
        ChannelStorageService store;
        auto read = store.storedChannels();
        auto errors = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(read.empty());
        auto aside = tftest::keptAside(sharedStorePath());
        ASSERT_EQ(aside.size(), 1u) << errors;
        EXPECT_EQ(tftest::fileContents(aside[0]), damaged);
        EXPECT_NE(errors.find("kept as " + aside[0].string()), std::string::npos) << errors;
        EXPECT_EQ(AppGroup::defaults()->path(), sharedStorePath());

        auto two = channels(2);
        store.storeChannels(two);
        EXPECT_EQ(ChannelStorageService().storedChannels(), two);
        EXPECT_EQ(onDisk().size(), 1u);
    }
}

} // namespace
