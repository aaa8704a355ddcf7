#pragma once

#include "platform/ui/LayoutTree.h"
#include "platform/ui/Preference.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/geometry/ProposedViewSize.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Element;
class Placer;
class ViewGraph;

// What resolving a tree records for its host besides the elements.
// Resolving also names every view by its identity: its structural position (the ordinal among the
// views its parent resolved, with the kind of node) or an explicit id. A host with a view graph
// keeps state and life-cycle actions by that name between passes.
class ResolveContext {
public:
    ResolveContext() : frames_{{"", 0}} {}
    explicit ResolveContext(ViewGraph* graph) : frames_{{"", 0}}, graph_(graph) {}

    PreferenceValues preferences;

    ViewGraph* graph() const { return graph_; }
    const std::string& identity() const { return frames_.back().path; }

    // Entered while a view resolves its children; returns to the parent's identity when destroyed.
    class Scope {
    public:
        explicit Scope(ResolveContext& context) : context_(context) {}
        ~Scope() { context_.frames_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ResolveContext& context_;
    };
    // The next child by position; `kind` tells apart views of different kinds at one position.
    [[nodiscard]] Scope child(std::string_view kind);
    // A child named by an explicit id (ForEach, `.id`), whatever its position.
    [[nodiscard]] Scope explicitChild(std::string_view id);

private:
    struct Frame {
        std::string path;
        int nextOrdinal;
    };
    std::vector<Frame> frames_;
    ViewGraph* graph_ = nullptr;
};

// One layout pass: answers are memoised per element and proposal (stacks ask their children several
// times), and every distinct proposal an element received is recorded for the inspection tree.
class LayoutContext {
public:
    explicit LayoutContext(const TextMeasurer& measurer) : measurer_(measurer) {}

    CGSize size(const Element& element, const ProposedViewSize& proposal);
    const TextMeasurer& measurer() const { return measurer_; }
    const std::vector<ProposedViewSize>& proposals(const Element& element) const;

    // The whole screen and the part of it inside the safe area, in root coordinates (both none
    // until the host sets them: nothing is outside the safe area).
    void setScreen(const CGRect& bounds, const CGRect& safeArea) {
        bounds_ = bounds;
        safeArea_ = safeArea;
    }
    const std::optional<CGRect>& screenBounds() const { return bounds_; }
    const std::optional<CGRect>& safeArea() const { return safeArea_; }

private:
    struct Key {
        const Element* element;
        ProposedViewSize proposal;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    const TextMeasurer& measurer_;
    std::optional<CGRect> bounds_, safeArea_;
    std::unordered_map<Key, CGSize, KeyHash> answers_;
    std::unordered_map<const Element*, std::vector<ProposedViewSize>> proposals_;
};

// A resolved view: the environment applied, bodies evaluated. Layout is two pure questions: what
// size for a proposal, and where the children go in a given frame.
class Element {
public:
    virtual ~Element() = default;

    virtual std::string kind() const = 0;
    // Ask children only through `context.size`, never directly.
    virtual CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const = 0;
    // Fills in this element's node: content, colours, effects. Children are not placed yet.
    // `proposal` is the one whose answer gave the frame's size.
    virtual void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                          LayoutContext& context) const;
    // Places the children in `frame` (root coordinates) through `placer.place`, each with the
    // proposal it was sized for, so that placing repeats exactly what measuring decided.
    virtual void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const;

    // An explicit value of an alignment guide, from this element's top (vertical) or left
    // (horizontal) edge when it is `size` big after `proposal`: a text's baselines, a stack's from
    // the first child that has one (the last for the last baseline), `alignmentGuide`. None: the
    // guide's default for the size (`guideValue`).
    virtual std::optional<CGFloat> explicitGuide(VerticalAlignment, CGSize, const ProposedViewSize&,
                                                 LayoutContext&) const {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> explicitGuide(HorizontalAlignment, CGSize, const ProposedViewSize&,
                                                 LayoutContext&) const {
        return std::nullopt;
    }

    virtual bool isSpacer() const { return false; }
    // Layout traits, read by the enclosing stack: who is offered space first, and who is drawn
    // (and hit) in front of its siblings.
    double layoutPriority = 0;
    double zIndex = 0;
    // Whether this element or one inside it may give an explicit guide (a text's baselines, an
    // `alignmentGuide`); without one, asking the subtree is skipped.
    bool answersGuides = false;
    std::string identifier;
    std::string identity; // of the view it was resolved from
    std::string accessibilityLabel, accessibilityValue;
};

// Builds the flat node list while elements place their children.
class Placer {
public:
    Placer(LayoutContext& context, LayoutTree& tree) : context_(context), tree_(tree) {}

    void place(const Element& element, const CGRect& frame, const ProposedViewSize& proposal);
    LayoutContext& context() { return context_; }
    // Opacity that applies to everything placed inside `work`.
    void withOpacity(double factor, const std::function<void()>& work);

private:
    LayoutContext& context_;
    LayoutTree& tree_;
    int parent_ = -1;
    int depth_ = 0;
    double opacity_ = 1;
};

// Helpers shared by the element files.
CGPoint alignedOrigin(const CGRect& frame, CGSize child, Alignment alignment, LayoutDirection direction);
CGFloat horizontalFraction(HorizontalAlignment alignment, LayoutDirection direction);
// The order in which siblings are placed, and so drawn and hit: lower z-index first, the order
// they were written in among equal ones.
std::vector<std::size_t> placementOrder(const std::vector<ElementPtr>& children);
std::string formatNumber(double value);
// An alignment guide of an element: its explicit value, else the default (an edge or the middle;
// a text baseline at the bottom; a custom guide's own default). Horizontal values count from the
// left edge, so leading is the right edge right to left.
CGFloat guideValue(const Element& element, VerticalAlignment alignment, CGSize size,
                   const ProposedViewSize& proposal, LayoutContext& context);
CGFloat guideValue(const Element& element, HorizontalAlignment alignment, LayoutDirection direction,
                   CGSize size, const ProposedViewSize& proposal, LayoutContext& context);

} // namespace platform
