#pragma once

#include "platform/foundation/Clock.h"
#include "platform/ui/host/ViewHost.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A find, an expectation or a script line that failed; the message says what is on screen.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Drives a hosted view as a user would, without a display: finds nodes by what they show, taps,
// types, swipes and scrolls, advances time, and reads or snapshots the screen. It installs a test
// clock as the shared clock while it lives (restoring the previous one), so animations, long
// presses and delayed work move only when it says so. Every action runs the main queue until it
// is idle and brings the screen up to date before it returns.
class UIDriver {
public:
    explicit UIDriver(View root, RenderOptions options = {});
    ~UIDriver();
    UIDriver(const UIDriver&) = delete;
    UIDriver& operator=(const UIDriver&) = delete;

    ViewHost& host() { return host_; }
    TestClock& clock() { return *clock_; }

    // The screen as it is now.
    const LayoutTree& screen();
    // Runs the main queue and passes until nothing is pending.
    void settle();
    // Moves the clock on, a frame at a time, until no animation is running.
    void finishAnimations();

    // The front-most node that shows exactly `query` as its text, or has it as accessibility label
    // or identifier, and is on screen once running animations have ended (so that finds, taps and
    // expectations read the settled screen; read `screen()` for a frame in between). `find` throws
    // DriverError listing what is on screen.
    const LayoutNode* lookup(std::string_view query);
    const LayoutNode& find(std::string_view query);
    bool shows(std::string_view query) { return lookup(query) != nullptr; }
    // Every text on screen, in drawing order: what a failing find reports.
    std::vector<std::string> texts();
    std::string describeScreen();

    // The point of a node that a finger would touch: the centre of its visible part.
    CGPoint touchPoint(const LayoutNode& node);

    // A found toggle is tapped on its switch.
    void tap(std::string_view query);
    void tap(CGPoint point);
    void longPress(std::string_view query, double seconds = 0.6);
    void rightClick(std::string_view query);
    void type(std::string_view text);
    void compose(std::string_view text, int cursor);
    void press(Key key, Modifiers modifiers = {});
    void pressReturn() { press(Key::returnKey); }
    void pressEscape() { press(Key::escape); }
    void pressTab() { press(Key::tab); }

    enum class Direction { left, right, up, down };
    // A quick swipe that starts at the node (or its parent row) and travels `distance` points.
    void swipe(Direction direction, std::string_view query, CGFloat distance = 200);
    // A slow drag from one point to another, in steps.
    void drag(CGPoint from, CGPoint to, int steps = 10);
    void drag(std::string_view query, CGSize translation, int steps = 10);
    void scroll(std::string_view query, CGSize delta);

    // Moves the test clock and runs what fell due.
    void advance(double seconds);

    Bitmap snapshot();
    void snapshot(const std::filesystem::path& file);

    // Throws DriverError unless the text is (or is not) on screen.
    void expect(std::string_view query);
    void expectNo(std::string_view query);
    // Waits in real time, up to `seconds`, for work outside the pool (a reply of the URL session) to
    // put the text on screen; throws DriverError as `expect` does when it never comes.
    void await(std::string_view query, double seconds = 10);

private:
    std::shared_ptr<Clock> previousClock_;
    std::shared_ptr<TestClock> clock_;
    ViewHost host_;
};

// Runs a driver script, one command per line (blank lines and `#` comments skipped):
//     tap "Add a Channel"          longpress "Row"        rightclick "Row"
//     type "text"                  return | escape | tab
//     swipe left|right|up|down "row text"
//     drag "Slider" by DX DY       scroll up|down "List" [POINTS]
//     wait SECONDS                 snapshot NAME          (NAME.png in the snapshot folder)
//     expect "text"                expect-no "text"
//     await "text" [SECONDS]       (real time, for replies from the network; default 10)
// Throws DriverError naming the line that failed.
void runDriverScript(UIDriver& driver, std::istream& script, const std::filesystem::path& snapshotFolder);

} // namespace platform
