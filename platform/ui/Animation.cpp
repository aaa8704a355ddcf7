#include "platform/ui/Animation.h"

#include "platform/ui/DrawList.h"
#include "platform/ui/Element.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace platform {

const Animation Animation::default_ = Animation::easeInOut(0.35);

namespace {

// The y of a cubic timing curve from (0,0) to (1,1) with control points (x1,y1), (x2,y2) at x.
double cubicTiming(double x1, double y1, double x2, double y2, double x) {
    auto coordinate = [](double a, double b, double t) {
        double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    // x(t) rises monotonically on [0, 1]: bisection finds t to well below a pixel in 40 steps.
    double low = 0, high = 1;
    for (int i = 0; i < 40; ++i) {
        double mid = (low + high) / 2;
        (coordinate(x1, x2, mid) < x ? low : high) = mid;
    }
    return coordinate(y1, y2, (low + high) / 2);
}

std::optional<Animation>& runningTransaction() {
    // Main queue only, like the state the bodies change.
    static std::optional<Animation> transaction;
    return transaction;
}

std::string keyOf(const LayoutNode& node) {
    return node.identity.empty() ? std::string() : node.identity + "|" + node.kind;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

CGRect lerp(const CGRect& a, const CGRect& b, double t) {
    return {lerp(a.minX(), b.minX(), t), lerp(a.minY(), b.minY(), t), lerp(a.width(), b.width(), t),
            lerp(a.height(), b.height(), t)};
}

double ownOpacity(const LayoutNode& node) {
    return node.effects ? node.effects->opacity : 1;
}

// Where a move transition puts a frame: just beyond the screen's edge.
CGSize edgeOffset(Edge::Value edge, const CGRect& frame, CGSize canvas) {
    switch (edge) {
    case Edge::top:
        return {0, -frame.maxY()};
    case Edge::leading:
        return {-frame.maxX(), 0};
    case Edge::bottom:
        return {0, canvas.height - frame.minY()};
    case Edge::trailing:
        return {canvas.width - frame.minX(), 0};
    }
    return {};
}

// The node's effects moved by `shift` and faded by `fade`, over whatever effects it had.
void moveAndFade(LayoutNode& node, CGSize shift, double fade, std::optional<double> opacity = {}) {
    if (shift.width == 0 && shift.height == 0 && fade == 1 && !opacity)
        return;
    LayerEffects effects = node.effects ? *node.effects : LayerEffects{};
    if (opacity)
        effects.opacity = *opacity;
    effects.opacity *= fade;
    if (shift.width != 0 || shift.height != 0) {
        std::array<double, 6> matrix = effects.transform.value_or(std::array<double, 6>{1, 0, 0, 1, 0, 0});
        matrix[4] += shift.width;
        matrix[5] += shift.height;
        effects.transform = matrix;
    }
    node.effects = std::make_shared<LayerEffects>(effects);
}

// Effective opacities again, from each node's own: a fading node dims everything inside it.
void recomputeOpacity(LayoutTree& tree, std::size_t from) {
    for (std::size_t i = from; i < tree.nodes.size(); ++i) {
        auto& node = tree.nodes[i];
        if (node.parent < 0)
            continue;
        const auto& parent = tree.nodes[static_cast<std::size_t>(node.parent)];
        node.opacity = parent.opacity * ownOpacity(parent);
    }
}

bool isTransitionRoot(const LayoutNode& node) {
    return !node.attribute("transition").empty();
}

// Marks the node where a transition applies; layout passes straight through.
class TransitionElement : public WrapperElement {
public:
    TransitionElement(ElementPtr child, std::string name)
        : WrapperElement(std::move(child)), name_(std::move(name)) {}
    std::string kind() const override { return "Transition"; }
    void describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const override {
        node.attributes["transition"] = name_;
    }

private:
    std::string name_;
};

class TransitionNode : public ViewNode {
public:
    TransitionNode(View child, Transition transition) : child_(std::move(child)), transition_(transition) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList elements = child_.resolve(environment, context);
        for (auto& element : elements)
            element = std::make_shared<TransitionElement>(std::move(element), transition_.name());
        return elements;
    }

private:
    View child_;
    Transition transition_;
};

} // namespace

View View::transition(const Transition& transition) const {
    return View(std::make_shared<TransitionNode>(*this, transition));
}

double Animation::progress(double elapsed) const {
    if (duration_ <= 0 || elapsed >= duration_)
        return 1;
    double x = std::max(0.0, elapsed / duration_);
    switch (curve_) {
    case Curve::linear:
        return x;
    case Curve::easeIn:
        return cubicTiming(0.42, 0, 1, 1, x);
    case Curve::easeOut:
        return cubicTiming(0, 0, 0.58, 1, x);
    case Curve::easeInOut:
        return cubicTiming(0.42, 0, 0.58, 1, x);
    }
    return x;
}

void withAnimation(const Animation& animation, const std::function<void()>& body) {
    auto saved = std::exchange(runningTransaction(), animation);
    try {
        body();
    } catch (...) {
        runningTransaction() = saved;
        throw;
    }
    runningTransaction() = saved;
}

void withAnimation(const std::function<void()>& body) {
    withAnimation(Animation::default_, body);
}

std::optional<Animation> currentTransaction() {
    return runningTransaction();
}

std::string Transition::name() const {
    switch (kind_) {
    case Kind::identity:
        return "identity";
    case Kind::opacity:
        return "opacity";
    case Kind::move:
        switch (edge_) {
        case Edge::top:
            return "move.top";
        case Edge::leading:
            return "move.leading";
        case Edge::bottom:
            return "move.bottom";
        case Edge::trailing:
            return "move.trailing";
        }
    }
    return "identity";
}

Transition Transition::named(const std::string& name) {
    if (name == "opacity")
        return opacity();
    if (name == "move.top")
        return move(Edge::top);
    if (name == "move.leading")
        return move(Edge::leading);
    if (name == "move.bottom")
        return move(Edge::bottom);
    if (name == "move.trailing")
        return move(Edge::trailing);
    return identity();
}

void Animator::captureTransaction() {
    if (auto transaction = currentTransaction())
        pending_ = transaction;
}

void Animator::present(LayoutTree& tree, double now, bool reduceMotion) {
    if (hasModel_)
        startTracks(tree, now, reduceMotion);
    pending_.reset();
    lastModel_ = tree;
    hasModel_ = true;
    apply(tree, now);
    appendLeaving(tree, now);
}

void Animator::startTracks(const LayoutTree& tree, double now, bool reduceMotion) {
    std::optional<Animation> transaction = pending_;
    std::unordered_map<std::string, std::size_t> oldIndex;
    for (std::size_t i = 0; i < lastModel_.nodes.size(); ++i)
        oldIndex.emplace(keyOf(lastModel_.nodes[i]), i);

    std::unordered_set<std::string> present;
    std::vector<bool> crossFading(tree.nodes.size(), false);
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const auto& node = tree.nodes[i];
        std::string key = keyOf(node);
        bool parentCrossFading = node.parent >= 0 && crossFading[static_cast<std::size_t>(node.parent)];
        crossFading[i] = parentCrossFading;
        if (key.empty() || !present.insert(key).second)
            continue;
        auto shown = shown_.find(key);
        if (shown == shown_.end()) {
            // A view that came: its transition plays in an animated change.
            if (!transaction || !isTransitionRoot(node))
                continue;
            Transition transition = Transition::named(node.attribute("transition"));
            if (transition.kind() == Transition::Kind::identity)
                continue;
            if (reduceMotion)
                transition = Transition::opacity();
            Track track;
            track.to = node.frame;
            track.from = node.frame;
            if (transition.kind() == Transition::Kind::move) {
                CGSize away = edgeOffset(transition.edge(), node.frame, tree.canvasSize);
                track.from = node.frame.offsetBy(away.width, away.height);
            } else {
                track.fromFade = 0;
            }
            track.animation = *transaction;
            track.start = now;
            tracks_[key] = track;
            continue;
        }
        bool moved = shown->second.model != node.frame;
        bool faded = shown->second.modelOpacity != ownOpacity(node);
        if (!moved && !faded)
            continue;
        if (!transaction) {
            // Changed outside an animation: it jumps there.
            tracks_.erase(key);
            continue;
        }
        if (parentCrossFading)
            continue;
        if (moved && reduceMotion) {
            // Without motion the old look fades out where it was while the new one fades in.
            auto old = oldIndex.find(key);
            if (old != oldIndex.end()) {
                CGSize shift{shown->second.presented.minX() - shown->second.model.minX(),
                             shown->second.presented.minY() - shown->second.model.minY()};
                leave(lastModel_, old->second, Transition::opacity(), shift, now, false);
                leaving_.back().animation = *transaction;
            }
            Track track;
            track.from = track.to = node.frame;
            track.fromFade = 0;
            track.animation = *transaction;
            track.start = now;
            tracks_[key] = track;
            crossFading[i] = true;
            continue;
        }
        Track track;
        track.from = shown->second.presented;
        track.to = node.frame;
        if (faded)
            track.fromOpacity = shown->second.presentedOpacity;
        track.animation = *transaction;
        track.start = now;
        tracks_[key] = track;
    }

