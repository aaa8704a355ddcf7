#include "platform/ui/host/ViewHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URLOpener.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Element.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Observable.h"
#include "platform/ui/ViewGraph.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"

#include <cmath>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Movement that still counts as a tap, and the time between the taps of a double tap.
constexpr CGFloat tapSlop = 10;
constexpr double doubleTapInterval = 0.3;
// A view that changes its own state on every pass would never settle; this bounds one update.
constexpr int maximumPasses = 16;
// An animation's next frame; a hair under a display refresh, so that a clock stepping by whole
// refreshes always finds it due.
constexpr double frameInterval = 1.0 / 60 - 1e-6;

double now() {
    return Clock::shared()->now().timeIntervalSince1970;
}

CGFloat distance(CGPoint a, CGPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool directionMatches(DragGesture::Direction direction, CGSize translation) {
    switch (direction) {
    case DragGesture::Direction::any:
        return true;
    case DragGesture::Direction::horizontal:
        return std::abs(translation.width) > std::abs(translation.height);
    case DragGesture::Direction::vertical:
        return std::abs(translation.height) >= std::abs(translation.width);
    }
    return true;
}

// A press in progress: the handlers under it when it began, innermost first. They are kept as they
// were, so that a pass during the press (a drag that changes state) does not lose them.
struct Press {
    std::uint64_t id = 0;
    PointerEvent::Button button = PointerEvent::Button::primary;
    std::vector<std::shared_ptr<const Interaction>> chain;
    std::shared_ptr<const ButtonAction> buttonAction;
    std::size_t buttonDepth = 0; // where the button sits in the chain (handlers inside it come first)
    std::string keyboardIdentity;
    CGPoint start, last;
    double startTime = 0, lastTime = 0;
    CGSize velocity;
    bool moved = false;
    bool decided = false;
    bool longPressFired = false;
    std::shared_ptr<const Interaction> dragWinner;
};

DragValue dragValue(const Press& press, CGPoint location) {
    CGSize translation{location.x - press.start.x, location.y - press.start.y};
    return {
        press.start,
        location,
        translation,
        {translation.width + press.velocity.width * 0.25, translation.height + press.velocity.height * 0.25}};
}

} // namespace

struct ViewHost::Impl : std::enable_shared_from_this<Impl> {
    Impl(View root, RenderOptions options, const TextMeasurer& measurer)
        : root(std::move(root)), options(std::move(options)), renderer(measurer) {}

    View root;
    RenderOptions options;
    HeadlessHost renderer;
    CairoRenderer canvas;
    std::unique_ptr<ViewGraph> graph;
    LayoutTree tree;
    std::vector<Observable::Subscription> subscriptions;
    bool needsUpdate = true;
    bool hasTree = false;
    std::function<void()> onNeedsDisplay;
    std::string focused;
    std::optional<Press> press;
    std::uint64_t nextPressId = 1;
    double lastTapTime = -1;
    CGPoint lastTapLocation;
    Animator animator;
    bool frameScheduled = false;

    void invalidate() {
        animator.captureTransaction();
        bool wasCurrent = !needsUpdate;
        needsUpdate = true;
        if (wasCurrent && onNeedsDisplay)
            onNeedsDisplay();
    }

    void installGraph() {
        std::weak_ptr<Impl> weak = weak_from_this();
        graph = std::make_unique<ViewGraph>([weak] {
            if (auto self = weak.lock())
                self->invalidate();
        });
    }

    bool update();
    void pass();
    void animate(const RenderOptions& passOptions);
    void syncFocus();
    void focus(const std::string& identity);
    const LayoutNode* keyboardNode(const std::string& identity) const;

    std::vector<int> hitChain(CGPoint point) const;
    bool hits(const LayoutNode& node, CGPoint point) const;

    void pointer(const PointerEvent& event);
    void began(const PointerEvent& event);
    void moved(const PointerEvent& event);
    void ended(const PointerEvent& event);
    void cancelPress();
    void tap(const Press& press, CGPoint location);
    void scroll(const ScrollEvent& event);
    void key(const KeyEvent& event);
    void moveFocus(bool backwards);
};

