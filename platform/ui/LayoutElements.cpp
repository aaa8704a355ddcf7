#include "platform/ui/Elements.h"
#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool isFinite(const std::optional<CGFloat>& value) {
    return value && std::isfinite(*value);
}

std::optional<CGFloat> inset(const std::optional<CGFloat>& length, CGFloat amount) {
    if (!length)
        return std::nullopt;
    return std::max<CGFloat>(0, *length - amount);
}

CGFloat clampLength(CGFloat value, const std::optional<CGFloat>& minimum,
                    const std::optional<CGFloat>& maximum) {
    if (maximum)
        value = std::min(value, *maximum);
    if (minimum)
        value = std::max(value, *minimum);
    return value;
}

// One dimension of a frame: what it proposes to its child and what size it then is.
struct FrameAxis {
    std::optional<CGFloat> fixed, minimum, ideal, maximum;

    bool flexible() const { return minimum || ideal || maximum; }

    std::optional<CGFloat> childProposal(const std::optional<CGFloat>& proposed) const {
        if (fixed)
            return fixed;
        if (!flexible())
            return proposed;
        if (proposed)
            return clampLength(*proposed, minimum, maximum);
        return ideal;
    }

    CGFloat size(const std::optional<CGFloat>& proposed, CGFloat child) const {
        if (fixed)
            return *fixed;
        if (!flexible())
            return child;
        if (!proposed && ideal)
            return clampLength(*ideal, minimum, maximum);
        CGFloat offered = proposed.value_or(child);
        CGFloat result = child;
        if (minimum)
            result = std::max(*minimum, std::min(result, offered));
        if (maximum)
            result = std::min(*maximum, std::max(result, offered));
        return result;
    }
};

FrameAxis horizontalAxis(const FrameParameters& p) {
    return {p.width, p.minWidth, p.idealWidth, p.maxWidth};
}
FrameAxis verticalAxis(const FrameParameters& p) {
    return {p.height, p.minHeight, p.idealHeight, p.maxHeight};
}

} // namespace

CGSize ShapeElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const {
    return proposal.replacingUnspecifiedDimensions();
}

void ShapeElement::describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                            LayoutContext&) const {
    node.shapeName = shape_->name();
    node.fill = paint_.representativeColor();
    auto content = std::make_shared<DrawContent>();
    if (stroke_) {
        content->value = StrokeShape{shape_->path(frame), paint_, frame, stroke_->lineWidth};
        node.attributes["lineWidth"] = formatNumber(stroke_->lineWidth);
    } else {
        content->value = FillShape{shape_->path(frame), paint_, frame};
    }
    node.content = std::move(content);
}

CGSize SpacerElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const {
    auto length = [this](const std::optional<CGFloat>& offered) {
        return offered ? std::max(minLength_, *offered) : minLength_;
    };
    if (axis_)
        return makeSize(*axis_, length(proposal.along(*axis_)), 0);
    return {length(proposal.width), length(proposal.height)};
}

CGSize DividerElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const {
    // A hairline: one pixel at scale 2.
    if (stackAxis_ == Axis::horizontal)
        return {Metrics::separatorThickness, proposal.height.value_or(0)};
    return {proposal.width.value_or(0), Metrics::separatorThickness};
}

void DividerElement::describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                              LayoutContext&) const {
    node.fill = color_;
    auto content = std::make_shared<DrawContent>();
    content->value = FillShape{Path(frame), Paint::solid(color_), frame};
    node.content = std::move(content);
}

CGSize ZStackElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    CGSize result;
    for (const auto& child : children_) {
        CGSize size = context.size(*child, proposal);
        result.width = std::max(result.width, size.width);
        result.height = std::max(result.height, size.height);
    }
    return result;
}

void ZStackElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                  Placer& placer) const {
    for (std::size_t i : placementOrder(children_)) {
        const Element& child = *children_[i];
        CGSize size = placer.context().size(child, proposal);
        placer.place(child, {alignedOrigin(frame, size, alignment_, direction_), size}, proposal);
    }
}

CGSize PaddingElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    CGFloat horizontal = insets_.leading + insets_.trailing, vertical = insets_.top + insets_.bottom;
    CGSize child =
        context.size(*child_, {inset(proposal.width, horizontal), inset(proposal.height, vertical)});
    return {child.width + horizontal, child.height + vertical};
}

void PaddingElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node,
                              LayoutContext&) const {
    node.attributes["insets"] = formatNumber(insets_.top) + " " + formatNumber(insets_.leading) + " " +
                                formatNumber(insets_.bottom) + " " + formatNumber(insets_.trailing);
}