    // Views that left: those with a transition play it out of the screen in an animated change.
    std::vector<bool> leavingAncestor(lastModel_.nodes.size(), false);
    for (std::size_t i = 0; i < lastModel_.nodes.size(); ++i) {
        const auto& node = lastModel_.nodes[i];
        if (node.parent >= 0 && leavingAncestor[static_cast<std::size_t>(node.parent)]) {
            leavingAncestor[i] = true;
            continue;
        }
        std::string key = keyOf(node);
        if (key.empty() || present.count(key))
            continue;
        tracks_.erase(key);
        if (!transaction || !isTransitionRoot(node))
            continue;
        Transition transition = Transition::named(node.attribute("transition"));
        if (transition.kind() == Transition::Kind::identity)
            continue;
        auto shown = shown_.find(key);
        CGSize shift;
        if (shown != shown_.end())
            shift = {shown->second.presented.minX() - node.frame.minX(),
                     shown->second.presented.minY() - node.frame.minY()};
        leave(lastModel_, i, transition, shift, now, reduceMotion);
        leaving_.back().animation = *transaction;
        leavingAncestor[i] = true;
    }
}

void Animator::leave(const LayoutTree& old, std::size_t root, const Transition& transition, CGSize shift,
                     double now, bool reduceMotion) {
    Leaving leaving;
    const auto& top = old.nodes[root];
    for (std::size_t k = root; k < old.nodes.size() && (k == root || old.nodes[k].depth > top.depth); ++k) {
        LayoutNode node = old.nodes[k];
        node.depth -= top.depth;
        node.parent = k == root ? -1 : node.parent - static_cast<int>(root);
        node.interaction.reset();
        node.buttonAction.reset();
        leaving.nodes.push_back(std::move(node));
    }
    // What leaves lets touches through to what is under it.
    auto passThrough = std::make_shared<Interaction>();
    passThrough->allowsHitTesting = false;
    leaving.nodes.front().interaction = passThrough;
    leaving.shift = shift;
    Transition played = reduceMotion ? Transition::opacity() : transition;
    if (played.kind() == Transition::Kind::move)
        leaving.away =
            edgeOffset(played.edge(), top.frame.offsetBy(shift.width, shift.height), old.canvasSize);
    else
        leaving.toFade = 0;
    leaving.start = now;
    leaving_.push_back(std::move(leaving));
}

