#include "platform/ui/Animation.h"

#include "platform/ui/DrawList.h"
#include "platform/ui/Element.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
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

// The node's effects scaled by `scale` about `centre`, then moved by `shift` and faded by `fade`, over
// whatever effects it had.
void moveAndFade(LayoutNode& node, CGSize shift, double fade, std::optional<double> opacity = {},
                 double scale = 1, CGPoint centre = {}) {
    if (shift.width == 0 && shift.height == 0 && fade == 1 && !opacity && scale == 1)
        return;
    LayerEffects effects = node.effects ? *node.effects : LayerEffects{};
    if (opacity)
        effects.opacity = *opacity;
    effects.opacity *= fade;
    if (shift.width != 0 || shift.height != 0 || scale != 1) {
        std::array<double, 6> matrix = effects.transform.value_or(std::array<double, 6>{1, 0, 0, 1, 0, 0});
        if (scale != 1) {
            for (double& factor : matrix)
                factor *= scale;
            matrix[4] += centre.x * (1 - scale);
            matrix[5] += centre.y * (1 - scale);
        }
        matrix[4] += shift.width;
        matrix[5] += shift.height;
        effects.transform = matrix;
    }
    node.effects = std::make_shared<LayerEffects>(effects);
}

CGPoint centreOf(const CGRect& frame) {
    return {frame.midX(), frame.midY()};
}

// Where an effect puts a frame at its far end: beyond an edge and by its offset.
CGSize awayOffset(const Transition::Effect& effect, const CGRect& frame, CGSize canvas) {
    CGSize away{effect.offset.width + effect.sizeShare.width * frame.width(),
                effect.offset.height + effect.sizeShare.height * frame.height()};
    if (effect.edge) {
        CGSize beyond = edgeOffset(*effect.edge, frame, canvas);
        away.width += beyond.width;
        away.height += beyond.height;
    }
    return away;
}