bool ViewHost::Impl::update() {
    bool ran = false;
    for (int passes = 0; needsUpdate && passes < maximumPasses; ++passes) {
        pass();
        ran = true;
    }
    return ran;
}

void ViewHost::Impl::pass() {
    needsUpdate = false;
    RenderOptions passOptions = options;
    auto outer = options.environment;
    passOptions.environment = [outer](EnvironmentValues& environment) {
        // The opener waits for the desktop's helper: off the main queue.
        environment.openURL = [](const URL& url) { Task::detached([url] { URLOpener().open(url); }); };
        if (outer)
            outer(environment);
    };
    graph->beginPass();
    std::vector<Observable::Subscription> observed;
    {
        ObservationScope scope;
        ResolveContext resolve(graph.get());
        tree = renderer.layout(root, passOptions, resolve, tree.nodes.size());
        std::weak_ptr<Impl> weak = weak_from_this();
        // Observables may change on any thread; the pass they ask for runs on the main queue.
        observed = scope.observeAll([weak] {
            MainQueue::main().async([weak] {
                if (auto self = weak.lock())
                    self->invalidate();
            });
        });
    }
    subscriptions = std::move(observed);
    hasTree = true;
    animate(passOptions);
    graph->endPass();
    syncFocus();
}

// Between layouts the animator shows what moves; while anything does, a pass runs every frame.
void ViewHost::Impl::animate(const RenderOptions& passOptions) {
    EnvironmentValues environment;
    if (passOptions.presentation.environment)
        passOptions.presentation.environment(environment);
    if (passOptions.environment)
        passOptions.environment(environment);
    animator.present(tree, now(), environment.reduceMotion);
    if (!animator.isAnimating() || frameScheduled)
        return;
    frameScheduled = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    MainQueue::main().asyncAfter(frameInterval, [weak] {
        if (auto self = weak.lock()) {
            self->frameScheduled = false;
            self->invalidate();
        }
    });
}

const LayoutNode* ViewHost::Impl::keyboardNode(const std::string& identity) const {
    if (identity.empty())
        return nullptr;
    for (const auto& node : tree.nodes)
        if (node.identity == identity && node.interaction && node.interaction->keyboard)
            return &node;
    return nullptr;
}

void ViewHost::Impl::focus(const std::string& identity) {
    if (identity == focused)
        return;
    if (const LayoutNode* old = keyboardNode(focused)) {
        const auto& keyboard = *old->interaction->keyboard;
        if (keyboard.focusChanged)
            keyboard.focusChanged(false);
        if (keyboard.isFocused)
            keyboard.isFocused->set(false);
    }
    focused = identity;
    if (const LayoutNode* now = keyboardNode(focused)) {
        const auto& keyboard = *now->interaction->keyboard;
        if (keyboard.focusChanged)
            keyboard.focusChanged(true);
        if (keyboard.isFocused)
            keyboard.isFocused->set(true);
    }
}

// Focus states and the focused view in step: a view that left loses the focus, a bound focus
// state set to true gives it, and the focused view's state set to false takes it away.
void ViewHost::Impl::syncFocus() {
    if (!focused.empty() && !keyboardNode(focused))
        focused.clear();
    if (const LayoutNode* current = keyboardNode(focused)) {
        const auto& binding = current->interaction->keyboard->isFocused;
        if (binding && !binding->get()) {
            if (current->interaction->keyboard->focusChanged)
                current->interaction->keyboard->focusChanged(false);
            focused.clear();
        }
    }
    for (const auto& node : tree.nodes) {
        if (!node.interaction || !node.interaction->keyboard || node.identity == focused)
            continue;
        const auto& binding = node.interaction->keyboard->isFocused;
        if (binding && binding->get()) {
            focus(node.identity);
            break;
        }
    }
}

bool ViewHost::Impl::hits(const LayoutNode& node, CGPoint point) const {
    if (node.interaction && node.interaction->contentShape)
        return node.interaction->contentShape->contains(point);
    if (!node.frame.contains(point))
        return false;
    if (node.interaction && (node.interaction->hitAnywhereInFrame || node.interaction->scroll))
        return true;
    return node.buttonAction || node.content || node.text;
}

