// Modifiers of layout traits, alignment guides, the safe area and text settings.
#include "platform/ui/Elements.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

using Wrap = std::function<ElementPtr(ElementPtr, const EnvironmentValues&)>;

// Wraps or marks each element of its content.
class LayoutModifierNode : public ViewNode {
public:
    LayoutModifierNode(View child, Wrap wrap) : child_(std::move(child)), wrap_(std::move(wrap)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList elements = child_.resolve(environment, context);
        for (auto& element : elements)
            element = wrap_(std::move(element), environment);
        return elements;
    }

private:
    View child_;
    Wrap wrap_;
};

View modified(const View& view, Wrap wrap) {
    return View(std::make_shared<LayoutModifierNode>(view, std::move(wrap)));
}

using ComputeGuide = std::function<CGFloat(const ViewDimensions&)>;

// `alignmentGuide`: one guide computed from the child's dimensions, the others the child's own.
class AlignmentGuideElement : public WrapperElement {
public:
    AlignmentGuideElement(ElementPtr child, std::optional<VerticalAlignment> vertical,
                          std::optional<HorizontalAlignment> horizontal, ComputeGuide compute,
                          LayoutDirection direction)
        : WrapperElement(std::move(child)), vertical_(vertical), horizontal_(horizontal),
          compute_(std::move(compute)), direction_(direction) {
        answersGuides = true;
    }
    std::string kind() const override { return "AlignmentGuide"; }

    std::optional<CGFloat> explicitGuide(VerticalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override {
        if (vertical_ == alignment)
            return compute_(dimensions(size, proposal, context));
        return WrapperElement::explicitGuide(alignment, size, proposal, context);
    }
    std::optional<CGFloat> explicitGuide(HorizontalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override {
        if (horizontal_ == alignment)
            return compute_(dimensions(size, proposal, context));
        return WrapperElement::explicitGuide(alignment, size, proposal, context);
    }

private:
    ViewDimensions dimensions(CGSize size, const ProposedViewSize& proposal, LayoutContext& context) const {
        const Element& child = *child_;
        LayoutDirection direction = direction_;
        return {size.width, size.height,
                [&child, size, proposal, &context](VerticalAlignment guide) {
                    return guideValue(child, guide, size, proposal, context);
                },
                [&child, direction, size, proposal, &context](HorizontalAlignment guide) {
                    return guideValue(child, guide, direction, size, proposal, context);
                }};
    }

    std::optional<VerticalAlignment> vertical_;
    std::optional<HorizontalAlignment> horizontal_;
    ComputeGuide compute_;
    LayoutDirection direction_;
};

} // namespace

View View::ignoresSafeArea(Edge::Set edges) const {
    return modified(*this, [edges](ElementPtr element, const EnvironmentValues& environment) -> ElementPtr {
        Edge::Set physical = edges;
        if (environment.layoutDirection == LayoutDirection::rightToLeft)
            physical = Edge::Set((edges.bits & ~(unsigned(Edge::leading) | unsigned(Edge::trailing))) |
                                 (edges.contains(Edge::leading) ? unsigned(Edge::trailing) : 0u) |
                                 (edges.contains(Edge::trailing) ? unsigned(Edge::leading) : 0u));
        return std::make_shared<IgnoresSafeAreaElement>(std::move(element), physical);
    });
}

View View::zIndex(double value) const {
    return modified(*this, [value](ElementPtr element, const EnvironmentValues&) {
        element->zIndex = value;
        return element;
    });
}

View View::alignmentGuide(VerticalAlignment guide,
                          std::function<CGFloat(const ViewDimensions&)> computeValue) const {
    return modified(*this, [=](ElementPtr element, const EnvironmentValues& environment) -> ElementPtr {
        return std::make_shared<AlignmentGuideElement>(std::move(element), guide, std::nullopt, computeValue,
                                                       environment.layoutDirection);
    });
}

View View::alignmentGuide(HorizontalAlignment guide,
                          std::function<CGFloat(const ViewDimensions&)> computeValue) const {
    return modified(*this, [=](ElementPtr element, const EnvironmentValues& environment) -> ElementPtr {
        return std::make_shared<AlignmentGuideElement>(std::move(element), std::nullopt, guide, computeValue,
                                                       environment.layoutDirection);
    });
}

View View::truncationMode(TruncationMode mode) const {
    return transformEnvironment(
        [mode](EnvironmentValues& environment) { environment.truncationMode = mode; });
}

View View::textCase(std::optional<TextCase> textCase) const {
    return transformEnvironment(
        [textCase](EnvironmentValues& environment) { environment.textCase = textCase; });
}

View View::monospacedDigit(bool active) const {
    return transformEnvironment(
        [active](EnvironmentValues& environment) { environment.monospacedDigit = active; });
}

} // namespace platform