WrapperElement::ChildPlacement PaddingElement::childPlacement(CGSize size, const ProposedViewSize& proposal,
                                                              LayoutContext& context) const {
    CGRect inner{insets_.leading, insets_.top,
                 std::max<CGFloat>(0, size.width - insets_.leading - insets_.trailing),
                 std::max<CGFloat>(0, size.height - insets_.top - insets_.bottom)};
    ProposedViewSize childProposal{inset(proposal.width, insets_.leading + insets_.trailing),
                                   inset(proposal.height, insets_.top + insets_.bottom)};
    CGSize child = context.size(*child_, childProposal);
    return {{alignedOrigin(inner, child, Alignment::center, LayoutDirection::leftToRight), child},
            childProposal};
}

void PaddingElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                   Placer& placer) const {
    auto [rect, childProposal] = childPlacement(frame.size, proposal, placer.context());
    placer.place(*child_, rect.offsetBy(frame.minX(), frame.minY()), childProposal);
}

void IgnoresSafeAreaElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                           Placer& placer) const {
    const auto& safe = placer.context().safeArea();
    const auto& screen = placer.context().screenBounds();
    if (!safe || !screen) {
        placer.place(*child_, frame, proposal);
        return;
    }
    // A frame within half a point of a safe edge touches it.
    auto touches = [](CGFloat a, CGFloat b) { return std::abs(a - b) < 0.5; };
    CGFloat left = frame.minX(), top = frame.minY(), right = frame.maxX(), bottom = frame.maxY();
    if (edges_.contains(Edge::top) && touches(top, safe->minY()))
        top = std::min(top, screen->minY());
    if (edges_.contains(Edge::bottom) && touches(bottom, safe->maxY()))
        bottom = std::max(bottom, screen->maxY());
    if (edges_.contains(Edge::leading) && touches(left, safe->minX()))
        left = std::min(left, screen->minX());
    if (edges_.contains(Edge::trailing) && touches(right, safe->maxX()))
        right = std::max(right, screen->maxX());
    CGRect grown{left, top, right - left, bottom - top};
    if (grown == frame) {
        placer.place(*child_, frame, proposal);
        return;
    }
    placer.place(*child_, grown, grown.size);
}

ProposedViewSize FrameElement::childProposal(const ProposedViewSize& proposal) const {
    return {horizontalAxis(parameters_).childProposal(proposal.width),
            verticalAxis(parameters_).childProposal(proposal.height)};
}

CGSize FrameElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    CGSize child = context.size(*child_, childProposal(proposal));
    return {horizontalAxis(parameters_).size(proposal.width, child.width),
            verticalAxis(parameters_).size(proposal.height, child.height)};
}

void FrameElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const {
    auto write = [&node](const char* name, const std::optional<CGFloat>& value) {
        if (value)
            node.attributes[name] = formatNumber(*value);
    };
    write("width", parameters_.width);
    write("height", parameters_.height);
    write("minWidth", parameters_.minWidth);
    write("idealWidth", parameters_.idealWidth);
    write("maxWidth", parameters_.maxWidth);
    write("minHeight", parameters_.minHeight);
    write("idealHeight", parameters_.idealHeight);
    write("maxHeight", parameters_.maxHeight);
}

WrapperElement::ChildPlacement FrameElement::childPlacement(CGSize size, const ProposedViewSize& proposal,
                                                            LayoutContext& context) const {
    ProposedViewSize child = childProposal(proposal);
    CGSize childSize = context.size(*child_, child);
    return {{alignedOrigin({{0, 0}, size}, childSize, parameters_.alignment, direction_), childSize}, child};
}

void FrameElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                 Placer& placer) const {
    auto [rect, child] = childPlacement(frame.size, proposal, placer.context());
    placer.place(*child_, rect.offsetBy(frame.minX(), frame.minY()), child);
}

std::optional<CGFloat> WrapperElement::explicitGuide(VerticalAlignment alignment, CGSize size,
                                                     const ProposedViewSize& proposal,
                                                     LayoutContext& context) const {
    if (!answersGuides)
        return std::nullopt;
    auto [rect, child] = childPlacement(size, proposal, context);
    if (auto value = child_->explicitGuide(alignment, rect.size, child, context))
        return rect.minY() + *value;
    return std::nullopt;
}

