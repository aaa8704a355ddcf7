#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Element.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The elements of the built-in views and modifiers. Layout lives in sizeThatFits/placeChildren,
// everything the draw list needs in describe.

class EmptyElement : public Element {
public:
    std::string kind() const override { return "Empty"; }
    CGSize sizeThatFits(const ProposedViewSize&, LayoutContext&) const override { return {}; }
};

// A filled or stroked shape; also colours ("Color") and gradients ("LinearGradient").
class ShapeElement : public Element {
public:
    ShapeElement(std::string kind, std::shared_ptr<const Shape> shape, Paint paint,
                 std::optional<StrokeStyle> stroke = std::nullopt)
        : kind_(std::move(kind)), shape_(std::move(shape)), paint_(std::move(paint)), stroke_(stroke) {}
    std::string kind() const override { return kind_; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;

private:
    std::string kind_;
    std::shared_ptr<const Shape> shape_;
    Paint paint_;
    std::optional<StrokeStyle> stroke_;
};

class SpacerElement : public Element {
public:
    SpacerElement(std::optional<Axis> axis, CGFloat minLength) : axis_(axis), minLength_(minLength) {}
    std::string kind() const override { return "Spacer"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    bool isSpacer() const override { return true; }

private:
    std::optional<Axis> axis_;
    CGFloat minLength_;
};

class DividerElement : public Element {
public:
    DividerElement(std::optional<Axis> stackAxis, RGBA color) : stackAxis_(stackAxis), color_(color) {}
    std::string kind() const override { return "Divider"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;

private:
    std::optional<Axis> stackAxis_;
    RGBA color_;
};

// VStack and HStack: one algorithm over an axis. Across it the children line up on the stack's
// alignment guide: each child's guide on one line.
class StackElement : public Element {
public:
    StackElement(Axis axis, HorizontalAlignment horizontal, VerticalAlignment vertical,
                 LayoutDirection direction, std::optional<CGFloat> spacing, ElementList children)
        : axis_(axis), horizontal_(horizontal), vertical_(vertical), direction_(direction), spacing_(spacing),
          children_(std::move(children)) {
        for (const auto& child : children_)
            answersGuides = answersGuides || child->answersGuides;
    }
    std::string kind() const override { return axis_ == Axis::vertical ? "VStack" : "HStack"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;
    std::optional<CGFloat> explicitGuide(VerticalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override;
    std::optional<CGFloat> explicitGuide(HorizontalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override;
    // Right-to-left horizontal stacks run from the trailing edge.
    bool mirrored = false;

private:
    CGFloat spacingAfter(std::size_t index) const;
    CGFloat totalSpacing() const;
    struct Share {
        ProposedViewSize offer;
        CGSize size;
    };
    std::vector<Share> distribute(const ProposedViewSize& proposal, LayoutContext& context) const;
    // Where each child's alignment guide lies across the axis, from its own cross edge.
    std::vector<CGFloat> crossGuides(const std::vector<Share>& shares, LayoutContext& context) const;
    // The children's rectangles relative to the stack's origin, for a stack `size` big.
    std::vector<CGRect> childRects(CGSize size, const std::vector<Share>& shares,
                                   LayoutContext& context) const;
    template <class A>
    std::optional<CGFloat> childGuide(A alignment, bool last, CGSize size, const ProposedViewSize& proposal,
                                      LayoutContext& context) const;

    Axis axis_;
    HorizontalAlignment horizontal_;
    VerticalAlignment vertical_;
    LayoutDirection direction_;
    std::optional<CGFloat> spacing_;
    ElementList children_;
};

class ZStackElement : public Element {
public:
    ZStackElement(Alignment alignment, LayoutDirection direction, ElementList children,
                  std::string kind = "ZStack")
        : alignment_(alignment), direction_(direction), children_(std::move(children)),
          kind_(std::move(kind)) {}
    std::string kind() const override { return kind_; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    Alignment alignment_;
    LayoutDirection direction_;
    ElementList children_;
    std::string kind_;
};

// A modifier around one child element. It keeps the child's layout traits (layout priority and
// z-index), so that `.layoutPriority(1).padding()` still counts in the enclosing stack.
class WrapperElement : public Element {
public:
    explicit WrapperElement(ElementPtr child) : child_(std::move(child)) {
        layoutPriority = child_->layoutPriority;
        zIndex = child_->zIndex;
        answersGuides = child_->answersGuides;
    }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override {
        return context.size(*child_, proposal);
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override {
        placer.place(*child_, frame, proposal);
    }
    // The child's guides, moved by where the child sits.
    std::optional<CGFloat> explicitGuide(VerticalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override;
    std::optional<CGFloat> explicitGuide(HorizontalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override;

protected:
    struct ChildPlacement {
        CGRect rect; // relative to this element's origin
        ProposedViewSize proposal;
    };
    // Where the child goes in this element when it is `size` big: by default all of it.
    virtual ChildPlacement childPlacement(CGSize size, const ProposedViewSize& proposal,
                                          LayoutContext&) const {
        return {{{0, 0}, size}, proposal};
    }
    ElementPtr child_;
};

class PaddingElement : public WrapperElement {
public:
    PaddingElement(ElementPtr child, EdgeInsets insets) : WrapperElement(std::move(child)), insets_(insets) {}
    std::string kind() const override { return "Padding"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

protected:
    ChildPlacement childPlacement(CGSize size, const ProposedViewSize& proposal,
                                  LayoutContext& context) const override;

private:
    EdgeInsets insets_; // leading and trailing already turned into left and right
};

// The host's inset for the bars at the screen's edges: padding by another name.
class SafeAreaElement : public PaddingElement {
public:
    using PaddingElement::PaddingElement;
    std::string kind() const override { return "SafeArea"; }
};

// Grows its child's frame over the edges of the safe area that the frame touches, up to the
// screen's edges, on the edges it ignores; its own size is its child's.
class IgnoresSafeAreaElement : public WrapperElement {
public:
    IgnoresSafeAreaElement(ElementPtr child, Edge::Set edges)
        : WrapperElement(std::move(child)), edges_(edges) {}
    std::string kind() const override { return "IgnoresSafeArea"; }
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    Edge::Set edges_; // leading and trailing already turned into left and right
};

class FrameElement : public WrapperElement {
public:
    FrameElement(ElementPtr child, FrameParameters parameters, LayoutDirection direction)
        : WrapperElement(std::move(child)), parameters_(parameters), direction_(direction) {}
    std::string kind() const override { return "Frame"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

protected:
    ChildPlacement childPlacement(CGSize size, const ProposedViewSize& proposal,
                                  LayoutContext& context) const override;

private:
    ProposedViewSize childProposal(const ProposedViewSize& proposal) const;
    FrameParameters parameters_;
    LayoutDirection direction_;
};

class FixedSizeElement : public WrapperElement {
public:
    FixedSizeElement(ElementPtr child, bool horizontal, bool vertical)
        : WrapperElement(std::move(child)), horizontal_(horizontal), vertical_(vertical) {}
    std::string kind() const override { return "FixedSize"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    ProposedViewSize childProposal(const ProposedViewSize& proposal) const;
    bool horizontal_, vertical_;
};

class AspectRatioElement : public WrapperElement {
public:
    AspectRatioElement(ElementPtr child, std::optional<CGFloat> ratio, ContentMode mode)
        : WrapperElement(std::move(child)), ratio_(ratio), mode_(mode) {}
    std::string kind() const override { return "AspectRatio"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    ProposedViewSize childProposal(const ProposedViewSize& proposal, LayoutContext& context) const;
    std::optional<CGFloat> ratio_;
    ContentMode mode_;
};

// background and overlay: the secondary content is offered the primary's size.
class LayeredElement : public WrapperElement {
public:
    LayeredElement(ElementPtr primary, ElementPtr secondary, Alignment alignment, LayoutDirection direction,
                   bool isOverlay)
        : WrapperElement(std::move(primary)), secondary_(std::move(secondary)), alignment_(alignment),
          direction_(direction), isOverlay_(isOverlay) {}
    std::string kind() const override { return isOverlay_ ? "Overlay" : "Background"; }
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    ElementPtr secondary_;
    Alignment alignment_;
    LayoutDirection direction_;
    bool isOverlay_;
};

class OffsetElement : public WrapperElement {
public:
    OffsetElement(ElementPtr child, CGSize offset) : WrapperElement(std::move(child)), offset_(offset) {}
    std::string kind() const override { return "Offset"; }
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    CGSize offset_;
};

// A drawing effect around its child: opacity, clip, shadow, blur, transform, blend mode, group.
class EffectElement : public WrapperElement {
public:
    using Effects = std::function<LayerEffects(const CGRect& frame)>;
    EffectElement(ElementPtr child, std::string kind, Effects effects,
                  std::map<std::string, std::string> attributes, double opacity = 1)
        : WrapperElement(std::move(child)), kind_(std::move(kind)), effects_(std::move(effects)),
          attributes_(std::move(attributes)), opacity_(opacity) {}
    std::string kind() const override { return kind_; }
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override;

private:
    std::string kind_;
    Effects effects_;
    std::map<std::string, std::string> attributes_;
    double opacity_;
};

class ButtonElement : public WrapperElement {
public:
    ButtonElement(ElementPtr label, std::shared_ptr<const ButtonAction> action, ButtonStyle style)
        : WrapperElement(std::move(label)), action_(std::move(action)), style_(style) {}
    std::string kind() const override { return "Button"; }
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;

private:
    std::shared_ptr<const ButtonAction> action_;
    ButtonStyle style_;
};

class ProgressElement : public Element {
public:
    ProgressElement(RGBA color, int phase) : color_(color), phase_(phase) {}
    std::string kind() const override { return "ProgressView"; }
    CGSize sizeThatFits(const ProposedViewSize&, LayoutContext&) const override { return {20, 20}; }
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;

private:
    RGBA color_;
    int phase_;
};

// One element standing for several (a Group's content where a single child is needed).
ElementPtr combine(ElementList elements, Alignment alignment = Alignment::center,
                   LayoutDirection direction = LayoutDirection::leftToRight);

} // namespace platform