// Effective opacities again, from each node's own: a fading node dims everything inside it.
void recomputeOpacity(LayoutTree& tree, std::size_t from, std::size_t to = SIZE_MAX) {
    for (std::size_t i = from; i < std::min(to, tree.nodes.size()); ++i) {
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
class MarkingElement : public WrapperElement {
public:
    MarkingElement(ElementPtr child, std::string kind, std::map<std::string, std::string> attributes)
        : WrapperElement(std::move(child)), kind_(std::move(kind)), attributes_(std::move(attributes)) {}
    std::string kind() const override { return kind_; }
    void describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const override {
        for (const auto& [name, value] : attributes_)
            node.attributes[name] = value;
    }

private:
    std::string kind_;
    std::map<std::string, std::string> attributes_;
};

class MarkingNode : public ViewNode {
public:
    MarkingNode(View child, std::string kind, std::map<std::string, std::string> attributes)
        : child_(std::move(child)), kind_(std::move(kind)), attributes_(std::move(attributes)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList elements = child_.resolve(environment, context);
        for (auto& element : elements)
            element = std::make_shared<MarkingElement>(std::move(element), kind_, attributes_);
        return elements;
    }

private:
    View child_;
    std::string kind_;
    std::map<std::string, std::string> attributes_;
};

const char* curveName(Animation::Curve curve) {
    switch (curve) {
    case Animation::Curve::linear:
        return "linear";
    case Animation::Curve::easeIn:
        return "easeIn";
    case Animation::Curve::easeOut:
        return "easeOut";
    case Animation::Curve::easeInOut:
        return "easeInOut";
    }
    return "easeInOut";
}

const char* edgeName(Edge::Value edge) {
    switch (edge) {
    case Edge::top:
        return "top";
    case Edge::leading:
        return "leading";
    case Edge::bottom:
        return "bottom";
    case Edge::trailing:
        return "trailing";
    }
    return "bottom";
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

double number(const std::string& text, double fallback) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? fallback : value;
}

std::string effectName(const Transition::Effect& effect) {
    std::vector<std::string> parts;
    if (effect.edge)
        parts.push_back(std::string("move.") + edgeName(*effect.edge));
    if (effect.offset != CGSize{})
        parts.push_back("offset:" + formatNumber(effect.offset.width) + ":" +
                        formatNumber(effect.offset.height));
    if (effect.sizeShare != CGSize{})
        parts.push_back("sizeShare:" + formatNumber(effect.sizeShare.width) + ":" +
                        formatNumber(effect.sizeShare.height));
    if (effect.scale != 1)
        parts.push_back("scale:" + formatNumber(effect.scale));
    if (effect.opacity != 1)
        parts.push_back(effect.opacity == 0 ? "opacity" : "opacity:" + formatNumber(effect.opacity));
    if (parts.empty())
        return "identity";
    std::string name = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        name += "," + parts[i];
    return name;
}

Transition::Effect effectNamed(const std::string& name) {
    Transition::Effect effect;
    for (const auto& part : split(name, ',')) {
        auto fields = split(part, ':');
        const std::string& head = fields.front();
        if (head == "opacity")
            effect.opacity = fields.size() > 1 ? number(fields[1], 0) : 0;
        else if (head == "scale" && fields.size() > 1)
            effect.scale = number(fields[1], 1);
        else if (head == "offset" && fields.size() > 2)
            effect.offset = {number(fields[1], 0), number(fields[2], 0)};
        else if (head == "sizeShare" && fields.size() > 2)
            effect.sizeShare = {number(fields[1], 0), number(fields[2], 0)};
        else if (head == "move.top")
            effect.edge = Edge::top;
        else if (head == "move.leading")
            effect.edge = Edge::leading;
        else if (head == "move.bottom")
            effect.edge = Edge::bottom;
        else if (head == "move.trailing")
            effect.edge = Edge::trailing;
    }
    return effect;
}

Transition::Effect combine(const Transition::Effect& a, const Transition::Effect& b) {
    Transition::Effect effect;
    effect.opacity = a.opacity * b.opacity;
    effect.offset = {a.offset.width + b.offset.width, a.offset.height + b.offset.height};
    effect.sizeShare = {a.sizeShare.width + b.sizeShare.width, a.sizeShare.height + b.sizeShare.height};
    effect.edge = b.edge ? b.edge : a.edge;
    effect.scale = a.scale * b.scale;
    return effect;
}

Transition::Effect withoutMotion(const Transition::Effect& effect) {
    return effect.moves() ? Transition::Effect{.opacity = 0} : effect;
}

} // namespace

View View::transition(const Transition& transition) const {
    return View(std::make_shared<MarkingNode>(
        *this, "Transition", std::map<std::string, std::string>{{"transition", transition.name()}}));
}

View transitionContainer(View content, std::optional<Transition> removal, bool leavingBeneath) {
    std::map<std::string, std::string> attributes;
    if (removal)
        attributes["leavingTransition"] = removal->name();
    if (leavingBeneath)
        attributes["leavingBeneath"] = "1";
    return View(
        std::make_shared<MarkingNode>(std::move(content), "TransitionContainer", std::move(attributes)));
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

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
    Transition transition(insertion.insertion_);
    transition.removal_ = removal.removal_;
    return transition;
}

Transition Transition::combined(const Transition& other) const {
    Transition transition = *this;
    transition.insertion_ = combine(insertion_, other.insertion_);
    transition.removal_ = combine(removal_, other.removal_);
    if (!transition.animation_)
        transition.animation_ = other.animation_;
    return transition;
}

Transition Transition::animation(const Animation& animation) const {
    Transition transition = *this;
    transition.animation_ = animation;
    return transition;
}

Transition Transition::withoutMotion() const {
    Transition transition = *this;
    transition.insertion_ = platform::withoutMotion(insertion_);
    transition.removal_ = platform::withoutMotion(removal_);
    return transition;
}

std::string Transition::name() const {
    std::string name = effectName(insertion_);
    if (removal_ != insertion_ || animation_)
        name += "/" + effectName(removal_);
    if (animation_)
        name +=
            std::string("/") + curveName(animation_->curve()) + ":" + formatNumber(animation_->duration());
    return name;
}

Transition Transition::named(const std::string& name) {
    auto sides = split(name, '/');
    Transition transition(effectNamed(sides[0]));
    if (sides.size() > 1)
        transition.removal_ = effectNamed(sides[1]);
    if (sides.size() > 2) {
        auto fields = split(sides[2], ':');
        double duration = fields.size() > 1 ? number(fields[1], 0.35) : 0.35;
        const std::string& curve = fields.front();
        transition.animation_ = curve == "linear"    ? Animation::linear(duration)
                                : curve == "easeIn"  ? Animation::easeIn(duration)
                                : curve == "easeOut" ? Animation::easeOut(duration)
                                                     : Animation::easeInOut(duration);
    }
    return transition;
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
    // Where each key sits in a tree; built only when a change needs it, as most passes do not.
    auto indexOf = [](const LayoutTree& of) {
        std::unordered_map<std::string, std::size_t> index;
        index.reserve(of.nodes.size());
        for (std::size_t i = 0; i < of.nodes.size(); ++i)
            index.emplace(keyOf(of.nodes[i]), i);
        return index;
    };
    std::optional<std::unordered_map<std::string, std::size_t>> oldIndex, newIndex;

    std::unordered_set<std::string> present;
    present.reserve(tree.nodes.size());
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
            // A view that came: its transition plays in an animated change, or with its own animation.
            if (!isTransitionRoot(node))
                continue;
            Transition transition = Transition::named(node.attribute("transition"));
            std::optional<Animation> animation =
                transition.ownAnimation() ? transition.ownAnimation() : transaction;
            if (!animation || transition.insertion().isIdentity())
                continue;
            if (reduceMotion)
                transition = transition.withoutMotion();
            const Transition::Effect& effect = transition.insertion();
            CGSize away = awayOffset(effect, node.frame, tree.canvasSize);
            Track track;
            track.to = node.frame;
            track.from = node.frame.offsetBy(away.width, away.height);
            track.fromFade = effect.opacity;
            track.fromScale = effect.scale;
            track.animation = *animation;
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
            if (!oldIndex)
                oldIndex = indexOf(lastModel_);
            auto old = oldIndex->find(key);
            if (old != oldIndex->end()) {
                CGSize shift{shown->second.presented.minX() - shown->second.model.minX(),
                             shown->second.presented.minY() - shown->second.model.minY()};
                leave(lastModel_, old->second, Transition::Effect{.opacity = 0}, shift, now);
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

    // Views that left: those with a transition play it out of the screen in an animated change, or
    // with the transition's own animation.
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
        if (!isTransitionRoot(node))
            continue;
        Transition transition = Transition::named(node.attribute("transition"));
        // A container still on screen may decide how its children leave.
        std::string parentKey =
            node.parent >= 0 ? keyOf(lastModel_.nodes[static_cast<std::size_t>(node.parent)]) : "";
        const LayoutNode* container = nullptr;
        if (!parentKey.empty()) {
            if (!newIndex)
                newIndex = indexOf(tree);
            if (auto found = newIndex->find(parentKey); found != newIndex->end())
                container = &tree.nodes[found->second];
        }
        if (container && !container->attribute("leavingTransition").empty()) {
            Transition removal = Transition::named(container->attribute("leavingTransition"));
            transition = Transition::asymmetric(transition, removal);
            if (removal.ownAnimation())
                transition = transition.animation(*removal.ownAnimation());
        }
        std::optional<Animation> animation =
            transition.ownAnimation() ? transition.ownAnimation() : transaction;
        if (!animation || transition.removal().isIdentity())
            continue;
        if (reduceMotion)
            transition = transition.withoutMotion();
        auto shown = shown_.find(key);
        CGSize shift;
        if (shown != shown_.end())
            shift = {shown->second.presented.minX() - node.frame.minX(),
                     shown->second.presented.minY() - node.frame.minY()};
        leave(lastModel_, i, transition.removal(), shift, now);
        leaving_.back().animation = *animation;
        if (container && container->attribute("leavingBeneath") == "1") {
            leaving_.back().beneath = true;
            leaving_.back().parentKey = parentKey;
        }
        leavingAncestor[i] = true;
    }
}

void Animator::leave(const LayoutTree& old, std::size_t root, const Transition::Effect& effect, CGSize shift,
                     double now) {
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
    leaving.away = awayOffset(effect, top.frame.offsetBy(shift.width, shift.height), old.canvasSize);
    leaving.toFade = effect.opacity;
    leaving.toScale = effect.scale;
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
            CGPoint centre = centreOf(node.frame);
            CGRect frame = lerp(track->second.from, track->second.to, progress);
            delta[i] = {frame.minX() - node.frame.minX(), frame.minY() - node.frame.minY()};
            node.frame = frame;
            double fade = lerp(track->second.fromFade, track->second.toFade, progress);
            double scale = lerp(track->second.fromScale, 1, progress);
            std::optional<double> opacity;
            if (track->second.fromOpacity)
                opacity = lerp(*track->second.fromOpacity, ownOpacity(node), progress);
            moveAndFade(node, {delta[i].width - inherited.width, delta[i].height - inherited.height}, fade,
                        opacity, scale, centre);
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

// Puts `nodes` (a subtree whose root has no parent) into the tree as the first child of `parent`, so
// that it is drawn beneath the parent's other children; -1 appends it at the end.
static std::size_t insertSubtree(LayoutTree& tree, std::vector<LayoutNode> nodes, int parent) {
    std::size_t at = parent < 0 ? tree.nodes.size() : static_cast<std::size_t>(parent) + 1;
    auto count = static_cast<int>(nodes.size());
    auto base = static_cast<int>(at);
    for (std::size_t i = at; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].parent >= base)
            tree.nodes[i].parent += count;
    int depth = parent < 0 ? 0 : tree.nodes[static_cast<std::size_t>(parent)].depth + 1;
    for (auto& node : nodes) {
        node.parent = node.parent < 0 ? parent : node.parent + base;
        node.depth += depth;
    }
    tree.nodes.insert(tree.nodes.begin() + base, std::make_move_iterator(nodes.begin()),
                      std::make_move_iterator(nodes.end()));
    return at;
}

void Animator::appendLeaving(LayoutTree& tree, double now) {
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        double progress = it->animation.progress(now - it->start);
        if (progress >= 1) {
            it = leaving_.erase(it);
            continue;
        }
        CGSize shift{it->shift.width + it->away.width * progress,
                     it->shift.height + it->away.height * progress};
        double fade = lerp(it->fromFade, it->toFade, progress);
        double scale = lerp(1, it->toScale, progress);
        CGPoint centre = centreOf(it->nodes.front().frame);
        std::vector<LayoutNode> nodes = it->nodes;
        for (auto& node : nodes)
            node.frame = node.frame.offsetBy(shift.width, shift.height);
        moveAndFade(nodes.front(), shift, fade, {}, scale, centre);
        int parent = -1;
        if (it->beneath)
            for (std::size_t i = 0; i < tree.nodes.size() && parent < 0; ++i)
                if (keyOf(tree.nodes[i]) == it->parentKey)
                    parent = static_cast<int>(i);
        std::size_t count = nodes.size();
        std::size_t at = insertSubtree(tree, std::move(nodes), parent);
        recomputeOpacity(tree, at, at + count);
        ++it;
    }
}

} // namespace platform
