#include "platform/cache/ObjectStorage.h"
#include "platform/foundation/Clock.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ObjectStorageTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    ScopedTestClock clock;

    static ObjectStorage open() {
        return ObjectStorage(DiskConfig{"Objects", 120, std::nullopt}, MemoryConfig{120});
    }

    static bool isMiss(const ObjectStorage& storage, const std::string& key) {
        try {
            storage.object(key);
            return false;
        } catch (const StorageError& error) {
            EXPECT_EQ(error.errorCode(), StorageError::notFound);
            return true;
        }
    }

    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::size_t fileCount(const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    }
};

const JSON record = {{"channelName", "Orbit Workshop"}, {"viewCount", "512334901"}};

} // namespace

TEST_F(ObjectStorageTest, EntriesExpire120SecondsAfterTheyAreWritten) {
    auto storage = open();
    storage.setObject(record, "UCQEZRqLbgxWKzJxMrkN8EU2");
    clock->advance(119);
    EXPECT_EQ(storage.object("UCQEZRqLbgxWKzJxMrkN8EU2"), record);
    EXPECT_EQ(open().object("UCQEZRqLbgxWKzJxMrkN8EU2"), record) << "the disk store serves a new instance";
    clock->advance(1);
    EXPECT_TRUE(isMiss(storage, "UCQEZRqLbgxWKzJxMrkN8EU2"));
    EXPECT_TRUE(isMiss(open(), "UCQEZRqLbgxWKzJxMrkN8EU2"));
}

TEST_F(ObjectStorageTest, AMemoryCopyNeverOutlivesItsDiskEntry) {
    open().setObject(record, "key");
    clock->advance(100);
    auto reader = open();
    EXPECT_EQ(reader.object("key"), record); // copied into memory 100 s after it was written
    clock->advance(20);
    EXPECT_TRUE(isMiss(reader, "key"));
}

TEST_F(ObjectStorageTest, AnEntryThatCannotBeReadIsAMiss) {
    auto writer = open();
    writer.setObject(record, "wanted");
    writer.setObject(JSON{{"other", true}}, "other");
    std::string whole;
    {
        std::ifstream in(writer.filePath("wanted"), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string otherKeysEntry;
    {
        std::ifstream in(writer.filePath("other"), std::ios::binary);
        otherKeysEntry.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const std::string& damaged :
         {std::string(), std::string("not json"), whole.substr(0, whole.size() / 2),
          std::string(R"({"key":"wanted","expires":"soon","value":1})"), std::string(R"({"key":"wanted"})"),
          otherKeysEntry}) {
        write(writer.filePath("wanted"), damaged);
        EXPECT_TRUE(isMiss(open(), "wanted")) << damaged;
    }
}

TEST_F(ObjectStorageTest, KeysNeverChooseAPath) {
    auto storage = open();
    std::vector<std::string> keys = {"../../escape",   "/etc/passwd", "a/b", "", ".",
                                     "UC with spaces", "\xC3\xA9"};
    for (const auto& key : keys)
        storage.setObject(JSON(key), key);
    EXPECT_EQ(fileCount(storage.folder()), keys.size());
    EXPECT_EQ(fileCount(storage.folder().parent_path()), 1u) << "nothing beside the store's own folder";
    for (const auto& key : keys) {
        EXPECT_EQ(open().object(key), JSON(key)) << key;
        EXPECT_EQ(storage.filePath(key).parent_path(), storage.folder());
    }
}

TEST_F(ObjectStorageTest, SweepingDropsExpiredAndUnreadableEntriesAndAbandonedWrites) {
    auto storage = open();
    storage.setObject(record, "old");
    clock->advance(60);
    storage.setObject(record, "fresh");
    storage.setObject(record, "broken");
    write(storage.filePath("broken"), "{");
    fs::path abandoned = storage.folder() / ".0123456789abcdef.AbCdEf.tmp";
    fs::path inProgress = storage.folder() / ".fedcba9876543210.GhIjKl.tmp";
    write(abandoned, "{\"key\":");
    write(inProgress, "{\"key\":");
    fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    clock->advance(61);

    storage.removeExpiredObjects();
    EXPECT_FALSE(fs::exists(storage.filePath("old")));
    EXPECT_FALSE(fs::exists(storage.filePath("broken")));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(inProgress)) << "a live writer's file stays";
    EXPECT_EQ(storage.object("fresh"), record);
}

TEST_F(ObjectStorageTest, TheDeliverablesKeepTheirEntriesApart) {
    auto app = open();
    app.setObject(record, "UCQEZRqLbgxWKzJxMrkN8EU2");
    tftest::useExtensionBundle();
    auto extension = open();
    tftest::useAppBundle();
    EXPECT_NE(app.folder(), extension.folder());
    EXPECT_TRUE(isMiss(extension, "UCQEZRqLbgxWKzJxMrkN8EU2"));
    EXPECT_EQ(open().object("UCQEZRqLbgxWKzJxMrkN8EU2"), record);
}

TEST_F(ObjectStorageTest, AFailedWriteIsReported) {
    auto storage = open();
    fs::remove_all(storage.folder());
    write(storage.folder(), "a file where the folder was");
    try {
        storage.setObject(record, "key");
        FAIL() << "expected a write failure";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.errorCode(), StorageError::writeFailed);
    }
    EXPECT_THROW(open(), StorageError);
}

