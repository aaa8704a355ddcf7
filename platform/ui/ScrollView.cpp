#include "platform/ui/ScrollView.h"

#include "platform/ui/DrawList.h"
#include "platform/ui/Elements.h"
#include "platform/ui/State.h"

#include <algorithm>

namespace platform {

namespace {

constexpr CGFloat minimumIndicatorLength = 36;

bool scrolls(ScrollAxes axes, Axis axis) {
    return axes == ScrollAxes::both || (axis == Axis::vertical) == (axes == ScrollAxes::vertical);
}

bool bounded(const std::optional<CGFloat>& length) {
    return length && *length < infinity;
}

class ScrollElement : public Element {
public:
    ScrollElement(ElementPtr content, ScrollAxes axes, State<CGPoint> offset, ElementPtr verticalBar,
                  ElementPtr horizontalBar, bool enabled)
        : content_(std::move(content)), axes_(axes), offset_(std::move(offset)),
          verticalBar_(std::move(verticalBar)), horizontalBar_(std::move(horizontalBar)), enabled_(enabled) {}

    std::string kind() const override { return "ScrollView"; }

    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override {
        // Flexible along the scrolled axes; across them as long as the content.
        CGSize content = context.size(*content_, contentProposal(proposal));
        auto length = [&](Axis axis, const std::optional<CGFloat>& offered, CGFloat own) {
            return scrolls(axes_, axis) && bounded(offered) ? *offered : own;
        };
        return {length(Axis::horizontal, proposal.width, content.width),
                length(Axis::vertical, proposal.height, content.height)};
    }

    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext& context) const override {
        CGSize content = contentSize(frame, context);
        CGSize limit = maximumOffset(frame, content);
        CGPoint at = clamped(*offset_, limit);
        LayerEffects effects;
        effects.clip = Path(frame);
        node.effects = std::make_shared<LayerEffects>(effects);
        node.attributes["offsetX"] = formatNumber(at.x);
        node.attributes["offsetY"] = formatNumber(at.y);
        node.attributes["contentWidth"] = formatNumber(content.width);
        node.attributes["contentHeight"] = formatNumber(content.height);
        auto interaction = std::make_shared<Interaction>();
        interaction->hitAnywhereInFrame = true;
        if (!enabled_) {
            node.interaction = std::move(interaction);
            return;
        }
        auto offset = offset_;
        ScrollAxes axes = axes_;
        interaction->scroll = [offset, limit, axes](const ScrollEvent& event) {
            CGPoint now = clamped(*offset, limit);
            CGFloat dx = scrolls(axes, Axis::horizontal) ? event.delta.width : 0;
            CGFloat dy = scrolls(axes, Axis::vertical) ? event.delta.height : 0;
            offset.set(clamped({now.x + dx, now.y + dy}, limit));
        };
        DragGesture drag;
        drag.direction = axes == ScrollAxes::both       ? DragGesture::Direction::any
                         : axes == ScrollAxes::vertical ? DragGesture::Direction::vertical
                                                        : DragGesture::Direction::horizontal;
        // The host keeps the interaction of the pass the drag began in, so `at` is the offset the
        // drag started from.
        auto follow = [offset, limit, axes, at](const DragValue& value) {
            CGFloat dx = scrolls(axes, Axis::horizontal) ? value.translation.width : 0;
            CGFloat dy = scrolls(axes, Axis::vertical) ? value.translation.height : 0;
            offset.set(clamped({at.x - dx, at.y - dy}, limit));
        };
        drag.onChanged = follow;
        drag.onEnded = follow;
        interaction->drag = std::move(drag);
        node.interaction = std::move(interaction);
    }

    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        CGSize content = contentSize(frame, placer.context());
        CGPoint at = clamped(*offset_, maximumOffset(frame, content));
        placer.place(*content_, CGRect{{frame.minX() - at.x, frame.minY() - at.y}, content},
                     contentProposal(frame.size));
        if (verticalBar_ && content.height > frame.height()) {
            CGFloat track = frame.height() - 2 * scrollIndicatorInset;
            CGFloat length = std::max(minimumIndicatorLength, track * frame.height() / content.height);
            CGFloat progress = at.y / (content.height - frame.height());
            CGRect bar{{frame.maxX() - scrollIndicatorInset - scrollIndicatorThickness,
                        frame.minY() + scrollIndicatorInset + (track - length) * progress},
                       {scrollIndicatorThickness, length}};
            placer.place(*verticalBar_, bar, ProposedViewSize(bar.size));
        }
        if (horizontalBar_ && content.width > frame.width()) {
            CGFloat track = frame.width() - 2 * scrollIndicatorInset;
            CGFloat length = std::max(minimumIndicatorLength, track * frame.width() / content.width);
            CGFloat progress = at.x / (content.width - frame.width());
            CGRect bar{{frame.minX() + scrollIndicatorInset + (track - length) * progress,
                        frame.maxY() - scrollIndicatorInset - scrollIndicatorThickness},
                       {length, scrollIndicatorThickness}};
            placer.place(*horizontalBar_, bar, ProposedViewSize(bar.size));
        }
    }

private:
    ProposedViewSize contentProposal(const ProposedViewSize& proposal) const {
        ProposedViewSize inner = proposal;
        if (scrolls(axes_, Axis::horizontal))
            inner.width = std::nullopt;
        if (scrolls(axes_, Axis::vertical))
            inner.height = std::nullopt;
        return inner;
    }
    ProposedViewSize contentProposal(CGSize frame) const { return contentProposal(ProposedViewSize(frame)); }
    CGSize contentSize(const CGRect& frame, LayoutContext& context) const {
        return context.size(*content_, contentProposal(frame.size));
    }
    static CGSize maximumOffset(const CGRect& frame, CGSize content) {
        return {std::max<CGFloat>(0, content.width - frame.width()),
                std::max<CGFloat>(0, content.height - frame.height())};
    }
    static CGPoint clamped(CGPoint point, CGSize limit) {
        return {std::clamp<CGFloat>(point.x, 0, limit.width), std::clamp<CGFloat>(point.y, 0, limit.height)};
    }

