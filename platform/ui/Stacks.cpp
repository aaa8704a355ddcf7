#include "platform/ui/Stacks.h"

#include "platform/ui/Elements.h"

namespace platform {

namespace {

ElementList resolveAll(const std::vector<View>& children, const EnvironmentValues& environment,
                       ResolveContext& context) {
    ElementList elements;
    for (const auto& child : children)
        for (auto& element : child.resolve(environment, context))
            elements.push_back(std::move(element));
    return elements;
}

class StackNode : public ViewNode {
public:
    StackNode(Axis axis, HorizontalAlignment horizontal, VerticalAlignment vertical,
              std::optional<CGFloat> spacing, std::vector<View> children)
        : axis_(axis), horizontal_(horizontal), vertical_(vertical), spacing_(spacing),
          children_(std::move(children)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues inner = environment;
        inner.stackAxis = axis_;
        auto stack =
            std::make_shared<StackElement>(axis_, horizontal_, vertical_, environment.layoutDirection,
                                           spacing_, resolveAll(children_, inner, context));
        stack->mirrored =
            axis_ == Axis::horizontal && environment.layoutDirection == LayoutDirection::rightToLeft;
        return {stack};
    }

private:
    Axis axis_;
    HorizontalAlignment horizontal_;
    VerticalAlignment vertical_;
    std::optional<CGFloat> spacing_;
    std::vector<View> children_;
};

class ZStackNode : public ViewNode {
public:
    ZStackNode(Alignment alignment, std::vector<View> children)
        : alignment_(alignment), children_(std::move(children)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues inner = environment;
        inner.stackAxis.reset();
        return {std::make_shared<ZStackElement>(alignment_, environment.layoutDirection,
                                                resolveAll(children_, inner, context))};
    }

private:
    Alignment alignment_;
    std::vector<View> children_;
};

class GroupNode : public ViewNode {
public:
    explicit GroupNode(std::vector<View> children) : children_(std::move(children)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return resolveAll(children_, environment, context);
    }

private:
    std::vector<View> children_;
};

class SpacerNode : public ViewNode {
public:
    explicit SpacerNode(std::optional<CGFloat> minLength) : minLength_(minLength) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        return {
            std::make_shared<SpacerElement>(environment.stackAxis, minLength_.value_or(defaultStackSpacing))};
    }

private:
    std::optional<CGFloat> minLength_;
};

class DividerNode : public ViewNode {
public:
    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        return {std::make_shared<DividerElement>(environment.stackAxis,
                                                 UIColor::separator().resolved(environment.colorScheme))};
    }
};

} // namespace

VStack::VStack(HorizontalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children)
    : View(std::make_shared<StackNode>(Axis::vertical, alignment, VerticalAlignment::center, spacing,
                                       std::move(children))) {}

HStack::HStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children)
    : View(std::make_shared<StackNode>(Axis::horizontal, HorizontalAlignment::center, alignment, spacing,
                                       std::move(children))) {}

ZStack::ZStack(Alignment alignment, std::vector<View> children)
    : View(std::make_shared<ZStackNode>(alignment, std::move(children))) {}

Group::Group(std::vector<View> children) : View(std::make_shared<GroupNode>(std::move(children))) {}

Spacer::Spacer(std::optional<CGFloat> minLength) : View(std::make_shared<SpacerNode>(minLength)) {}

Divider::Divider() : View(std::make_shared<DividerNode>()) {}

} // namespace platform
