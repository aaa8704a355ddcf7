#include "platform/ui/host/UIDriver.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <chrono>
#include <istream>
#include <sstream>
#include <thread>

namespace platform {

namespace {

// Time a finger takes between two reported positions of a drag.
constexpr double stepSeconds = 0.016;

std::string shownText(const LayoutNode& node) {
    return node.text ? node.text->text : std::string();
}

bool matches(const LayoutNode& node, std::string_view query) {
    return (node.text && node.text->text == query) || node.accessibilityLabel == query ||
           (!node.identifier.empty() && node.identifier == query);
}

CGRect intersection(const CGRect& a, const CGRect& b) {
    CGFloat x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    CGFloat x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {{x0, y0}, {0, 0}};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The part of a node that can be seen: inside its ancestors' clips and the canvas.
CGRect visibleRect(const LayoutTree& tree, const LayoutNode& node) {
    CGRect visible = intersection(node.frame, {{0, 0}, tree.canvasSize});
    for (const LayoutNode* at = tree.parent(node); at; at = tree.parent(*at))
        if (at->effects && at->effects->clip)
            visible = intersection(visible, at->effects->clip->boundingRect());
    return visible;
}

} // namespace

UIDriver::UIDriver(View root, RenderOptions options)
    : previousClock_(Clock::shared()), clock_(std::make_shared<TestClock>()),
      host_(std::move(root), std::move(options)) {
    clock_->onAdvance([] { MainQueue::main().poke(); });
    Clock::setShared(clock_);
    settle();
}

UIDriver::~UIDriver() {
    Clock::setShared(previousClock_);
}

void UIDriver::settle() {
    // Bounded: a view that keeps scheduling work for "now" would otherwise never let go.
    for (int round = 0; round < 64; ++round) {
        MainQueue::main().runUntilIdle();
        if (!host_.update() && !host_.needsUpdate() && MainQueue::main().pendingCount() == 0)
            break;
    }
}

void UIDriver::finishAnimations() {
    // Bounded, like `settle`: an animation that restarts itself on every frame never ends.
    constexpr int maximumFrames = 60 * 30;
    settle();
    for (int frame = 0; frame < maximumFrames && host_.isAnimating(); ++frame)
        advance(1.0 / 60);
}

const LayoutTree& UIDriver::screen() {
    settle();
    return host_.tree();
}

std::vector<std::string> UIDriver::texts() {
    std::vector<std::string> shown;
    const LayoutTree& tree = screen();
    for (const auto& node : tree.nodes) {
        CGRect visible = visibleRect(tree, node);
        if (node.opacity <= 0 || visible.width() <= 0 || visible.height() <= 0)
            continue;
        if (node.text)
            shown.push_back(shownText(node));
        else if (!node.accessibilityLabel.empty())
            shown.push_back("[" + node.accessibilityLabel + "]");
    }
    return shown;
}

std::string UIDriver::describeScreen() {
    std::ostringstream out;
    out << "on screen:";
    for (const auto& text : texts())
        out << " \"" << text << "\"";
    return out.str();
}

const LayoutNode* UIDriver::lookup(std::string_view query) {
    finishAnimations();
    const LayoutTree& tree = screen();
    for (auto node = tree.nodes.rbegin(); node != tree.nodes.rend(); ++node) {
        if (!matches(*node, query) || node->opacity <= 0)
            continue;
        CGRect visible = visibleRect(tree, *node);
        if (visible.width() > 0 && visible.height() > 0)
            return &*node;
    }
    return nullptr;
}

const LayoutNode& UIDriver::find(std::string_view query) {
    if (const LayoutNode* node = lookup(query))
        return *node;
    throw DriverError("nothing shows \"" + std::string(query) + "\"; " + describeScreen());
}

CGPoint UIDriver::touchPoint(const LayoutNode& node) {
    CGRect visible = visibleRect(host_.tree(), node);
    return {visible.midX(), visible.midY()};
}

void UIDriver::tap(CGPoint point) {
    // Instantaneous: time moves only when the driver is told to advance it.
    double time = clock_->now().timeIntervalSince1970;
    host_.send(PointerEvent{PointerEvent::Phase::began, point, PointerEvent::Button::primary, time});
    host_.send(PointerEvent{PointerEvent::Phase::ended, point, PointerEvent::Button::primary, time});
    settle();
}

void UIDriver::tap(std::string_view query) {
    const LayoutNode& node = find(query);
    // A switch is flipped on the switch itself, not on its label: tapping a toggle found by its
    // label or identifier touches the one switch inside it.
    std::vector<const LayoutNode*> switches;
    for (const LayoutNode* inside : screen().descendants(node))
        if (inside->kind == "Switch")
            switches.push_back(inside);
    tap(touchPoint(switches.size() == 1 ? *switches.front() : node));
}

void UIDriver::longPress(std::string_view query, double seconds) {
    CGPoint point = touchPoint(find(query));
    host_.send(PointerEvent{PointerEvent::Phase::began, point});
    settle();
    advance(seconds);
    host_.send(PointerEvent{PointerEvent::Phase::ended, point});
    settle();
}

void UIDriver::rightClick(std::string_view query) {
    CGPoint point = touchPoint(find(query));
    host_.send(PointerEvent{PointerEvent::Phase::began, point, PointerEvent::Button::secondary});
    host_.send(PointerEvent{PointerEvent::Phase::ended, point, PointerEvent::Button::secondary});
    settle();
}

void UIDriver::type(std::string_view text) {
    host_.send(TextInputEvent{std::string(text)});
    settle();
}

void UIDriver::compose(std::string_view text, int cursor) {
    host_.send(TextCompositionEvent{std::string(text), cursor, 0});
    settle();
}

void UIDriver::press(Key key, Modifiers modifiers) {
    host_.send(KeyEvent{key, modifiers, true});
    host_.send(KeyEvent{key, modifiers, false});
    settle();
}

void UIDriver::drag(CGPoint from, CGPoint to, int steps) {
    steps = std::max(steps, 1);
    host_.send(PointerEvent{PointerEvent::Phase::began, from});
    settle();
    for (int step = 1; step <= steps; ++step) {
        double t = double(step) / steps;
        clock_->advance(stepSeconds);
        host_.send(PointerEvent{PointerEvent::Phase::moved,
                                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
        settle();
    }
    host_.send(PointerEvent{PointerEvent::Phase::ended, to});
    settle();
}

void UIDriver::drag(std::string_view query, CGSize translation, int steps) {
    CGPoint from = touchPoint(find(query));
    drag(from, {from.x + translation.width, from.y + translation.height}, steps);
}

void UIDriver::swipe(Direction direction, std::string_view query, CGFloat distance) {
    CGSize translation;
    switch (direction) {
    case Direction::left:
        translation = {-distance, 0};
        break;
    case Direction::right:
        translation = {distance, 0};
        break;
    case Direction::up:
        translation = {0, -distance};
        break;
    case Direction::down:
        translation = {0, distance};
        break;
    }
    drag(query, translation, 8);
}

void UIDriver::scroll(std::string_view query, CGSize delta) {
    host_.send(ScrollEvent{touchPoint(find(query)), delta, true});
    settle();
}

void UIDriver::advance(double seconds) {
    // In frame-sized steps, so that animations and timelines see the time pass as a window would.
    // The last step lands on the target itself: summed steps fall short of it by a rounding
    // error, and a block due at exactly that time would not run.
    Date target = clock_->now().addingTimeInterval(seconds);
    while (target.timeIntervalSince(clock_->now()) > 1e-9) {
        double left = target.timeIntervalSince(clock_->now());
        if (left > 1.0 / 60)
            clock_->advance(1.0 / 60);
        else
            clock_->set(target);
        settle();
    }
}

Bitmap UIDriver::snapshot() {
    settle();
    return host_.draw();
}

void UIDriver::snapshot(const std::filesystem::path& file) {
    writePNG(snapshot(), file);
}

void UIDriver::expect(std::string_view query) {
    if (!lookup(query))
        throw DriverError("expected \"" + std::string(query) + "\"; " + describeScreen());
}

void UIDriver::expectNo(std::string_view query) {
    if (lookup(query))
        throw DriverError("did not expect \"" + std::string(query) + "\"; " + describeScreen());
}

void UIDriver::await(std::string_view query, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!lookup(query)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::ostringstream message;
            message << "waited " << seconds << " s for \"" << query << "\"; " << describeScreen();
            throw DriverError(message.str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        settle();
    }
}

namespace {

// The words of a script line: bare words, and quoted strings with \" and \\ escapes.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
            continue;
        }
        std::string word;
        if (line[at] == '"') {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                char c = line[at++];
                if (c == '\\' && at < line.size()) {
                    word += line[at++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed)
                throw DriverError("unterminated quoted text");
        } else {
            while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
                word += line[at++];
        }
        result.push_back(std::move(word));
    }
    return result;
}

double number(const std::string& word) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || word.empty())
        throw DriverError("\"" + word + "\" is not a number");
    return value;
}

void need(const std::vector<std::string>& parts, std::size_t count, const char* usage) {
    if (parts.size() != count)
        throw DriverError(std::string("usage: ") + usage);
}

UIDriver::Direction direction(const std::string& word) {
    if (word == "left")
        return UIDriver::Direction::left;
    if (word == "right")
        return UIDriver::Direction::right;
    if (word == "up")
        return UIDriver::Direction::up;
    if (word == "down")
        return UIDriver::Direction::down;
    throw DriverError("\"" + word + "\" is not a direction (left, right, up, down)");
}

bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 100)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                                  c == '.';
                       }) &&
           name.find("..") == std::string::npos;
}

