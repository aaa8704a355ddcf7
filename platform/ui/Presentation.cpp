#include "platform/ui/Presentation.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Stacks.h"

namespace platform {

namespace {

// The layers registered in one resolve, outermost presenter first; held as one preference so that
// every presenter of the tree adds to the same list.
struct PresentedLayers {
    std::vector<PresentedLayer> layers;
};
const PreferenceKey<std::shared_ptr<PresentedLayers>> presentedLayersKey;

class AnchorElement : public WrapperElement {
public:
    AnchorElement(ElementPtr child, AnchorFrame anchor, std::string kind)
        : WrapperElement(std::move(child)), anchor_(std::move(anchor)), kind_(std::move(kind)) {}
    std::string kind() const override { return kind_; }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode&, LayoutContext&) const override {
        *anchor_ = frame;
    }

private:
    AnchorFrame anchor_;
    std::string kind_;
};

ElementPtr blurred(ElementList beneath, CGFloat radius) {
    auto all = std::make_shared<ZStackElement>(Alignment::center, LayoutDirection::leftToRight,
                                               std::move(beneath), "Presentations");
    return std::make_shared<EffectElement>(
        all, "BlurBehind",
        [radius](const CGRect&) {
            LayerEffects effects;
            effects.blurRadius = radius;
            return effects;
        },
        std::map<std::string, std::string>{{"radius", formatNumber(radius)}});
}

} // namespace

void presentLayer(ResolveContext& context, PresentedLayer layer) {
    const auto* existing = context.preferences[presentedLayersKey];
    if (!existing) {
        context.preferences.offer(presentedLayersKey, std::make_shared<PresentedLayers>());
        existing = context.preferences[presentedLayersKey];
    }
    (*existing)->layers.push_back(std::move(layer));
}

void mergePresentedLayers(PreferenceValues& outer, const PreferenceValues& inner) {
    const auto* innerLayers = inner[presentedLayersKey];
    if (!innerLayers)
        return;
    const auto* outerLayers = outer[presentedLayersKey];
    if (!outerLayers) {
        outer.offer(presentedLayersKey, *innerLayers);
        return;
    }
    if (*outerLayers != *innerLayers)
        for (const auto& layer : (*innerLayers)->layers)
            (*outerLayers)->layers.push_back(layer);
}

std::vector<std::string> presentedLayerIdentities(const ResolveContext& context) {
    std::vector<std::string> identities;
    if (const auto* registered = context.preferences[presentedLayersKey])
        for (const auto& layer : (*registered)->layers)
            identities.push_back(layer.identity);
    return identities;
}

ElementPtr layerPresentations(ElementPtr root, CGSize screen, ResolveContext& context) {
    const auto* registered = context.preferences[presentedLayersKey];
    if (!registered || (*registered)->layers.empty())
        return root;
    std::shared_ptr<PresentedLayers> list = *registered;
    ElementList children{std::move(root)};
    // A layer may present further layers (an alert from a sheet): they join the end of the list.
    for (std::size_t index = 0; index < list->layers.size(); ++index) {
        PresentedLayer layer = list->layers[index];
        auto scope = context.explicitChild(layer.identity);
        if (layer.blursBehind > 0)
            children = {blurred(std::move(children), layer.blursBehind)};
        View view = layer.make(screen);
        for (auto& element : view.resolve(layer.environment, context))
            children.push_back(std::move(element));
    }
    return std::make_shared<ZStackElement>(Alignment::center, LayoutDirection::leftToRight,
                                           std::move(children), "Presentations");
}

ElementList anchored(ElementList elements, const AnchorFrame& anchor, const std::string& kind) {
    if (elements.empty())
        elements.push_back(std::make_shared<EmptyElement>());
    ElementPtr one = elements.size() == 1 ? elements.front() : combine(std::move(elements));
    return {std::make_shared<AnchorElement>(std::move(one), anchor, kind)};
}

namespace {

class PresenterNode : public ViewNode {
public:
    PresenterNode(View content, std::string kind, Presenter present)
        : content_(std::move(content)), kind_(std::move(kind)), present_(std::move(present)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        auto anchor = std::make_shared<std::optional<CGRect>>();
        present_(environment, context, anchor);
        return anchored(content_.resolve(environment, context), anchor, kind_);
    }
    std::string_view identityKind() const override { return kind_; }

private:
    View content_;
    std::string kind_;
    Presenter present_;
};

} // namespace

View presenting(View content, std::string kind, Presenter present) {
    return View(std::make_shared<PresenterNode>(std::move(content), std::move(kind), std::move(present)));
}

View dimmingView(double opacity, std::function<void()> tapped) {
    View dim = opacity > 0 ? View(Color::black().opacity(opacity)) : View(Color::clear());
    return dim.contentShape(Rectangle())
        .onTapGesture([tapped = std::move(tapped)] {
            if (tapped)
                tapped();
        })
        .accessibilityIdentifier("presentation.dimming");
}

View closingOnEscape(View layer, std::function<void()> close) {
    if (!close)
        // Still the front-most handler, so that Escape does not reach a layer behind this one.
        close = [] {};
    return layer.interaction({.escape = std::move(close)}, "PresentationLayer");
}

UIColor presentationPanelColor() {
    return UIColor::tertiarySystemBackground();
}

View panelSeparator() {
    return View(UIColor::separator()).frame({.height = Metrics::separatorThickness, .maxWidth = infinity});
}

Color dialogButtonColor(ButtonRole role) {
    if (role == ButtonRole::destructive)
        return Color::red();
    return accentColor();
}

std::function<void()> closing(Binding<bool> isPresented) {
    return [isPresented] { isPresented.set(false); };
}

} // namespace platform