    ElementPtr content_;
    ScrollAxes axes_;
    State<CGPoint> offset_;
    ElementPtr verticalBar_, horizontalBar_;
    bool enabled_;
};

class ScrollNode : public ViewNode {
public:
    ScrollNode(View content, ScrollAxes axes, bool showsIndicators, State<CGPoint> offset)
        : content_(std::move(content)), axes_(axes), showsIndicators_(showsIndicators),
          offset_(std::move(offset)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        auto content = combine(content_.resolve(environment, context), Alignment::topLeading,
                               environment.layoutDirection);
        auto bar = [&](Axis axis) -> ElementPtr {
            if (!showsIndicators_ || !scrolls(axes_, axis))
                return nullptr;
            auto element = std::make_shared<ShapeElement>(
                "Capsule", std::make_shared<Capsule>(),
                Paint::solid(UIColor::secondaryLabel().resolved(environment.colorScheme)));
            element->identifier =
                axis == Axis::vertical ? "verticalScrollIndicator" : "horizontalScrollIndicator";
            return element;
        };
        return {std::make_shared<ScrollElement>(std::move(content), axes_, offset_, bar(Axis::vertical),
                                                bar(Axis::horizontal), environment.isEnabled)};
    }
    std::string_view identityKind() const override { return "ScrollView"; }

private:
    View content_;
    ScrollAxes axes_;
    bool showsIndicators_;
    State<CGPoint> offset_;
};

struct ScrollBody {
    View content;
    ScrollAxes axes;
    bool showsIndicators;
    View body(ViewContext& context) const {
        auto offset = context.state("offset", CGPoint{});
        return View(std::make_shared<ScrollNode>(content, axes, showsIndicators, offset));
    }
};

} // namespace

ScrollView::ScrollView(View content, ScrollAxes axes, bool showsIndicators)
    : View(ScrollBody{std::move(content), axes, showsIndicators}) {}

} // namespace platform
