#include "platform/ui/Elements.h"
#include "platform/ui/Stacks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace platform {

CGFloat StackElement::spacingAfter(std::size_t index) const {
    if (spacing_)
        return *spacing_;
    return children_[index]->isSpacer() || children_[index + 1]->isSpacer() ? 0 : defaultStackSpacing;
}

CGFloat StackElement::totalSpacing() const {
    CGFloat total = 0;
    for (std::size_t i = 0; i + 1 < children_.size(); ++i)
        total += spacingAfter(i);
    return total;
}

std::vector<StackElement::Share> StackElement::distribute(const ProposedViewSize& proposal,
                                                          LayoutContext& context) const {
    std::size_t count = children_.size();
    std::vector<Share> shares(count);
    std::optional<CGFloat> cross = proposal.across(axis_);
    std::optional<CGFloat> main = proposal.along(axis_);
    auto ask = [&](std::size_t i, std::optional<CGFloat> length) {
        return context.size(*children_[i], ProposedViewSize::make(axis_, length, cross));
    };
    auto give = [&](std::size_t i, std::optional<CGFloat> length) {
        shares[i].offer = ProposedViewSize::make(axis_, length, cross);
        shares[i].size = context.size(*children_[i], shares[i].offer);
        return along(shares[i].size, axis_);
    };
    if (!main) {
        for (std::size_t i = 0; i < count; ++i)
            give(i, std::nullopt);
        return shares;
    }

    // Pass 1: how far each child can shrink and grow along the axis.
    std::vector<CGFloat> minimum(count), flexibility(count);
    for (std::size_t i = 0; i < count; ++i) {
        minimum[i] = along(ask(i, 0.0), axis_);
        CGFloat maximum = along(ask(i, infinity), axis_);
        CGFloat flex = maximum - minimum[i];
        flexibility[i] = std::isnan(flex) ? infinity : flex;
    }

    // Pass 2: higher layout priority first and, within a priority, the least flexible child first.
    // A Spacer is an ordinary child here: as flexible as anything, with its minimum length.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (children_[a]->layoutPriority != children_[b]->layoutPriority)
            return children_[a]->layoutPriority > children_[b]->layoutPriority;
        return flexibility[a] < flexibility[b];
    });

    // Pass 3: a priority group shares what is left after keeping back the minimum lengths of the
    // lower groups; each of its children is offered an equal share of what remains among them,
    // and what it takes is subtracted.
    CGFloat remaining = *main - totalSpacing();
    for (std::size_t begin = 0; begin < count;) {
        double priority = children_[order[begin]]->layoutPriority;
        std::size_t end = begin;
        while (end < count && children_[order[end]]->layoutPriority == priority)
            ++end;
        CGFloat reserved = 0;
        for (std::size_t k = end; k < count; ++k)
            reserved += minimum[order[k]];
        CGFloat groupRemaining = remaining - reserved;
        // The children of the group still to come keep their minimums too, so that a less flexible
        // child does not take the room a later one cannot do without (a column of a fixed height).
        CGFloat groupMinimum = 0;
        for (std::size_t k = begin; k < end; ++k)
            groupMinimum += minimum[order[k]];
        for (std::size_t k = begin; k < end; ++k) {
            groupMinimum -= minimum[order[k]];
            CGFloat offer = std::max<CGFloat>(
                0, std::min(groupRemaining / CGFloat(end - k), groupRemaining - groupMinimum));
            CGFloat taken = give(order[k], offer);
            groupRemaining -= taken;
            remaining -= taken;
        }
        begin = end;
    }
    return shares;
}

std::vector<CGFloat> StackElement::crossGuides(const std::vector<Share>& shares,
                                               LayoutContext& context) const {
    std::vector<CGFloat> guides(children_.size());
    for (std::size_t i = 0; i < children_.size(); ++i)
        guides[i] = axis_ == Axis::horizontal
                        ? guideValue(*children_[i], vertical_, shares[i].size, shares[i].offer, context)
                        : guideValue(*children_[i], horizontal_, direction_, shares[i].size, shares[i].offer,
                                     context);
    return guides;
}

CGSize StackElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    if (children_.empty())
        return {};
    auto shares = distribute(proposal, context);
    auto guides = crossGuides(shares, context);
    CGFloat line = *std::max_element(guides.begin(), guides.end());
    CGFloat main = totalSpacing(), cross = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        main += along(shares[i].size, axis_);
        cross = std::max(cross, line - guides[i] + across(shares[i].size, axis_));
    }
    return makeSize(axis_, main, cross);
}

std::vector<CGRect> StackElement::childRects(CGSize size, const std::vector<Share>& shares,
                                             LayoutContext& context) const {
    std::vector<CGRect> rects(children_.size());
    if (children_.empty())
        return rects;
    auto guides = crossGuides(shares, context);
    CGFloat line = *std::max_element(guides.begin(), guides.end());
    CGFloat position = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        CGFloat length = along(shares[i].size, axis_);
        CGFloat main = mirrored ? along(size, axis_) - position - length : position;
        rects[i] = {makePoint(axis_, main, line - guides[i]), shares[i].size};
        position += length;
        if (i + 1 < children_.size())
            position += spacingAfter(i);
    }
    return rects;
}

void StackElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const {
    node.attributes["spacing"] = spacing_ ? formatNumber(*spacing_) : "default";
}

void StackElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                 Placer& placer) const {
    auto shares = distribute(proposal, placer.context());
    auto rects = childRects(frame.size, shares, placer.context());
    for (std::size_t i : placementOrder(children_))
        placer.place(*children_[i], rects[i].offsetBy(frame.minX(), frame.minY()), shares[i].offer);
}

template <class A>
std::optional<CGFloat> StackElement::childGuide(A alignment, bool last, CGSize size,
                                                const ProposedViewSize& proposal,
                                                LayoutContext& context) const {
    if (!answersGuides)
        return std::nullopt;
    auto shares = distribute(proposal, context);
    auto rects = childRects(size, shares, context);
    for (std::size_t k = 0; k < children_.size(); ++k) {
        std::size_t i = last ? children_.size() - 1 - k : k;
        if (auto value = children_[i]->explicitGuide(alignment, shares[i].size, shares[i].offer, context)) {
            if constexpr (std::is_same_v<A, VerticalAlignment>)
                return rects[i].minY() + *value;
            else
                return rects[i].minX() + *value;
        }
    }
    return std::nullopt;
}

std::optional<CGFloat> StackElement::explicitGuide(VerticalAlignment alignment, CGSize size,
                                                   const ProposedViewSize& proposal,
                                                   LayoutContext& context) const {
    return childGuide(alignment, alignment == VerticalAlignment::lastTextBaseline, size, proposal, context);
}

std::optional<CGFloat> StackElement::explicitGuide(HorizontalAlignment alignment, CGSize size,
                                                   const ProposedViewSize& proposal,
                                                   LayoutContext& context) const {
    return childGuide(alignment, false, size, proposal, context);
}

} // namespace platform