void runLine(UIDriver& driver, const std::vector<std::string>& parts, const std::filesystem::path& folder) {
    const std::string& command = parts[0];
    if (command == "tap") {
        need(parts, 2, "tap \"text\"");
        driver.tap(parts[1]);
    } else if (command == "longpress") {
        need(parts, 2, "longpress \"text\"");
        driver.longPress(parts[1]);
    } else if (command == "rightclick") {
        need(parts, 2, "rightclick \"text\"");
        driver.rightClick(parts[1]);
    } else if (command == "type") {
        need(parts, 2, "type \"text\"");
        driver.type(parts[1]);
    } else if (command == "return" || command == "escape" || command == "tab") {
        need(parts, 1, "return | escape | tab");
        driver.press(command == "return" ? Key::returnKey : command == "escape" ? Key::escape : Key::tab);
    } else if (command == "swipe") {
        need(parts, 3, "swipe left|right|up|down \"text\"");
        driver.swipe(direction(parts[1]), parts[2]);
    } else if (command == "drag") {
        need(parts, 5, "drag \"text\" by DX DY");
        if (parts[2] != "by")
            throw DriverError("usage: drag \"text\" by DX DY");
        driver.drag(parts[1], {number(parts[3]), number(parts[4])});
    } else if (command == "scroll") {
        if (parts.size() != 3 && parts.size() != 4)
            throw DriverError("usage: scroll up|down \"text\" [POINTS]");
        CGFloat points = parts.size() == 4 ? number(parts[3]) : 100;
        auto way = direction(parts[1]);
        if (way != UIDriver::Direction::up && way != UIDriver::Direction::down)
            throw DriverError("scroll goes up or down");
        // Scrolling down goes towards the end of the content.
        driver.scroll(parts[2], {0, way == UIDriver::Direction::down ? points : -points});
    } else if (command == "wait") {
        need(parts, 2, "wait SECONDS");
        double seconds = number(parts[1]);
        if (seconds < 0 || seconds > 3600)
            throw DriverError("wait takes 0 to 3600 seconds");
        driver.advance(seconds);
    } else if (command == "snapshot") {
        need(parts, 2, "snapshot NAME");
        // The name becomes a file in the snapshot folder, never a path elsewhere.
        if (!safeName(parts[1]))
            throw DriverError("snapshot names are letters, digits, '-', '_' and '.'");
        driver.snapshot(folder / (parts[1] + ".png"));
    } else if (command == "expect") {
        need(parts, 2, "expect \"text\"");
        driver.expect(parts[1]);
    } else if (command == "await") {
        if (parts.size() != 2 && parts.size() != 3)
            throw DriverError("usage: await \"text\" [SECONDS]");
        double seconds = parts.size() == 3 ? number(parts[2]) : 10;
        if (seconds < 0 || seconds > 600)
            throw DriverError("await takes 0 to 600 seconds");
        driver.await(parts[1], seconds);
    } else if (command == "expect-no") {
        need(parts, 2, "expect-no \"text\"");
        driver.expectNo(parts[1]);
    } else {
        throw DriverError("unknown command \"" + command + "\"");
    }
}

} // namespace

void runDriverScript(UIDriver& driver, std::istream& script, const std::filesystem::path& snapshotFolder) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        try {
            auto parts = words(line);
            if (parts.empty() || parts[0].starts_with('#'))
                continue;
            runLine(driver, parts, snapshotFolder);
        } catch (const std::exception& error) {
            throw DriverError("line " + std::to_string(number) + ": " + error.what());
        }
    }
}

} // namespace platform
