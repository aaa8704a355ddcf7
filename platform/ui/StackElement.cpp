#include "platform/ui/Elements.h"
#include "platform/ui/Stacks.h"

#include <algorithm>
#include <cmath>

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

    // Pass 2: Spacers wait until the other children have taken their shares, the one with the longest
    // minimum first. The others go higher layout priority first and, within a priority, the least
    // flexible child first.
    std::vector<std::size_t> order, spacers;
    for (std::size_t i = 0; i < count; ++i)
        (children_[i]->isSpacer() ? spacers : order).push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (children_[a]->layoutPriority != children_[b]->layoutPriority)
            return children_[a]->layoutPriority > children_[b]->layoutPriority;
        return flexibility[a] < flexibility[b];
    });
    std::stable_sort(spacers.begin(), spacers.end(),
                     [&](std::size_t a, std::size_t b) { return minimum[a] > minimum[b]; });

    // Pass 3: each child is offered an equal share of what is left, keeping back the minimum
    // lengths of the children after it and of every Spacer.
    CGFloat remaining = *main - totalSpacing();
    CGFloat spacerMinimum = 0;
    for (std::size_t i : spacers)
        spacerMinimum += minimum[i];
    for (std::size_t begin = 0; begin < order.size();) {
        double priority = children_[order[begin]]->layoutPriority;
        std::size_t end = begin;
        while (end < order.size() && children_[order[end]]->layoutPriority == priority)
            ++end;
        CGFloat reserved = spacerMinimum;
        for (std::size_t k = end; k < order.size(); ++k)
            reserved += minimum[order[k]];
        CGFloat groupRemaining = remaining - reserved;
        // The children of the group still to come keep their minimums too, so that a flexible child
        // does not take the room a later one cannot do without (a row of a fixed height).
        CGFloat groupMinimum = 0;
        for (std::size_t k = begin; k < end; ++k)
            groupMinimum += minimum[order[k]];
        for (std::size_t k = begin; k < end; ++k) {
            std::size_t i = order[k];
            groupMinimum -= minimum[i];
            CGFloat offer = std::max<CGFloat>(
                0, std::min(groupRemaining / CGFloat(end - k), groupRemaining - groupMinimum));
            CGFloat taken = give(i, offer);
            groupRemaining -= taken;
            remaining -= taken;
        }
        begin = end;
    }

    // Pass 4: the Spacers share what is left equally.
    for (std::size_t k = 0; k < spacers.size(); ++k) {
        CGFloat offer = std::max<CGFloat>(0, remaining) / CGFloat(spacers.size() - k);
        remaining -= give(spacers[k], offer);
    }
    return shares;
}

CGSize StackElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    if (children_.empty())
        return {};
    CGFloat main = totalSpacing(), cross = 0;
    for (const auto& share : distribute(proposal, context)) {
        main += along(share.size, axis_);
        cross = std::max(cross, across(share.size, axis_));
    }
    return makeSize(axis_, main, cross);
}

void StackElement::describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const {
    node.attributes["spacing"] = spacing_ ? formatNumber(*spacing_) : "default";
}

void StackElement::placeChildren(const CGRect& frame, const ProposedViewSize& proposal,
                                 Placer& placer) const {
    auto shares = distribute(proposal, placer.context());
    CGFloat start = along(frame.origin, axis_);
    CGFloat crossStart = along(frame.origin, other(axis_));
    CGFloat crossLength = across(frame.size, axis_);
    CGFloat position = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const CGSize& size = shares[i].size;
        CGFloat length = along(size, axis_);
        CGFloat main = mirrored ? along(frame.origin, axis_) + along(frame.size, axis_) - position - length
                                : start + position;
        CGFloat crossOrigin = crossStart + (crossLength - across(size, axis_)) * crossFraction_;
        placer.place(*children_[i], {makePoint(axis_, main, crossOrigin), size}, shares[i].offer);
        position += length;
        if (i + 1 < children_.size())
            position += spacingAfter(i);
    }
}

} // namespace platform
