#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Task.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace platform;

TEST(MainQueue, DelayedBlocksFallDueByTheTestClockInDeadlineOrder) {
    ScopedTestClock clock;
    std::vector<std::string> ran;
    MainQueue::main().asyncAfter(0.2, [&] { ran.push_back("0.2"); });
    MainQueue::main().asyncAfter(0.1, [&] { ran.push_back("0.1"); });
    MainQueue::main().async([&] { ran.push_back("now"); });

    MainQueue::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    clock->advance(0.15);
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "0.1"}));
    clock->advance(0.05);
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "0.1", "0.2"}));
    EXPECT_EQ(MainQueue::main().pendingCount(), 0u);
}

TEST(Task, ResultComesBackOnTheMainQueue) {
    auto mainThread = std::this_thread::get_id();
    std::thread::id workerThread, completionThread;
    int value = 0;
    Task::run<int>(
        [&] {
            workerThread = std::this_thread::get_id();
            return 42;
        },
        [&](Result<int> result) {
            completionThread = std::this_thread::get_id();
            value = result.value();
        });
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(value, 42);
    EXPECT_NE(workerThread, mainThread);
    EXPECT_EQ(completionThread, mainThread);
}

TEST(Task, ErrorsArriveAsResultsAndCancellationReachesTheWork) {
    std::exception_ptr error;
    Task::run<int>([]() -> int { throw std::runtime_error("boom"); },
                   [&](Result<int> r) { error = r.error(); });
    MainQueue::main().runUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(localizedDescription(error), "boom");

    std::atomic<bool> started{false}, sawCancel{false};
    auto task = Task::detached([&] {
        started = true;
        while (!isCancelled())
            std::this_thread::yield();
        sawCancel = true;
    });
    while (!started)
        std::this_thread::yield();
    task.cancel();
    MainQueue::main().runUntilIdle();
    EXPECT_TRUE(sawCancel);
}

TEST(ThrowingTaskGroup, ResultsKeepTheOrderChildrenWereAdded) {
    ThrowingTaskGroup<int> group;
    for (int i = 0; i < 10; ++i)
        group.addTask([i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 - i));
            return i * i;
        });
    auto values = group.waitForAll();
    ASSERT_EQ(values.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(values[i], i * i);
}

TEST(ThrowingTaskGroup, FirstFailureCancelsTheRemainingChildren) {
    std::atomic<int> cancelledChildren{0};
    ThrowingTaskGroup<int> group;
    group.addTask([]() -> int { throw std::runtime_error("first"); });
    for (int i = 0; i < 5; ++i)
        group.addTask([&] {
            while (!isCancelled())
                std::this_thread::yield();
            ++cancelledChildren;
            checkCancellation();
            return 0;
        });
    try {
        group.waitForAll();
        FAIL() << "expected the first error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
    EXPECT_EQ(cancelledChildren, 5);
}

// What a window loop needs: when to wake up, a hook that wakes it from any thread, one pass over the
// due blocks.
TEST(MainQueue, ExposesTheNextDeadlineAndWakesAnOutsideLoop) {
    ScopedTestClock clock;
    auto& queue = MainQueue::main();
    queue.runUntilIdle();
    EXPECT_FALSE(queue.nextDeadline());

    std::atomic<int> wakeUps{0};
    queue.setWakeUp([&] { ++wakeUps; });
    std::vector<std::string> ran;
    queue.asyncAfter(5, [&] { ran.push_back("later"); });
    EXPECT_EQ(wakeUps.load(), 1);
    EXPECT_EQ(queue.nextDeadline(), clock->now().addingTimeInterval(5));
    EXPECT_FALSE(queue.runDueBlocks());

    // A block queued from another thread wakes the loop and is due at once.
    std::thread([&] { queue.async([&] { ran.push_back("now"); }); }).join();
    EXPECT_EQ(wakeUps.load(), 2);
    EXPECT_EQ(queue.nextDeadline(), clock->now());
    EXPECT_TRUE(queue.runDueBlocks());
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));

    clock->advance(5);
    EXPECT_TRUE(queue.runDueBlocks());
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
    EXPECT_FALSE(queue.nextDeadline());

    queue.setWakeUp({});
    queue.async([] {});
    EXPECT_EQ(wakeUps.load(), 2) << "a removed hook is not called";
    queue.runUntilIdle();
}