// The front-most node hit at the point and its ancestors, innermost first; empty when nothing is
// hit. Clips of ancestors cut the region; `allowsHitTesting(false)` lets events through.
std::vector<int> ViewHost::Impl::hitChain(CGPoint point) const {
    for (int index = static_cast<int>(tree.nodes.size()) - 1; index >= 0; --index) {
        const LayoutNode& node = tree.nodes[static_cast<std::size_t>(index)];
        if (!hits(node, point))
            continue;
        std::vector<int> chain;
        bool blocked = false;
        for (int at = index; at >= 0; at = tree.nodes[static_cast<std::size_t>(at)].parent) {
            const LayoutNode& link = tree.nodes[static_cast<std::size_t>(at)];
            if (link.interaction && !link.interaction->allowsHitTesting) {
                blocked = true;
                break;
            }
            if (at != index && link.effects && link.effects->clip && !link.effects->clip->contains(point)) {
                blocked = true;
                break;
            }
            chain.push_back(at);
        }
        if (!blocked)
            return chain;
    }
    return {};
}

void ViewHost::Impl::began(const PointerEvent& event) {
    if (press)
        cancelPress();
    Press next;
    next.id = nextPressId++;
    next.button = event.button;
    next.start = next.last = event.location;
    next.startTime = next.lastTime = now();
    auto chain = hitChain(event.location);
    // Inside a disabled view nothing answers; the views around it still do.
    std::size_t firstActive = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto& node = tree.nodes[static_cast<std::size_t>(chain[i])];
        if (node.interaction && node.interaction->disabled)
            firstActive = i + 1;
    }
    for (std::size_t i = firstActive; i < chain.size(); ++i) {
        const auto& node = tree.nodes[static_cast<std::size_t>(chain[i])];
        if (node.buttonAction && !next.buttonAction) {
            next.buttonAction = node.buttonAction;
            next.buttonDepth = next.chain.size();
        }
        if (node.interaction) {
            next.chain.push_back(node.interaction);
            if (node.interaction->keyboard && next.keyboardIdentity.empty())
                next.keyboardIdentity = node.identity;
        }
    }
    for (const auto& interaction : next.chain)
        if (interaction->pressed) {
            interaction->pressed(true);
            break;
        }
    press = std::move(next);
    if (event.button != PointerEvent::Button::primary)
        return;
    std::optional<double> duration;
    for (const auto& interaction : press->chain) {
        if (interaction->longPress && interaction->longPressDuration) {
            duration = *interaction->longPressDuration;
            break;
        }
        if (interaction->contextMenu) {
            duration = 0.5;
            break;
        }
    }
    if (!duration)
        return;
    std::weak_ptr<Impl> weak = weak_from_this();
    MainQueue::main().asyncAfter(*duration, [weak, id = press->id] {
        auto self = weak.lock();
        if (!self || !self->press || self->press->id != id || self->press->moved || self->press->dragWinner)
            return;
        self->press->longPressFired = true;
        for (const auto& interaction : self->press->chain) {
            if (interaction->longPress) {
                interaction->longPress();
                return;
            }
            if (interaction->contextMenu) {
                interaction->contextMenu();
                return;
            }
        }
    });
}

