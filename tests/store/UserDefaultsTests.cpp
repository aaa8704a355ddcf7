#include "platform/defaults/AppStorage.h"
#include "platform/foundation/FileLocations.h"
#include "tests/store/DatabaseDamage.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using platform::AppStorage;
using platform::DataStorage;
using platform::StoredType;
using platform::TextStorage;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    std::shared_ptr<UserDefaults> suite = UserDefaults::suite("group.test.defaults");
};

TEST_F(UserDefaultsTest, SuitesAreSharedPerNameAndLiveInTheirContainer) {
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(UserDefaults::suite("group.test.defaults"), suite);
    EXPECT_NE(UserDefaults::suite("group.test.other"), suite);
    EXPECT_EQ(suite->path().parent_path().parent_path(),
              platform::FileLocations::appGroupContainer("group.test.defaults"));
    auto standard = UserDefaults::standard();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->path().parent_path().parent_path(),
              platform::FileLocations::applicationSupportDirectory());
}

TEST_F(UserDefaultsTest, UnusableSuiteNamesOpenNothing) {
    for (const char* name : {"", ".", "..", "group.a/../../escape", "a/b", "with\nnewline"})
        EXPECT_EQ(UserDefaults::suite(name), nullptr) << name;
}

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeAndAnotherTypeReadsAsAbsent) {
    suite->setData("data", std::string("\0\x01\xff", 3));
    suite->setString("text", "Grüße \"quoted\"");
    suite->setBool("flag", true);
    suite->setInteger("integer", std::numeric_limits<std::int64_t>::min());
    suite->setDouble("number", 0.1);

    EXPECT_EQ(suite->dataForKey("data"), std::string("\0\x01\xff", 3));
    EXPECT_EQ(suite->stringForKey("text"), "Grüße \"quoted\"");
    EXPECT_EQ(suite->boolForKey("flag"), true);
    EXPECT_EQ(suite->integerForKey("integer"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(suite->doubleForKey("number"), 0.1);

    struct Case {
        const char* key;
        StoredType type;
    } cases[] = {{"data", StoredType::data},
                 {"text", StoredType::text},
                 {"flag", StoredType::flag},
                 {"integer", StoredType::integer},
                 {"number", StoredType::number}};
    for (const auto& c : cases) {
        EXPECT_EQ(suite->typeForKey(c.key), c.type) << c.key;
        EXPECT_EQ(suite->dataForKey(c.key).has_value(), c.type == StoredType::data) << c.key;
        EXPECT_EQ(suite->stringForKey(c.key).has_value(), c.type == StoredType::text) << c.key;
        EXPECT_EQ(suite->boolForKey(c.key).has_value(), c.type == StoredType::flag) << c.key;
        EXPECT_EQ(suite->integerForKey(c.key).has_value(), c.type == StoredType::integer) << c.key;
        EXPECT_EQ(suite->doubleForKey(c.key).has_value(), c.type == StoredType::number) << c.key;
    }
}

TEST_F(UserDefaultsTest, EdgeValuesRoundTrip) {
    suite->setData("empty", "");
    EXPECT_EQ(suite->dataForKey("empty"), "");
    EXPECT_EQ(suite->dataForKey("never written"), std::nullopt);

    suite->setDouble("nan", std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(suite->doubleForKey("nan"));
    EXPECT_TRUE(std::isnan(*suite->doubleForKey("nan")));
    suite->setDouble("inf", -std::numeric_limits<double>::infinity());
    EXPECT_EQ(suite->doubleForKey("inf"), -std::numeric_limits<double>::infinity());

    suite->setString("k", "first");
    suite->setInteger("k", 7);
    EXPECT_EQ(suite->stringForKey("k"), std::nullopt);
    EXPECT_EQ(suite->integerForKey("k"), 7);
    suite->removeObject("k");
    EXPECT_EQ(suite->typeForKey("k"), std::nullopt);
}

TEST_F(UserDefaultsTest, KeysAreDataNotSQL) {
    const std::string hostile = "x'); DROP TABLE entries; --";
    const std::string withNul("a\0b", 3);
    suite->setString("plain", "kept");
    suite->setString(hostile, "v1");
    suite->setString(withNul, "v2");
    EXPECT_EQ(suite->stringForKey(hostile), "v1");
    EXPECT_EQ(suite->stringForKey(withNul), "v2");
    EXPECT_EQ(suite->stringForKey("a"), std::nullopt);
    EXPECT_EQ(suite->stringForKey("plain"), "kept");
}

TEST_F(UserDefaultsTest, ManyThreadsShareOneSuite) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                suite->setInteger("counter-" + std::to_string(t), i);
                suite->integerForKey("counter-" + std::to_string((t + 1) % 8));
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(suite->integerForKey("counter-" + std::to_string(t)), 49);
}

TEST_F(UserDefaultsTest, AppStorageReadsTheDefaultForMissingOrMistypedValues) {
    AppStorage<bool> flag("key", true, suite);
    AppStorage<std::int64_t> count("key", 3, suite);
    TextStorage text("key", "fallback", suite);
    DataStorage data("key", "none", suite);
    EXPECT_TRUE(flag.get());
    suite->setString("key", "not a flag");
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(count.get(), 3);
    EXPECT_EQ(data.get(), "none");
    EXPECT_EQ(text.get(), "not a flag");
    flag.set(false);
    EXPECT_FALSE(flag.get());
    EXPECT_EQ(text.get(), "fallback");
}

TEST_F(UserDefaultsTest, AppStorageWithoutASuiteUsesTheStandardOne) {
    AppStorage<double> setting("timestamp", 0.0, nullptr);
    setting.set(12.5);
    EXPECT_EQ(setting.suite(), UserDefaults::standard());
    EXPECT_EQ(UserDefaults::standard()->doubleForKey("timestamp"), 12.5);
}

TEST_F(UserDefaultsTest, AppStorageHearsOfEveryWriteOfItsKeyInThisProcess) {
    AppStorage<bool> binding("flag", false, suite);
    AppStorage<bool> other("flag", false, suite);
    std::vector<bool> heard;
    int otherKeyCalls = 0;
    auto token = binding.observe([&](bool value) { heard.push_back(value); });
    auto unrelated = AppStorage<bool>("another", false, suite).observe([&](bool) { ++otherKeyCalls; });

    binding.set(true);
    other.set(false);
    suite->setBool("flag", true);
    suite->removeObject("flag");
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(otherKeyCalls, 0);

    token.cancel();
    binding.set(true);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(UserDefaultsTest, AnObserverMayEndItsOwnSubscription) {
    int calls = 0;
    platform::ObservationToken token;
    token = suite->observe("key", [&] {
        ++calls;
        token.cancel();
    });
    suite->setInteger("key", 1);
    suite->setInteger("key", 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(UserDefaultsTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshSuiteOpened) {
    auto path = home.path() / "garbage.sqlite";
    std::string junk(8192, 'x');
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(junk.data(), 1, junk.size(), file);
        std::fclose(file);
    }
    testing::internal::CaptureStderr();
    auto opened = UserDefaults::atPath(path);
    auto errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->typeForKey("anything"), std::nullopt);
    EXPECT_TRUE(opened->setString("anything", "new"));
    EXPECT_EQ(opened->stringForKey("anything"), "new");

    auto aside = tftest::keptAside(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(tftest::fileContents(aside[0]), junk);
    EXPECT_NE(errors.find("file is not a database"), std::string::npos) << errors;
}

} // namespace
