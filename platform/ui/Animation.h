#pragma once

#include "platform/ui/LayoutTree.h"
#include "platform/ui/View.h"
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
    // What one side of a transition does to the view at its far end (before it came, after it
    // left); the view at rest is unchanged.
    struct Effect {
        double opacity = 1;
        CGSize offset{};                   // points
        CGSize sizeShare{};                // more offset, as a share of the view's own size
        std::optional<Edge::Value> edge{}; // just beyond this edge of the screen
        double scale = 1;                  // about the view's centre

        bool isIdentity() const {
            return opacity == 1 && offset == CGSize{} && sizeShare == CGSize{} && !edge && scale == 1;
        }
        bool moves() const { return offset != CGSize{} || sizeShare != CGSize{} || edge || scale != 1; }
        bool operator==(const Effect&) const = default;
    };

    static Transition identity() { return Transition(Effect{}); }
    static Transition opacity() { return Transition(Effect{.opacity = 0}); }
    // From beyond the edge of the screen, and back there.
    static Transition move(Edge::Value edge) { return Transition(Effect{.edge = edge}); }
    static Transition offset(CGSize offset) { return Transition(Effect{.offset = offset}); }
    // By a share of the view's own size: {-1.0 / 3, 0} is a third of its width to the left.
    static Transition offsetBySize(CGSize share) { return Transition(Effect{.sizeShare = share}); }
    static Transition scale(double scale) { return Transition(Effect{.scale = scale}); }
    // `insertion` as the view comes, `removal` as it leaves.
    static Transition asymmetric(const Transition& insertion, const Transition& removal);

    // Both at once: fades multiply, offsets add, scales multiply.
    Transition combined(const Transition& other) const;
    // Plays with its own animation, even in a change made without one.
    Transition animation(const Animation& animation) const;

    const Effect& insertion() const { return insertion_; }
    const Effect& removal() const { return removal_; }
    const std::optional<Animation>& ownAnimation() const { return animation_; }
    bool isIdentity() const { return insertion_.isIdentity() && removal_.isIdentity(); }
    // The same without motion: a fade wherever it moved or scaled.
    Transition withoutMotion() const;

    // How the node records it, and back: "opacity", "move.bottom", "scale:1.1,opacity/opacity"...
    std::string name() const;
    static Transition named(const std::string& name);

    bool operator==(const Transition&) const = default;

private:
    explicit Transition(Effect effect) : insertion_(effect), removal_(effect) {}
    Effect insertion_, removal_;
    std::optional<Animation> animation_;
};

// A container whose children's transitions it decides when they leave: `removal` replaces the
// transition a leaving child had, and a leaving child is drawn beneath what came in its place when
// `leavingBeneath` (over it otherwise). A navigation stack knows whether a screen leaves by a push
// or a pop only when the next one comes.
View transitionContainer(View content, std::optional<Transition> removal, bool leavingBeneath);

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
        double fromScale = 1;              // a transition's scaling, about the node's centre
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
        double toScale = 1;
        std::string parentKey; // drawn inside this node of the new tree when it is beneath
        bool beneath = false;
        Animation animation = Animation::default_;
        double start = 0;
    };
    struct Shown {
        CGRect model, presented;
        double modelOpacity = 1, presentedOpacity = 1;
    };

    void startTracks(const LayoutTree& tree, double now, bool reduceMotion);
    void leave(const LayoutTree& old, std::size_t root, const Transition::Effect& effect, CGSize shift,
               double now);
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
