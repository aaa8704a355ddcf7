/*
 * Checks that a NotificationCenter delivers posts through the main queue. A post from any thread
 * only queues its deliveries, and they run when the test drains MainQueue::main() with
 * runUntilIdle, in posting order and on the main queue. Observers are chosen by name at the moment
 * of the post. The returned token holds a registration alive, so destroying or resetting it
 * cancels deliveries already queued, even from inside the observer's own block. One test registers
 * and posts from several threads at once, and the last uses the process-wide default centre.
 */
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A centre of its own per test, so observers left by one test cannot see another's posts.
class NotificationCenterTest : public ::testing::Test {
protected:
    // Drains any deliveries a test left queued, so none of them can run during a later test that
    // uses the same main queue.
    void TearDown() override { MainQueue::main().runUntilIdle(); }
    NotificationCenter center;
};

TEST_F(NotificationCenterTest, PostsFromAnotherThreadArriveOnTheMainQueueInOrder) {
    std::vector<int> received;
    bool allOnMain = true;
    // The token is kept for the whole test because destroying it would unregister the observer, as
    // a later test shows.
    auto token =
        center.addObserver(NotificationNames::applicationWillResignActive, [&](const Notification& n) {
            // isCurrent is checked on every call and folded into one flag, so a single delivery
            // off the main queue fails the final check.
            allOnMain = allOnMain && MainQueue::main().isCurrent();
            EXPECT_EQ(n.name, NotificationNames::applicationWillResignActive);
            // value() relies on every post here carrying userInfo with an index from 0 to 49.
            received.push_back(n.userInfo.value().at("index").get<int>());
        });
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            center.post(NotificationNames::applicationWillResignActive, JSON{{"index", i}});
    });
    poster.join();
    // All 50 posts have returned by now, yet nothing may have run, because a post only queues its
    // delivery.
    EXPECT_TRUE(received.empty()) << "delivered on the posting thread";

    MainQueue::main().runUntilIdle();
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    // Any reordering or dropped delivery breaks the exact sequence 0, 1, …, 49.
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(allOnMain);
}

TEST_F(NotificationCenterTest, OnlyObserversOfTheNameRegisteredAtThePostAreCalled) {
    std::vector<std::string> calls;
    auto resign = center.addObserver(NotificationNames::applicationWillResignActive,
                                     [&](const Notification& n) { calls.push_back("resign " + n.name); });
    auto foreground =
        center.addObserver(NotificationNames::applicationWillEnterForeground, [&](const Notification& n) {
            // A post made without userInfo arrives with an empty optional.
            EXPECT_FALSE(n.userInfo);
            calls.push_back("foreground");
        });
    // Only the foreground observer matches this name; the resign observer is registered for
    // another name.
    center.post(NotificationNames::applicationWillEnterForeground);
    // Registered after the post but before the drain: it must not run, so observers are fixed when
    // the post is made.
    auto late = center.addObserver(NotificationNames::applicationWillEnterForeground,
                                   [&](const Notification&) { calls.push_back("late"); });
    MainQueue::main().runUntilIdle();
    // A "resign …" entry would mean the name filter failed, and "late" would mean observers were
    // looked up at delivery time.
    EXPECT_EQ(calls, (std::vector<std::string>{"foreground"}));
}

TEST_F(NotificationCenterTest, ADestroyedTokenStopsDeliveriesAlreadyQueued) {
    int first = 0, second = 0;
    // Held in an optional so that reset() can destroy this one registration in the middle of the
    // test.
    std::optional<NotificationToken> removed =
        center.addObserver("Ping", [&](const Notification&) { ++first; });
    auto kept = center.addObserver("Ping", [&](const Notification&) { ++second; });
    center.post("Ping");
    // A second delivery is queued from another thread, so two are pending for each observer before
    // the token goes.
    std::thread([&] { center.post("Ping"); }).join();
    // Destroying the token also cancels its two queued deliveries: first stays 0 while second
    // still receives both.
    removed.reset();
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);

    // Later posts still reach the remaining observer, taking second from 2 to 3.
    center.post("Ping");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
}

TEST_F(NotificationCenterTest, ABlockMayRemoveItsOwnObserver) {
    int calls = 0;
    // Declared before addObserver so the block can capture it by reference and reset it.
    NotificationToken token;
    token = center.addObserver("Once", [&](const Notification&) {
        ++calls;
        // Resetting the token inside its own delivery unregisters the observer, so the second
        // queued post finds nothing to call.
        token.reset();
    });
    center.post("Once");
    center.post("Once");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    // The reset leaves the token empty, which tests as false.
    EXPECT_FALSE(token);
}

TEST_F(NotificationCenterTest, ObserversComeAndGoWhilePostsRunFromOtherThreads) {
    // Threads register, post and drop observers at once while the main queue delivers; the
    // sanitizer build catches a delivery to a freed observer.
    std::atomic<int> delivered{0};
    // The only observer that lives through the whole test, so it alone counts every post.
    auto steady = center.addObserver("Busy", [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // A short-lived observer is added before each post and destroyed at the end of the
                // iteration, possibly while that post's delivery is queued or running.
                auto token = center.addObserver("Busy", [](const Notification&) {});
                center.post("Busy");
            }
        });
    // Drains several times while the threads still run, so deliveries overlap registration and
    // removal.
    for (int i = 0; i < 20; ++i)
        MainQueue::main().runUntilIdle();
    for (auto& thread : threads)
        thread.join();
    // A last drain delivers what is still queued: 4 threads × 200 posts = 800 calls to the steady
    // observer.
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(delivered, 800);
}

TEST(NotificationCenter, TheDefaultCenterIsOneSharedInstance) {
    // Two calls give the same address, so defaultCenter returns one instance.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    bool called = false;
    auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationNames::applicationWillEnterForeground, [&](const Notification&) { called = true; });
    // The default centre also delivers through the main queue, so the drain below must run before
    // the check.
    NotificationCenter::defaultCenter().post(NotificationNames::applicationWillEnterForeground);
    MainQueue::main().runUntilIdle();
    EXPECT_TRUE(called);
}

} // namespace
