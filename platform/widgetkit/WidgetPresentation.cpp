#include "WidgetPresentation.h"

#include "WidgetEnvironment.h"
#include "platform/ui/Elements.h"

namespace platform {

namespace {

// The platform's own widget background, drawn when the content gives no container background.
UIColor platformWidgetBackground() {
    return UIColor::dynamic({1, 1, 1, 1}, {28 / 255.0, 28 / 255.0, 30 / 255.0, 1});
}

// The home screen's frame of a widget: its container background over the whole widget, the
// content inside the margins, everything clipped to the rounded corners.
class WidgetElement : public Element {
public:
    WidgetElement(ElementPtr content, ElementPtr background, CGFloat margin, CGFloat radius)
        : content_(std::move(content)), background_(std::move(background)), margin_(margin), radius_(radius) {
    }

    std::string kind() const override { return "Widget"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return proposal.replacingUnspecifiedDimensions();
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        if (radius_ <= 0)
            return;
        LayerEffects effects;
        Path clip;
        clip.addRoundedRect(frame, {radius_, radius_}, RoundedCornerStyle::continuous);
        effects.clip = clip;
        node.effects = std::make_shared<LayerEffects>(effects);
        node.attributes["cornerRadius"] = formatNumber(radius_);
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        if (background_) {
            placer.context().size(*background_, frame.size);
            placer.place(*background_, frame, frame.size);
        }
        CGRect inner = frame.insetBy(margin_, margin_);
        CGSize size = placer.context().size(*content_, inner.size);
        placer.place(*content_,
                     {alignedOrigin(inner, size, Alignment::center, LayoutDirection::leftToRight), size},
                     inner.size);
    }

private:
    ElementPtr content_, background_;
    CGFloat margin_, radius_;
};

// In the accented and vibrant modes the system draws its own backdrop instead of the content's.
ElementPtr containerBackground(const WidgetPresentation& presentation, const EnvironmentValues& environment,
                               const PreferenceValues& preferences, ResolveContext& context) {
    if (!presentation.showsBackground())
        return nullptr;
    ElementList elements;
    const auto* given = preferences[containerBackgroundPreference];
    if (given && presentation.renderingMode == WidgetRenderingMode::fullColor)
        elements = given->content.resolve(given->environment, context);
    if (elements.empty())
        elements.push_back(std::make_shared<ShapeElement>(
            "Color", Rectangle().shared(),
            Paint::solid(platformWidgetBackground().resolved(environment.colorScheme))));
    return std::make_shared<ZStackElement>(Alignment::center, environment.layoutDirection,
                                           std::move(elements), "ContainerBackground");
}

} // namespace

WidgetPresentation WidgetPresentation::forFamily(WidgetFamily family) {
    WidgetPresentation presentation{.family = family};
    if (isAccessory(family))
        presentation.renderingMode = WidgetRenderingMode::vibrant;
    return presentation;
}

CGSize WidgetPresentation::size(WidgetFamily family, bool compact) {
    switch (family) {
    case WidgetFamily::systemSmall:
        return compact ? CGSize{158, 158} : CGSize{170, 170};
    case WidgetFamily::systemMedium:
        return compact ? CGSize{338, 158} : CGSize{364, 170};
    case WidgetFamily::systemLarge:
    case WidgetFamily::systemExtraLarge:
        return compact ? CGSize{338, 354} : CGSize{364, 382};
    case WidgetFamily::accessoryRectangular:
        return {172, 76};
    case WidgetFamily::accessoryCircular:
        return {76, 76};
    case WidgetFamily::accessoryInline:
        return {257, 26};
    }
    return {170, 170};
}

bool WidgetPresentation::isAccessory(WidgetFamily family) {
    return family == WidgetFamily::accessoryCircular || family == WidgetFamily::accessoryRectangular ||
           family == WidgetFamily::accessoryInline;
}

bool WidgetPresentation::showsBackground() const {
    return showsContainerBackground.value_or(!isAccessory(family));
}
CGFloat WidgetPresentation::margin() const {
    return contentMargin.value_or(isAccessory(family) ? 0 : 16);
}
CGFloat WidgetPresentation::radius() const {
    return cornerRadius.value_or(isAccessory(family) ? 0 : 22);
}

RenderOptions WidgetPresentation::renderOptions(ColorScheme scheme, double scale) const {
    RenderOptions options;
    options.size = size();
    options.colorScheme = scheme;
    options.scale = scale;
    options.label = description(family);
    WidgetPresentation presentation = *this;
    options.presentation.environment = [presentation](EnvironmentValues& environment) {
        environment.set(widgetFamily, presentation.family);
        environment.set(widgetRenderingMode, presentation.renderingMode);
        environment.set(showsWidgetContainerBackground, presentation.showsBackground());
    };
    options.presentation.frame = [presentation](ElementPtr content, const EnvironmentValues& environment,
                                                ResolveContext& context) -> ElementPtr {
        PreferenceValues preferences = context.preferences;
        ElementPtr background = containerBackground(presentation, environment, preferences, context);
        return std::make_shared<WidgetElement>(std::move(content), std::move(background),
                                               presentation.margin(), presentation.radius());
    };
    return options;
}

RenderOptions widgetRenderOptions(WidgetFamily family, ColorScheme scheme, double scale) {
    return WidgetPresentation::forFamily(family).renderOptions(scheme, scale);
}

} // namespace platform
