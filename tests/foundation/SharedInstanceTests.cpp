/*
 * Stress-tests the shared Clock and the main Bundle while they are being replaced. Reader threads
 * keep fetching and using the current shared instance while the test thread swaps it, and each
 * test finally restores the default and checks it. readWhileSwapping starts the readers, waits
 * until all are running, performs the swaps, then sets the stop flag and joins them.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Reader threads use a shared instance while the test thread keeps replacing it; a replaced
// instance must stay valid for the readers that still hold it.
class SharedInstanceSwap : public testing::Test {
protected:
    static constexpr int readers = 4;
    static constexpr int swaps = 2'000;

    // The readers capture the local running and stop flags by reference, which is safe because
    // every thread is joined before the function returns.
    static void readWhileSwapping(const std::function<void()>& read, const std::function<void(int)>& swap) {
        std::atomic<int> running{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int reader = 0; reader < readers; ++reader)
            threads.emplace_back([&] {
                ++running;
                while (!stop)
                    read();
            });
        // Waits until every reader has started, so the swaps overlap real reads and do not finish
        // before any thread runs.
        while (running < readers)
            std::this_thread::yield();
        for (int i = 0; i < swaps; ++i)
            swap(i);
        stop = true;
        for (auto& thread : threads)
            thread.join();
    }
};

TEST_F(SharedInstanceSwap, ClockStaysValidForReadersWhileItIsReplaced) {
    std::atomic<int> testClockReads{0};
    readWhileSwapping(
        [&] {
            // A caller may keep the instance across calls.
            auto clock = Clock::shared();
            if (!clock->isReal() && clock->now().timeIntervalSince1970 >= 1'000)
                ++testClockReads;
        },
        [](int i) { Clock::setShared(i % 2 ? nullptr : std::make_shared<TestClock>(Date{1'000.0 + i})); });
    Clock::setShared(nullptr);
    EXPECT_TRUE(Clock::shared()->isReal());
}

TEST_F(SharedInstanceSwap, MainBundleStaysValidForReadersWhileItIsReplaced) {
    std::atomic<std::size_t> identifiers{0};
    readWhileSwapping(
        [&] {
            auto bundle = Bundle::main();
            // The sum only makes each reader call both accessors on the instance it holds; the
            // identifiers count is never checked.
            if (bundle->bundleIdentifier().value_or("").size() + bundle->setting("NO_SUCH_SETTING").size() >
                0)
                ++identifiers;
        },
        [](int i) { Bundle::setMain(i % 2 ? TF_APP_BUNDLE : TF_EXTENSION_BUNDLE); });
    // Ends on the app bundle so the identifier check below does not depend on which swap came
    // last.
    Bundle::setMain(TF_APP_BUNDLE);
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "com.mossvale.Tallyfern");
}

} // namespace
