#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Event.h"
#include "platform/ui/geometry/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Path;

// Where a drag is, from the point it started.
struct DragValue {
    CGPoint startLocation;
    CGPoint location;
    CGSize translation;
    // Where the drag would come to rest if the pointer kept its last speed: the release point
    // plus the last movement's velocity times a quarter of a second.
    CGSize predictedEndTranslation;
};

// A drag. Among the drags under the pointer, the innermost one whose direction matches the way the
// pointer first moves wins; the others and the taps under it are cancelled, so that a horizontal
// swipe on a list row, a pager swipe, a slider drag and a vertical scroll do not fight.
struct DragGesture {
    enum class Direction { any, horizontal, vertical };
    CGFloat minimumDistance = 10;
    Direction direction = Direction::any;
    std::function<void(const DragValue&)> onChanged = {};
    std::function<void(const DragValue&)> onEnded = {};
    // The drag lost to another one or was interrupted.
    std::function<void()> onCancelled = {};
};

// What keyboard input a focusable view takes. Handlers answer true when they used the key.
struct KeyboardHandler {
    std::function<bool(const KeyEvent&)> key = {};
    std::function<void(const TextInputEvent&)> text = {};
    std::function<void(const TextCompositionEvent&)> composition = {};
    // The view's focus, when a focus state is bound to it: the host keeps the two in step.
    std::optional<Binding<bool>> isFocused = {};
    // Called when the view gains (true) or loses (false) the keyboard focus.
    std::function<void(bool)> focusChanged = {};
};

// Everything a node answers to. A node with an interaction is hit where its content shape lies
// (its frame when none is given) or where something inside it draws.
struct Interaction {
    std::vector<std::function<void()>> taps = {}; // single taps, innermost first
    // A single tap that needs to know where it landed (root coordinates): tracks, spectra.
    std::function<void(CGPoint)> tapAt = {};
    std::function<void()> doubleTap = {};
    std::optional<double> longPressDuration = {};
    std::function<void()> longPress = {};
    // Right click, or a long press where no long-press gesture is: a context menu.
    std::function<void()> contextMenu = {};
    std::optional<DragGesture> drag = {};
    // Wheel and touchpad scrolling over the node's frame.
    std::function<void(const ScrollEvent&)> scroll = {};
    std::optional<KeyboardHandler> keyboard = {};
    // Escape closes the front-most presentation that registered this.
    std::function<void()> escape = {};
    // While pressed: buttons draw their pressed look.
    std::function<void(bool)> pressed = {};

    // The region the node is hit in, in root coordinates (set at layout from the shape given to
    // `contentShape`): none = where its content draws.
    std::shared_ptr<const Path> contentShape = {};
    bool hitAnywhereInFrame = false; // buttons, scroll views: the whole frame counts
    bool allowsHitTesting = true;    // false: this node and everything inside it let events through
    bool disabled = false;           // nothing inside answers, but it still blocks what is behind
};

} // namespace platform
