#pragma once

#include "platform/ui/LayoutTree.h"
#include "platform/ui/geometry/Alignment.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// How a change moves over time: a timing curve and a duration in seconds.
class Animation {
public:
    enum class Curve { linear, easeIn, easeOut, easeInOut };

    static Animation linear(double duration = 0.35) { return {Curve::linear, duration}; }
    static Animation easeIn(double duration = 0.35) { return {Curve::easeIn, duration}; }
    static Animation easeOut(double duration = 0.35) { return {Curve::easeOut, duration}; }
    static Animation easeInOut(double duration = 0.35) { return {Curve::easeInOut, duration}; }
    static const Animation default_;

    Curve curve() const { return curve_; }
    double duration() const { return duration_; }
    // The share of the change done after `elapsed` seconds: 0 at the start, 1 from the end on.
    double progress(double elapsed) const;

    bool operator==(const Animation&) const = default;

private:
    Animation(Curve curve, double duration) : curve_(curve), duration_(duration) {}
    Curve curve_;
    double duration_;
};

// Runs `body` so that the state it changes animates: hosts whose passes it asks for move the views
// that keep their identity from where they are shown to their new frames and opacities, and play
// the transitions of views that appear or leave. Main queue only.
void withAnimation(const Animation& animation, const std::function<void()>& body);
void withAnimation(const std::function<void()>& body);

// The animation of the `withAnimation` body running now, if any.
std::optional<Animation> currentTransaction();

// How a view comes on screen and leaves it inside an animated change (`.transition`).
class Transition {
public:
    enum class Kind { identity, opacity, move };

    static Transition identity() { return {Kind::identity, Edge::bottom}; }
    static Transition opacity() { return {Kind::opacity, Edge::bottom}; }
    // From beyond the edge of the screen, and back there.
    static Transition move(Edge::Value edge) { return {Kind::move, edge}; }

    Kind kind() const { return kind_; }
    Edge::Value edge() const { return edge_; }
    // How the node records it: "opacity", "move.bottom"...
    std::string name() const;
    static Transition named(const std::string& name);

    bool operator==(const Transition&) const = default;

private:
    Transition(Kind kind, Edge::Value edge) : kind_(kind), edge_(edge) {}
    Kind kind_;
    Edge::Value edge_;
};

// What a host shows between its laid-out trees: after each pass it turns the new tree into the
// tree on screen now, interpolating the nodes an animated change moved or faded, playing the
// transitions of nodes that came or left, until every animation has ended.
class Animator {
public:
    // Remembers the transaction of a change that asks for a pass (called when the host invalidates).
    void captureTransaction();
    // `tree` is the new layout; it is changed to what is on screen at `now` (seconds).
    void present(LayoutTree& tree, double now, bool reduceMotion);
    bool isAnimating() const { return !tracks_.empty() || !leaving_.empty(); }

private:
    struct Track {
        CGRect from, to;                   // frames on screen
        double fromFade = 1, toFade = 1;   // transitions' fading, over the node's own opacity
        std::optional<double> fromOpacity; // an opacity effect's value moving to the model's
        Animation animation = Animation::default_;
        double start = 0;
        double progress(double now) const { return animation.progress(now - start); }
    };
    struct Leaving {
        std::vector<LayoutNode> nodes; // a subtree of the last model tree, re-rooted
        CGSize shift;                  // where it was shown, against its model frame
        CGSize away;                   // where it goes, against where it was shown
        double fromFade = 1, toFade = 1;
        Animation animation = Animation::default_;
        double start = 0;
    };
    struct Shown {
        CGRect model, presented;
        double modelOpacity = 1, presentedOpacity = 1;
    };

    void startTracks(const LayoutTree& tree, double now, bool reduceMotion);
    void leave(const LayoutTree& old, std::size_t root, const Transition& transition, CGSize shift,
               double now, bool reduceMotion);
    void apply(LayoutTree& tree, double now);
    void appendLeaving(LayoutTree& tree, double now);

    std::optional<Animation> pending_;
    std::unordered_map<std::string, Track> tracks_;
    std::vector<Leaving> leaving_;
    std::unordered_map<std::string, Shown> shown_;
    LayoutTree lastModel_;
    bool hasModel_ = false;
};

} // namespace platform
