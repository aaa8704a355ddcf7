#include "WidgetPresentation.h"

#include "WidgetEnvironment.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Elements.h"

#include <type_traits>
#include <variant>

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

// The widget's own background on a tinted home screen: a dark shade of the tint.
RGBA tintedBackground(const RGBA& tint) {
    return {tint.red * 0.18, tint.green * 0.18, tint.blue * 0.2, 1};
}

// The lock screen behind vibrant content: dark, as a blurred wallpaper.
Paint lockScreenBackdrop() {
    return Paint::resolve(
        LinearGradient({Color(0.20, 0.22, 0.34), Color(0.07, 0.08, 0.14)}, UnitPoint::top, UnitPoint::bottom),
        ColorScheme::dark);
}

const char* const backdropKind = "LockScreenBackdrop";
const char* const containerBackgroundKind = "ContainerBackground";

ElementPtr fill(Paint paint) {
    return std::make_shared<ShapeElement>("Color", Rectangle().shared(), std::move(paint));
}

// In the accented and vibrant modes the system draws its own background instead of the content's.
ElementPtr containerBackground(const WidgetPresentation& presentation, const EnvironmentValues& environment,
                               const PreferenceValues& preferences, ResolveContext& context) {
    ElementList elements;
    const char* kind = containerBackgroundKind;
    switch (presentation.renderingMode) {
    case WidgetRenderingMode::fullColor:
        if (!presentation.showsBackground())
            return nullptr;
        if (const auto* given = preferences[containerBackgroundPreference])
            elements = given->content.resolve(given->environment, context);
        if (elements.empty())
            elements.push_back(
                fill(Paint::solid(platformWidgetBackground().resolved(environment.colorScheme))));
        break;
    case WidgetRenderingMode::accented:
        if (!presentation.showsBackground())
            return nullptr;
        elements.push_back(fill(Paint::solid(tintedBackground(presentation.tint))));
        break;
    case WidgetRenderingMode::vibrant:
        // The lock screen shows through, with or without a container background.
        elements.push_back(fill(lockScreenBackdrop()));
        kind = backdropKind;
        break;
    }
    return std::make_shared<ZStackElement>(Alignment::center, environment.layoutDirection,
                                           std::move(elements), kind);
}

double luminance(const RGBA& color) {
    return 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
}

// How a mode turns a colour the content asked for into the one drawn.
std::function<RGBA(const RGBA&)> recolouring(const WidgetPresentation& presentation) {
    if (presentation.renderingMode == WidgetRenderingMode::accented) {
        RGBA tint = presentation.tint;
        return [tint](const RGBA& color) {
            return RGBA{tint.red, tint.green, tint.blue, tint.alpha * color.alpha};
        };
    }
    return [](const RGBA& color) { return RGBA{1, 1, 1, color.alpha * luminance(color)}; };
}

Paint recoloured(Paint paint, const std::function<RGBA(const RGBA&)>& map) {
    paint.color = map(paint.color);
    for (auto& stop : paint.stops)
        stop.color = map(stop.color);
    return paint;
}

DrawContent recoloured(DrawContent content, bool accented, const std::function<RGBA(const RGBA&)>& map) {
    std::visit(
        [&](auto& drawn) {
            using T = std::decay_t<decltype(drawn)>;
            if constexpr (std::is_same_v<T, FillShape> || std::is_same_v<T, StrokeShape>) {
                drawn.paint = recoloured(drawn.paint, map);
            } else if constexpr (std::is_same_v<T, DrawText>) {
                for (auto& run : drawn.request.runs) {
                    run.color = map(run.color);
                    if (run.symbol)
                        for (auto& color : run.symbol->colors)
                            color = map(color);
                }
            } else if constexpr (std::is_same_v<T, DrawSymbol>) {
                drawn.primary = map(drawn.primary);
                drawn.secondary = map(drawn.secondary);
            } else if constexpr (std::is_same_v<T, DrawImage>) {
                // Marked images stay grey in the accented mode and the others take the tint there;
                // vibrant pictures lose their colour.
                if (!accented)
                    drawn.desaturated = true;
                else if (!drawn.desaturated)
                    drawn.tint = map(drawn.tint.value_or(RGBA{1, 1, 1, 1}));
            } else if constexpr (std::is_same_v<T, DrawProgress>) {
                drawn.color = map(drawn.color);
            }
        },
        content.value);
    return content;
}

// Recolours what the content draws; the backgrounds the presentation drew stay as they are.
void recolour(LayoutTree& tree, const WidgetPresentation& presentation) {
    auto map = recolouring(presentation);
    bool accented = presentation.renderingMode == WidgetRenderingMode::accented;
    std::vector<bool> background(tree.nodes.size(), false);
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        auto& node = tree.nodes[i];
        background[i] = node.kind == backdropKind || node.kind == containerBackgroundKind ||
                        (node.parent >= 0 && background[static_cast<std::size_t>(node.parent)]);
        if (background[i] || !node.content)
            continue;
        node.content = std::make_shared<DrawContent>(recoloured(*node.content, accented, map));
    }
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
        // The lock screen is always dark.
        if (presentation.renderingMode == WidgetRenderingMode::vibrant)
            environment.colorScheme = ColorScheme::dark;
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
    if (renderingMode != WidgetRenderingMode::fullColor)
        options.presentation.finish = [presentation](LayoutTree& tree) { recolour(tree, presentation); };
    return options;
}

RenderOptions widgetRenderOptions(WidgetFamily family, ColorScheme scheme, double scale) {
    return WidgetPresentation::forFamily(family).renderOptions(scheme, scale);
}

} // namespace platform