TEST_F(ObjectStorageTest, ConcurrentReadersAndWritersSeeWholeEntries) {
    auto shared = open();
    std::vector<std::thread> workers;
    std::atomic<int> torn = 0;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, t] {
            auto own = open(); // another instance, as another client or process would have
            for (int i = 0; i < 25; ++i) {
                JSON value = {{"writer", t}, {"round", i}, {"padding", std::string(2000, 'x')}};
                (t % 2 ? shared : own).setObject(value, "contended");
                try {
                    JSON seen = open().object("contended");
                    if (!seen.contains("writer") || seen["padding"].get<std::string>().size() != 2000)
                        ++torn;
                } catch (const StorageError&) {
                    ++torn;
                }
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(fileCount(shared.folder()), 1u) << "no temporary file is left behind";
}

TEST_F(ObjectStorageTest, AnEntryWrittenWhileTheClockRanAheadIsAMiss) {
    Date rightTime = clock->now();
    clock->advance(86'398); // a clock a day ahead, then put right
    auto writer = open();
    writer.setObject(record, "ahead");
    fs::path aheadFile = writer.filePath("ahead");
    clock->set(rightTime);
    EXPECT_TRUE(isMiss(writer, "ahead")) << "the memory copy";
    EXPECT_TRUE(isMiss(open(), "ahead")) << "the disk entry, 86,518 s ahead instead of at most 120";

    auto sweeper = open();
    sweeper.setObject(record, "fresh");
    ASSERT_TRUE(fs::exists(aheadFile));
    sweeper.removeExpiredObjects();
    EXPECT_FALSE(fs::exists(aheadFile));
    EXPECT_EQ(open().object("fresh"), record);
    clock->advance(120);
    EXPECT_TRUE(isMiss(open(), "fresh")) << "an entry of the full lifetime is still trusted until then";
}

TEST_F(ObjectStorageTest, ALongerRequestedExpiryIsCutToTheStoresLifetime) {
    auto storage = open();
    storage.setObject(record, "key", 86'400);
    EXPECT_EQ(open().object("key"), record);
    clock->advance(120);
    EXPECT_TRUE(isMiss(storage, "key"));
    EXPECT_TRUE(isMiss(open(), "key"));
}

TEST_F(ObjectStorageTest, AValueThatCannotBeWrittenUnchangedIsRefusedAndTheOldEntryStays) {
    auto storage = open();
    storage.setObject(record, "key");
    for (const JSON& value : {JSON{{"count", std::nan("")}}, JSON{{"channelName", "Orbit \xFFWorkshop"}}}) {
        EXPECT_THROW(storage.setObject(value, "key"), EncodingError);
        EXPECT_EQ(storage.object("key"), record);
        EXPECT_EQ(open().object("key"), record);
    }
    EXPECT_EQ(fileCount(storage.folder()), 1u);
}