void ViewHost::Impl::moved(const PointerEvent& event) {
    if (!press)
        return;
    double time = now();
    if (time > press->lastTime)
        press->velocity = {(event.location.x - press->last.x) / (time - press->lastTime),
                           (event.location.y - press->last.y) / (time - press->lastTime)};
    press->last = event.location;
    press->lastTime = time;
    CGFloat travelled = distance(press->start, event.location);
    if (!press->moved && travelled > tapSlop) {
        press->moved = true;
        for (const auto& interaction : press->chain)
            if (interaction->pressed) {
                interaction->pressed(false);
                break;
            }
    }
    if (press->dragWinner) {
        if (press->dragWinner->drag->onChanged)
            press->dragWinner->drag->onChanged(dragValue(*press, event.location));
        return;
    }
    if (press->decided || press->longPressFired)
        return;
    CGSize translation{event.location.x - press->start.x, event.location.y - press->start.y};
    bool waiting = false;
    for (const auto& interaction : press->chain) {
        if (!interaction->drag)
            continue;
        if (travelled < interaction->drag->minimumDistance) {
            waiting = true;
            continue;
        }
        if (!directionMatches(interaction->drag->direction, translation))
            continue;
        press->dragWinner = interaction;
        press->decided = true;
        for (const auto& other : press->chain)
            if (other != interaction && other->drag && other->drag->onCancelled)
                other->drag->onCancelled();
        if (interaction->drag->onChanged)
            interaction->drag->onChanged(dragValue(*press, event.location));
        return;
    }
    if (!waiting && press->moved)
        press->decided = true;
}

void ViewHost::Impl::ended(const PointerEvent& event) {
    if (!press)
        return;
    Press finished = std::move(*press);
    press.reset();
    for (const auto& interaction : finished.chain)
        if (interaction->pressed) {
            interaction->pressed(false);
            break;
        }
    if (finished.dragWinner) {
        finished.last = event.location;
        if (finished.dragWinner->drag->onEnded)
            finished.dragWinner->drag->onEnded(dragValue(finished, event.location));
        return;
    }
    if (finished.longPressFired || finished.moved || distance(finished.start, event.location) > tapSlop)
        return;
    if (finished.button == PointerEvent::Button::secondary) {
        for (const auto& interaction : finished.chain)
            if (interaction->contextMenu) {
                interaction->contextMenu();
                return;
            }
        return;
    }
    tap(finished, event.location);
}

// The innermost thing that answers a tap: a tap gesture, a double tap, or a button. A tap also
// gives the keyboard focus to the focusable view under it.
void ViewHost::Impl::tap(const Press& finished, CGPoint location) {
    double time = now();
    bool isDouble = lastTapTime >= 0 && time - lastTapTime <= doubleTapInterval &&
                    distance(lastTapLocation, location) <= tapSlop;
    lastTapTime = isDouble ? -1 : time;
    lastTapLocation = location;
    if (!finished.keyboardIdentity.empty())
        focus(finished.keyboardIdentity);
    for (std::size_t i = 0; i < finished.chain.size(); ++i) {
        const auto& interaction = finished.chain[i];
        if (finished.buttonAction && i >= finished.buttonDepth)
            break;
        if (isDouble && interaction->doubleTap) {
            interaction->doubleTap();
            return;
        }
        if (!interaction->taps.empty()) {
            for (const auto& action : interaction->taps)
                if (action)
                    action();
            return;
        }
        if (interaction->tapAt) {
            interaction->tapAt(location);
            return;
        }
    }
    if (finished.buttonAction && finished.buttonAction->perform) {
        finished.buttonAction->perform();
        return;
    }
    for (std::size_t i = finished.buttonDepth; finished.buttonAction && i < finished.chain.size(); ++i)
        if (!finished.chain[i]->taps.empty()) {
            for (const auto& action : finished.chain[i]->taps)
                if (action)
                    action();
            return;
        }
}

void ViewHost::Impl::cancelPress() {
    if (!press)
        return;
    Press cancelled = std::move(*press);
    press.reset();
    for (const auto& interaction : cancelled.chain)
        if (interaction->pressed) {
            interaction->pressed(false);
            break;
        }
    if (cancelled.dragWinner && cancelled.dragWinner->drag->onCancelled)
        cancelled.dragWinner->drag->onCancelled();
}

void ViewHost::Impl::pointer(const PointerEvent& event) {
    switch (event.phase) {
    case PointerEvent::Phase::began:
        began(event);
        break;
    case PointerEvent::Phase::moved:
        moved(event);
        break;
    case PointerEvent::Phase::ended:
        ended(event);
        break;
    case PointerEvent::Phase::cancelled:
        cancelPress();
        break;
    }
}

