#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <gtest/gtest.h>

using tallyfern::ChannelStorageService;
using tftest::ChildProcess;
using tftest::helperPath;

namespace {

std::vector<std::string> helper(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {helperPath("store_helper"), TF_APP_BUNDLE});
    return arguments;
}

TEST(CrossProcessStoreTest, TwoWritersAndAReaderNeverSeeATornList) {
    tftest::TemporaryHome home;
    ChildProcess reader(helper({"read-channels"}));
    ASSERT_EQ(reader.readLine(), "reading");
    {
        ChildProcess first(helper({"write-channels", "a", "1000"}));
        ChildProcess second(helper({"write-channels", "b", "1000"}));
        EXPECT_EQ(first.readLine(), "done");
        EXPECT_EQ(second.readLine(), "done");
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    reader.closeInput();
    auto summary = reader.readLine();
    ASSERT_TRUE(summary);
    EXPECT_NE(summary->find("torn=0"), std::string::npos) << *summary;
    EXPECT_EQ(summary->find("reads=0 "), std::string::npos) << *summary;
    EXPECT_EQ(reader.wait(), 0);

    auto last = ChannelStorageService().storedChannels();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0].subCount, "1000");
    EXPECT_EQ(last.size(), 1000u % 5 + 1);
}

TEST(CrossProcessStoreTest, AWriterKilledMidRunLeavesTheStoreReadableAndWritable) {
    tftest::TemporaryHome home;
    for (int round = 0; round < 3; ++round) {
        ChildProcess writer(helper({"write-channels", "k", "0"}));
        for (int i = 0; i < 50 + 37 * round; ++i)
            ASSERT_TRUE(writer.readLine());
        writer.kill(SIGKILL);
        EXPECT_EQ(writer.wait(), -SIGKILL);

        ChannelStorageService store;
        auto channels = store.storedChannels();
        ASSERT_FALSE(channels.empty()) << "round " << round;
        EXPECT_EQ(channels[0].channelName, "writer-k");

        auto mine = channels;
        mine.resize(1);
        mine[0].channelName = "after the kill";
        store.storeChannels(mine);
        EXPECT_EQ(store.storedChannels(), mine);
    }
}

} // namespace