std::optional<CGFloat> WrapperElement::explicitGuide(HorizontalAlignment alignment, CGSize size,
                                                     const ProposedViewSize& proposal,
                                                     LayoutContext& context) const {
    if (!answersGuides)
        return std::nullopt;
    auto [rect, child] = childPlacement(size, proposal, context);
    if (auto value = child_->explicitGuide(alignment, rect.size, child, context))
        return rect.minX() + *value;
    return std::nullopt;
}

ProposedViewSize FixedSizeElement::childProposal(const ProposedViewSize& proposal) const {
    return {horizontal_ ? std::nullopt : proposal.width, vertical_ ? std::nullopt : proposal.height};
}

CGSize FixedSizeElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    return context.size(*child_, childProposal(proposal));
}

void FixedSizeElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                     Placer& placer) const {
    ProposedViewSize child = childProposal(proposal);
    CGSize size = placer.context().size(*child_, child);
    placer.place(*child_, {alignedOrigin(frame, size, Alignment::center, LayoutDirection::leftToRight), size},
                 child);
}

ProposedViewSize AspectRatioElement::childProposal(const ProposedViewSize& proposal,
                                                   LayoutContext& context) const {
    CGFloat ratio = 1;
    if (ratio_ && *ratio_ > 0) {
        ratio = *ratio_;
    } else {
        CGSize ideal = context.size(*child_, ProposedViewSize::unspecified());
        if (ideal.width > 0 && ideal.height > 0 && std::isfinite(ideal.width) && std::isfinite(ideal.height))
            ratio = ideal.width / ideal.height;
    }
    const auto& width = proposal.width;
    const auto& height = proposal.height;
    if (isFinite(width) && isFinite(height)) {
        bool wider = *height <= 0 || *width / *height > ratio;
        if ((mode_ == ContentMode::fit) == wider)
            return CGSize{*height * ratio, *height};
        return CGSize{*width, *width / ratio};
    }
    if (isFinite(width))
        return CGSize{*width, *width / ratio};
    if (isFinite(height))
        return CGSize{*height * ratio, *height};
    return proposal;
}

CGSize AspectRatioElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    return context.size(*child_, childProposal(proposal, context));
}

void AspectRatioElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node,
                                  LayoutContext&) const {
    node.attributes["contentMode"] = mode_ == ContentMode::fill ? "fill" : "fit";
    if (ratio_)
        node.attributes["ratio"] = formatNumber(*ratio_);
}

void AspectRatioElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                       Placer& placer) const {
    ProposedViewSize child = childProposal(proposal, placer.context());
    CGSize size = placer.context().size(*child_, child);
    placer.place(*child_, {alignedOrigin(frame, size, Alignment::center, LayoutDirection::leftToRight), size},
                 child);
}

void LayeredElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                   Placer& placer) const {
    CGSize size = placer.context().size(*secondary_, frame.size);
    CGRect secondaryFrame{alignedOrigin(frame, size, alignment_, direction_), size};
    if (!isOverlay_)
        placer.place(*secondary_, secondaryFrame, frame.size);
    placer.place(*child_, frame, proposal);
    if (isOverlay_)
        placer.place(*secondary_, secondaryFrame, frame.size);
}

void OffsetElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const {
    node.attributes["x"] = formatNumber(offset_.width);
    node.attributes["y"] = formatNumber(offset_.height);
}

void OffsetElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                  Placer& placer) const {
    placer.place(*child_, frame.offsetBy(offset_.width, offset_.height), proposal);
}

void EffectElement::describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                             LayoutContext&) const {
    node.attributes = attributes_;
    node.effects = std::make_shared<LayerEffects>(effects_(frame));
}

void EffectElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                  Placer& placer) const {
    placer.withOpacity(opacity_, [&] { placer.place(*child_, frame, proposal); });
}

void ButtonElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const {
    node.action = action_->description;
    node.buttonAction = action_;
    node.attributes["style"] = style_ == ButtonStyle::plain ? "plain" : "automatic";
}

void ProgressElement::describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                               LayoutContext&) const {
    node.foreground = color_;
    node.attributes["phase"] = std::to_string(phase_);
    auto content = std::make_shared<DrawContent>();
    content->value = DrawProgress{frame, color_, phase_};
    node.content = std::move(content);
}

ElementPtr combine(ElementList elements, Alignment alignment, LayoutDirection direction) {
    if (elements.size() == 1)
        return std::move(elements.front());
    if (elements.empty())
        return std::make_shared<EmptyElement>();
    return std::make_shared<ZStackElement>(alignment, direction, std::move(elements), "Group");
}

} // namespace platform