void ViewHost::Impl::scroll(const ScrollEvent& event) {
    for (int index : hitChain(event.location)) {
        const auto& node = tree.nodes[static_cast<std::size_t>(index)];
        if (node.interaction && node.interaction->scroll) {
            node.interaction->scroll(event);
            return;
        }
    }
}

void ViewHost::Impl::moveFocus(bool backwards) {
    std::vector<std::string> order;
    for (const auto& node : tree.nodes)
        if (node.interaction && node.interaction->keyboard && !node.interaction->disabled)
            order.push_back(node.identity);
    if (order.empty())
        return;
    std::size_t at = order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == focused)
            at = i;
    std::size_t next;
    if (at == order.size())
        next = backwards ? order.size() - 1 : 0;
    else
        next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    focus(order[next]);
}

void ViewHost::Impl::key(const KeyEvent& event) {
    if (!event.down)
        return;
    if (const LayoutNode* node = keyboardNode(focused)) {
        const auto& keyboard = *node->interaction->keyboard;
        if (keyboard.key && keyboard.key(event))
            return;
    }
    if (event.key == Key::tab) {
        moveFocus(event.modifiers.shift);
        return;
    }
    if (event.key == Key::escape) {
        for (auto node = tree.nodes.rbegin(); node != tree.nodes.rend(); ++node)
            if (node->interaction && node->interaction->escape) {
                node->interaction->escape();
                return;
            }
    }
}

ViewHost::ViewHost(View root, RenderOptions options)
    : ViewHost(std::move(root), std::move(options), PangoTextMeasurer::shared()) {}

ViewHost::ViewHost(View root, RenderOptions options, const TextMeasurer& measurer)
    : impl_(std::make_shared<Impl>(std::move(root), std::move(options), measurer)) {
    impl_->installGraph();
}

ViewHost::~ViewHost() {
    // The views leave the screen: their disappear actions run and their tasks stop.
    impl_->graph->beginPass();
    impl_->graph->endPass();
}

const LayoutTree& ViewHost::tree() {
    impl_->update();
    return impl_->tree;
}

bool ViewHost::update() {
    return impl_->update();
}

bool ViewHost::needsUpdate() const {
    return impl_->needsUpdate;
}

void ViewHost::setNeedsUpdate() {
    impl_->invalidate();
}

void ViewHost::setSize(CGSize size) {
    impl_->options.size = size;
    impl_->invalidate();
}

void ViewHost::setColorScheme(ColorScheme scheme) {
    impl_->options.colorScheme = scheme;
    impl_->invalidate();
}

void ViewHost::setScale(double scale) {
    impl_->options.scale = scale;
    impl_->invalidate();
}

const RenderOptions& ViewHost::options() const {
    return impl_->options;
}

void ViewHost::send(const Event& event) {
    impl_->update();
    std::visit(
        [this](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PointerEvent>)
                impl_->pointer(value);
            else if constexpr (std::is_same_v<T, ScrollEvent>)
                impl_->scroll(value);
            else if constexpr (std::is_same_v<T, KeyEvent>)
                impl_->key(value);
            else if (const LayoutNode* node = impl_->keyboardNode(impl_->focused)) {
                const auto& keyboard = *node->interaction->keyboard;
                if constexpr (std::is_same_v<T, TextInputEvent>) {
                    if (keyboard.text)
                        keyboard.text(value);
                } else if (keyboard.composition) {
                    keyboard.composition(value);
                }
            }
        },
        event);
}

const Bitmap& ViewHost::draw() {
    impl_->update();
    return impl_->renderer.draw(impl_->tree, impl_->options, impl_->canvas);
}

void ViewHost::setOnNeedsDisplay(std::function<void()> onNeedsDisplay) {
    impl_->onNeedsDisplay = std::move(onNeedsDisplay);
}

std::string ViewHost::focusedIdentity() const {
    return impl_->focused;
}

bool ViewHost::isTracking() const {
    return impl_->press.has_value();
}

bool ViewHost::isAnimating() const {
    return impl_->animator.isAnimating();
}

} // namespace platform