void Animator::apply(LayoutTree& tree, double now) {
    std::unordered_map<std::string, Shown> shown;
    std::vector<CGSize> delta(tree.nodes.size());
    bool opacityChanged = false;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        auto& node = tree.nodes[i];
        CGSize inherited = node.parent >= 0 ? delta[static_cast<std::size_t>(node.parent)] : CGSize{};
        std::string key = keyOf(node);
        Shown record{node.frame, node.frame, ownOpacity(node), ownOpacity(node)};
        auto track = key.empty() ? tracks_.end() : tracks_.find(key);
        if (track == tracks_.end()) {
            delta[i] = inherited;
            node.frame = node.frame.offsetBy(inherited.width, inherited.height);
        } else {
            double progress = track->second.progress(now);
            CGRect frame = lerp(track->second.from, track->second.to, progress);
            delta[i] = {frame.minX() - node.frame.minX(), frame.minY() - node.frame.minY()};
            node.frame = frame;
            double fade = lerp(track->second.fromFade, track->second.toFade, progress);
            std::optional<double> opacity;
            if (track->second.fromOpacity)
                opacity = lerp(*track->second.fromOpacity, ownOpacity(node), progress);
            moveAndFade(node, {delta[i].width - inherited.width, delta[i].height - inherited.height}, fade,
                        opacity);
            opacityChanged |= fade != 1 || opacity.has_value();
            if (progress >= 1)
                tracks_.erase(track);
        }
        record.presented = node.frame;
        record.presentedOpacity = ownOpacity(node);
        if (!key.empty())
            shown.emplace(key, record);
    }
    // A track whose node was not laid out this time has nothing left to move.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = shown.count(it->first) ? std::next(it) : tracks_.erase(it);
    if (opacityChanged)
        recomputeOpacity(tree, 0);
    shown_ = std::move(shown);
}

void Animator::appendLeaving(LayoutTree& tree, double now) {
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        double progress = it->animation.progress(now - it->start);
        if (progress >= 1) {
            it = leaving_.erase(it);
            continue;
        }
        auto base = static_cast<int>(tree.nodes.size());
        CGSize shift{it->shift.width + it->away.width * progress,
                     it->shift.height + it->away.height * progress};
        double fade = lerp(it->fromFade, it->toFade, progress);
        for (const auto& original : it->nodes) {
            LayoutNode node = original;
            if (node.parent >= 0)
                node.parent += base;
            node.frame = node.frame.offsetBy(shift.width, shift.height);
            tree.nodes.push_back(std::move(node));
        }
        moveAndFade(tree.nodes[static_cast<std::size_t>(base)], shift, fade);
        recomputeOpacity(tree, static_cast<std::size_t>(base));
        ++it;
    }
}

} // namespace platform
