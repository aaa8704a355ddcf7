#include "platform/ui/Element.h"

#include "platform/foundation/Hash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace platform {

namespace {

std::size_t hashLength(const std::optional<CGFloat>& value) {
    return value ? std::hash<double>{}(*value) : 0x51ed27;
}

} // namespace

std::size_t LayoutContext::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<const void*>{}(key.element);
    hashCombine(seed, hashLength(key.proposal.width));
    hashCombine(seed, hashLength(key.proposal.height));
    return seed;
}

CGSize LayoutContext::size(const Element& element, const ProposedViewSize& proposal) {
    Key key{&element, proposal};
    if (auto found = answers_.find(key); found != answers_.end())
        return found->second;
    proposals_[&element].push_back(proposal);
    CGSize answer = element.sizeThatFits(proposal, *this);
    answers_.emplace(key, answer);
    return answer;
}

const std::vector<ProposedViewSize>& LayoutContext::proposals(const Element& element) const {
    static const std::vector<ProposedViewSize> none;
    auto found = proposals_.find(&element);
    return found == proposals_.end() ? none : found->second;
}

void Element::describe(const CGRect&, const ProposedViewSize&, LayoutNode&, LayoutContext&) const {}
void Element::placeChildren(const CGRect&, const ProposedViewSize&, Placer&) const {}

ResolveContext::Scope ResolveContext::child(std::string_view kind) {
    Frame& parent = frames_.back();
    std::string path = parent.path;
    path += '/';
    path += std::to_string(parent.nextOrdinal++);
    path += ':';
    path += kind;
    frames_.push_back({std::move(path), 0});
    return Scope(*this);
}

ResolveContext::Scope ResolveContext::explicitChild(std::string_view id) {
    std::string path = frames_.back().path;
    path += "/#";
    path += id;
    frames_.push_back({std::move(path), 0});
    return Scope(*this);
}

void Placer::place(const Element& element, const CGRect& frame, const ProposedViewSize& proposal) {
    int index = static_cast<int>(tree_.nodes.size());
    {
        LayoutNode node;
        node.parent = parent_;
        node.depth = depth_;
        node.kind = element.kind();
        node.identifier = element.identifier;
        node.identity = element.identity;
        node.accessibilityLabel = element.accessibilityLabel;
        node.accessibilityValue = element.accessibilityValue;
        node.frame = frame;
        node.proposals = context_.proposals(element);
        node.opacity = opacity_;
        element.describe(frame, proposal, node, context_);
        tree_.nodes.push_back(std::move(node));
    }
    int savedParent = parent_;
    parent_ = index;
    ++depth_;
    element.placeChildren(frame, proposal, *this);
    --depth_;
    parent_ = savedParent;
}

void Placer::withOpacity(double factor, const std::function<void()>& work) {
    double saved = opacity_;
    opacity_ *= factor;
    work();
    opacity_ = saved;
}

CGFloat horizontalFraction(HorizontalAlignment alignment, LayoutDirection direction) {
    CGFloat value = fraction(alignment);
    return direction == LayoutDirection::rightToLeft ? 1 - value : value;
}

CGPoint alignedOrigin(const CGRect& frame, CGSize child, Alignment alignment, LayoutDirection direction) {
    return {frame.minX() +
                (frame.width() - child.width) * horizontalFraction(alignment.horizontal, direction),
            frame.minY() + (frame.height() - child.height) * fraction(alignment.vertical)};
}

std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::vector<std::size_t> placementOrder(const std::vector<ElementPtr>& children) {
    std::vector<std::size_t> order(children.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return children[a]->zIndex < children[b]->zIndex; });
    return order;
}

CGFloat guideValue(const Element& element, VerticalAlignment alignment, CGSize size,
                   const ProposedViewSize& proposal, LayoutContext& context) {
    if (auto value = element.explicitGuide(alignment, size, proposal, context))
        return *value;
    if (alignment.guide == VerticalAlignment::Guide::custom)
        return alignment.id->defaultValue(size);
    return size.height * fraction(alignment);
}

CGFloat guideValue(const Element& element, HorizontalAlignment alignment, LayoutDirection direction,
                   CGSize size, const ProposedViewSize& proposal, LayoutContext& context) {
    if (auto value = element.explicitGuide(alignment, size, proposal, context))
        return *value;
    if (alignment.guide == HorizontalAlignment::Guide::custom)
        return alignment.id->defaultValue(size);
    return size.width * horizontalFraction(alignment, direction);
}

} // namespace platform
