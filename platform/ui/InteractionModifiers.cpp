// Gestures and hit-testing modifiers: each adds a node that carries an Interaction for the host.
#include "platform/ui/Elements.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

class InteractionElement : public WrapperElement {
public:
    InteractionElement(ElementPtr child, std::shared_ptr<const Interaction> interaction,
                       std::shared_ptr<const Shape> shape, std::string kind)
        : WrapperElement(std::move(child)), interaction_(std::move(interaction)), shape_(std::move(shape)),
          kind_(std::move(kind)) {}
    std::string kind() const override { return kind_; }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        if (!shape_) {
            node.interaction = interaction_;
            return;
        }
        auto placed = std::make_shared<Interaction>(*interaction_);
        placed->contentShape = std::make_shared<Path>(shape_->path(frame));
        node.interaction = std::move(placed);
    }

private:
    std::shared_ptr<const Interaction> interaction_;
    std::shared_ptr<const Shape> shape_;
    std::string kind_;
};

class InteractionNode : public ViewNode {
public:
    InteractionNode(View child, Interaction interaction, std::shared_ptr<const Shape> shape, std::string kind)
        : child_(std::move(child)), interaction_(std::make_shared<const Interaction>(std::move(interaction))),
          shape_(std::move(shape)), kind_(std::move(kind)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues inside = environment;
        if (interaction_->disabled)
            inside.isEnabled = false;
        ElementList elements = child_.resolve(inside, context);
        if (elements.empty())
            elements.push_back(std::make_shared<EmptyElement>());
        ElementList wrapped;
        for (auto& element : elements)
            wrapped.push_back(std::make_shared<InteractionElement>(element, interaction_, shape_, kind_));
        return wrapped;
    }

private:
    View child_;
    std::shared_ptr<const Interaction> interaction_;
    std::shared_ptr<const Shape> shape_;
    std::string kind_;
};

} // namespace

View View::interaction(Interaction interaction, std::string kind) const {
    return View(std::make_shared<InteractionNode>(*this, std::move(interaction), nullptr, std::move(kind)));
}

View View::onTapGesture(std::function<void()> action) const {
    return interaction({.taps = {std::move(action)}}, "TapGesture");
}

View View::onTapGesture(int count, std::function<void()> action) const {
    if (count <= 1)
        return onTapGesture(std::move(action));
    return interaction({.doubleTap = std::move(action)}, "TapGesture");
}

View View::onLongPressGesture(std::function<void()> action, double minimumDuration) const {
    return interaction({.longPressDuration = minimumDuration, .longPress = std::move(action)},
                       "LongPressGesture");
}

View View::gesture(DragGesture drag) const {
    return interaction({.drag = std::move(drag)}, "DragGesture");
}

View View::contextMenuAction(std::function<void()> show) const {
    return interaction({.contextMenu = std::move(show)}, "ContextMenu");
}

View View::allowsHitTesting(bool enabled) const {
    if (enabled)
        return *this;
    return interaction({.allowsHitTesting = false}, "AllowsHitTesting");
}

View View::contentShape(std::shared_ptr<const Shape> shape) const {
    return View(std::make_shared<InteractionNode>(*this, Interaction{}, std::move(shape), "ContentShape"));
}

View View::disabled(bool disabled) const {
    if (!disabled)
        return *this;
    return interaction({.disabled = true}, "Disabled");
}

} // namespace platform
