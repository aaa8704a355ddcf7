#include "platform/ui/View.h"

#include "platform/ui/Elements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace platform {

namespace {

using Wrap = std::function<ElementPtr(ElementPtr, const EnvironmentValues&, ResolveContext&)>;

// A modifier that wraps each element of its content. Layout modifiers also wrap empty content, so
// that `EmptyView().frame(width: 10, height: 10)` still takes its space.
class WrapNode : public ViewNode {
public:
    WrapNode(View child, Wrap wrap, bool wrapsEmpty)
        : child_(std::move(child)), wrap_(std::move(wrap)), wrapsEmpty_(wrapsEmpty) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList elements = child_.resolve(environment, context);
        if (elements.empty() && wrapsEmpty_)
            elements.push_back(std::make_shared<EmptyElement>());
        for (auto& element : elements)
            element = wrap_(std::move(element), environment, context);
        return elements;
    }

private:
    View child_;
    Wrap wrap_;
    bool wrapsEmpty_;
};

class EnvironmentNode : public ViewNode {
public:
    EnvironmentNode(View child, std::function<void(EnvironmentValues&)> transform)
        : child_(std::move(child)), transform_(std::move(transform)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues changed = environment;
        transform_(changed);
        return child_.resolve(changed, context);
    }

private:
    View child_;
    std::function<void(EnvironmentValues&)> transform_;
};

class ShapeNode : public ViewNode {
public:
    ShapeNode(std::string kind, std::shared_ptr<const Shape> shape, ShapeStyle style,
              std::optional<StrokeStyle> stroke)
        : kind_(std::move(kind)), shape_(std::move(shape)), style_(std::move(style)), stroke_(stroke) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        return {std::make_shared<ShapeElement>(kind_, shape_, environment.resolve(style_), stroke_)};
    }

private:
    std::string kind_;
    std::shared_ptr<const Shape> shape_;
    ShapeStyle style_;
    std::optional<StrokeStyle> stroke_;
};

class PreferenceNode : public ViewNode {
public:
    PreferenceNode(View child, std::function<void(const EnvironmentValues&, PreferenceValues&)> offer)
        : child_(std::move(child)), offer_(std::move(offer)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        // Offered before the content is resolved, so that the outermost offer wins.
        offer_(environment, context.preferences);
        return child_.resolve(environment, context);
    }

private:
    View child_;
    std::function<void(const EnvironmentValues&, PreferenceValues&)> offer_;
};

class ResolvedNode : public ViewNode {
public:
    explicit ResolvedNode(ElementList elements) : elements_(std::move(elements)) {}
    ElementList resolve(const EnvironmentValues&, ResolveContext&) const override { return elements_; }

private:
    ElementList elements_;
};

View wrapped(const View& child, Wrap wrap, bool wrapsEmpty = false) {
    return View(std::make_shared<WrapNode>(child, std::move(wrap), wrapsEmpty));
}

View effect(const View& child, std::string kind,
            std::function<LayerEffects(const CGRect&, const EnvironmentValues&)> make,
            std::map<std::string, std::string> attributes, double opacity = 1) {
    return wrapped(
        child, [=](ElementPtr element, const EnvironmentValues& environment, ResolveContext&) -> ElementPtr {
            auto effects = [make, environment](const CGRect& frame) { return make(frame, environment); };
            return std::make_shared<EffectElement>(std::move(element), kind, effects, attributes, opacity);
        });
}

// Scale or rotation about an anchor of the frame, as an affine matrix (a, b, c, d, tx, ty).
std::array<double, 6> aboutAnchor(const CGRect& frame, UnitPoint anchor, double a, double b, double c,
                                  double d) {
    CGPoint p = anchor.in(frame);
    return {a, b, c, d, p.x - a * p.x - c * p.y, p.y - b * p.x - d * p.y};
}

const char* blendModeName(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal:
        return "normal";
    case BlendMode::multiply:
        return "multiply";
    case BlendMode::screen:
        return "screen";
    case BlendMode::overlay:
        return "overlay";
    case BlendMode::sourceAtop:
        return "sourceAtop";
    case BlendMode::destinationOver:
        return "destinationOver";
    case BlendMode::destinationOut:
        return "destinationOut";
    case BlendMode::plusLighter:
        return "plusLighter";
    }
    return "normal";
}

} // namespace

Color defaultShadowColor() {
    return Color(0, 0, 0, 0.33);
}

View::View() = default;

View::View(const Color& color)
    : node_(std::make_shared<ShapeNode>("Color", Rectangle().shared(), ShapeStyle(color), std::nullopt)) {}
View::View(const UIColor& color) : View(Color(color)) {}
View::View(const LinearGradient& gradient)
    : node_(std::make_shared<ShapeNode>("LinearGradient", Rectangle().shared(), ShapeStyle(gradient),
                                        std::nullopt)) {}

View makeShapeView(std::shared_ptr<const Shape> shape, ShapeStyle style) {
    return View(std::make_shared<ShapeNode>("Shape", std::move(shape), std::move(style), std::nullopt));
}

View makeStrokedShapeView(std::shared_ptr<const Shape> shape, ShapeStyle style, StrokeStyle stroke) {
    return View(std::make_shared<ShapeNode>("Shape", std::move(shape), std::move(style), stroke));
}

std::string_view ViewNode::identityKind() const {
    // The type's name is stable for a build and tells node kinds (and body view types) apart.
    return typeid(*this).name();
}

ElementList View::resolve(const EnvironmentValues& environment, ResolveContext& context) const {
    if (!node_)
        return {};
    const std::string* explicitIdentity = node_->explicitIdentity();
    auto scope =
        explicitIdentity ? context.explicitChild(*explicitIdentity) : context.child(node_->identityKind());
    ElementList elements = node_->resolve(environment, context);
    for (auto& element : elements)
        if (element && element->identity.empty())
            element->identity = context.identity();
    return elements;
}

View View::padding(CGFloat length) const {
    return padding(EdgeInsets{length, length, length, length});
}

View View::padding(Edge::Set edges, std::optional<CGFloat> length) const {
    CGFloat value = length.value_or(16);
    return padding(
        EdgeInsets{edges.contains(Edge::top) ? value : 0, edges.contains(Edge::leading) ? value : 0,
                   edges.contains(Edge::bottom) ? value : 0, edges.contains(Edge::trailing) ? value : 0});
}

View View::padding(EdgeInsets insets) const {
    return wrapped(
        *this,
        [insets](ElementPtr element, const EnvironmentValues& environment, ResolveContext&) -> ElementPtr {
            EdgeInsets physical = insets;
            if (environment.layoutDirection == LayoutDirection::rightToLeft)
                std::swap(physical.leading, physical.trailing);
            return std::make_shared<PaddingElement>(std::move(element), physical);
        },
        true);
}

View View::frame(std::optional<CGFloat> width, std::optional<CGFloat> height, Alignment alignment) const {
    FrameParameters parameters;
    parameters.width = width;
    parameters.height = height;
    parameters.alignment = alignment;
    return frame(parameters);
}

View View::frame(const FrameParameters& parameters) const {
    return wrapped(
        *this,
        [parameters](ElementPtr element, const EnvironmentValues& environment,
                     ResolveContext&) -> ElementPtr {
            return std::make_shared<FrameElement>(std::move(element), parameters,
                                                  environment.layoutDirection);
        },
        true);
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return wrapped(*this, [=](ElementPtr element, const EnvironmentValues&, ResolveContext&) -> ElementPtr {
        return std::make_shared<FixedSizeElement>(std::move(element), horizontal, vertical);
    });
}

View View::aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const {
    return wrapped(*this, [=](ElementPtr element, const EnvironmentValues&, ResolveContext&) -> ElementPtr {
        return std::make_shared<AspectRatioElement>(std::move(element), ratio, mode);
    });
}

View View::aspectRatio(CGSize ratio, ContentMode mode) const {
    return aspectRatio(ratio.height > 0 ? std::optional<CGFloat>(ratio.width / ratio.height) : std::nullopt,
                       mode);
}

View View::layoutPriority(double priority) const {
    return wrapped(*this, [priority](ElementPtr element, const EnvironmentValues&, ResolveContext&) {
        element->layoutPriority = priority;
        return element;
    });
}

// A background (behind) or overlay (in front): the content is laid out in the view's frame.
static View layered(const View& view, View content, Alignment alignment, bool inFront) {
    return wrapped(
        view,
        [content, alignment, inFront](ElementPtr element, const EnvironmentValues& environment,
                                      ResolveContext& context) -> ElementPtr {
            EnvironmentValues inner = environment;
            inner.stackAxis.reset();
            auto secondary = combine(content.resolve(inner, context), alignment, environment.layoutDirection);
            return std::make_shared<LayeredElement>(std::move(element), std::move(secondary), alignment,
                                                    environment.layoutDirection, inFront);
        });
}

View View::background(View content, Alignment alignment) const {
    return layered(*this, std::move(content), alignment, false);
}

View View::overlay(View content, Alignment alignment) const {
    return layered(*this, std::move(content), alignment, true);
}

View View::opacity(double value) const {
    double clamped = std::clamp(value, 0.0, 1.0);
    return effect(
        *this, "Opacity",
        [clamped](const CGRect&, const EnvironmentValues&) {
            LayerEffects effects;
            effects.opacity = clamped;
            return effects;
        },
        {{"opacity", formatNumber(clamped)}}, clamped);
}

View View::clipShape(std::shared_ptr<const Shape> shape) const {
    return effect(*this, "ClipShape",
                  [shape](const CGRect& frame, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.clip = shape->path(frame);
                      return effects;
                  },
                  {{"clipShape", shape->name()}});
}

View View::clipped() const {
    return effect(*this, "Clipped",
                  [](const CGRect& frame, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.clip = Path(frame);
                      return effects;
                  },
                  {{"clipShape", "Rectangle"}});
}

View View::cornerRadius(CGFloat radius) const {
    return clipShape(RoundedRectangle(radius));
}

View View::shadow(const Shadow& shadow) const {
    return effect(*this, "Shadow",
                  [shadow](const CGRect&, const EnvironmentValues& environment) {
                      LayerEffects effects;
                      effects.shadow =
                          ShadowEffect{environment.resolve(shadow.color), shadow.radius, shadow.x, shadow.y};
                      return effects;
                  },
                  {{"radius", formatNumber(shadow.radius)},
                   {"x", formatNumber(shadow.x)},
                   {"y", formatNumber(shadow.y)}});
}

View View::blur(CGFloat radius, bool opaque) const {
    return effect(*this, "Blur",
                  [radius](const CGRect&, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.blurRadius = radius;
                      return effects;
                  },
                  {{"radius", formatNumber(radius)}, {"opaque", opaque ? "true" : "false"}});
}

View View::scaleEffect(CGFloat scale, UnitPoint anchor) const {
    return scaleEffect(CGSize{scale, scale}, anchor);
}

View View::scaleEffect(CGSize scale, UnitPoint anchor) const {
    return effect(*this, "ScaleEffect",
                  [scale, anchor](const CGRect& frame, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.transform = aboutAnchor(frame, anchor, scale.width, 0, 0, scale.height);
                      return effects;
                  },
                  {{"scale", formatNumber(scale.width) +
                                 (scale.width == scale.height ? "" : " " + formatNumber(scale.height))}});
}

View View::offset(CGFloat x, CGFloat y) const {
    return wrapped(*this, [=](ElementPtr element, const EnvironmentValues&, ResolveContext&) -> ElementPtr {
        return std::make_shared<OffsetElement>(std::move(element), CGSize{x, y});
    });
}

View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    return effect(*this, "RotationEffect",
                  [angle, anchor](const CGRect& frame, const EnvironmentValues&) {
                      double c = std::cos(angle.radians), s = std::sin(angle.radians);
                      LayerEffects effects;
                      effects.transform = aboutAnchor(frame, anchor, c, s, -s, c);
                      return effects;
                  },
                  {{"rotation", formatNumber(angle.degreesValue())}});
}

View View::blendMode(BlendMode mode) const {
    return effect(*this, "BlendMode",
                  [mode](const CGRect&, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.blendMode = mode;
                      return effects;
                  },
                  {{"blendMode", blendModeName(mode)}});
}

View View::compositingGroup() const {
    return effect(*this, "CompositingGroup",
                  [](const CGRect&, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.isolated = true;
                      return effects;
                  },
                  {});
}

View View::drawingGroup() const {
    return effect(*this, "DrawingGroup",
                  [](const CGRect&, const EnvironmentValues&) {
                      LayerEffects effects;
                      effects.isolated = true;
                      return effects;
                  },
                  {});
}

View View::transformEnvironment(std::function<void(EnvironmentValues&)> transform) const {
    return View(std::make_shared<EnvironmentNode>(*this, std::move(transform)));
}

View View::foregroundColor(std::optional<Color> color) const {
    return transformEnvironment([color](EnvironmentValues& environment) {
        environment.foregroundStyles.clear();
        if (color)
            environment.foregroundStyles.push_back(*color);
    });
}

View View::foregroundStyle(ShapeStyle primary) const {
    return transformEnvironment(
        [primary](EnvironmentValues& environment) { environment.foregroundStyles = {primary}; });
}

View View::foregroundStyle(ShapeStyle primary, ShapeStyle secondary) const {
    return transformEnvironment([=](EnvironmentValues& environment) {
        environment.foregroundStyles = {primary, secondary};
    });
}

View View::foregroundStyle(ShapeStyle primary, ShapeStyle secondary, ShapeStyle tertiary) const {
    return transformEnvironment([=](EnvironmentValues& environment) {
        environment.foregroundStyles = {primary, secondary, tertiary};
    });
}

View View::font(std::optional<Font> font) const {
    return transformEnvironment([font](EnvironmentValues& environment) { environment.font = font; });
}

View View::fontWeight(std::optional<Font::Weight> weight) const {
    return transformEnvironment(
        [weight](EnvironmentValues& environment) { environment.fontWeight = weight; });
}

View View::bold(bool active) const {
    return transformEnvironment([active](EnvironmentValues& environment) {
        if (active)
            environment.fontWeight = Font::Weight::bold;
        else
            environment.fontWeight.reset();
    });
}

View View::lineLimit(std::optional<int> limit) const {
    return transformEnvironment([limit](EnvironmentValues& environment) {
        environment.lineLimit = limit && *limit < 1 ? std::optional<int>(1) : limit;
    });
}

View View::minimumScaleFactor(double factor) const {
    double clamped = std::clamp(factor, 0.01, 1.0);
    return transformEnvironment(
        [clamped](EnvironmentValues& environment) { environment.minimumScaleFactor = clamped; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    return transformEnvironment(
        [alignment](EnvironmentValues& environment) { environment.multilineTextAlignment = alignment; });
}

View View::baselineOffset(CGFloat offset) const {
    return transformEnvironment(
        [offset](EnvironmentValues& environment) { environment.baselineOffset = offset; });
}

View View::tracking(CGFloat tracking) const {
    return transformEnvironment(
        [tracking](EnvironmentValues& environment) { environment.tracking = tracking; });
}

View View::symbolRenderingMode(std::optional<SymbolRenderingMode> mode) const {
    return transformEnvironment(
        [mode](EnvironmentValues& environment) { environment.symbolRenderingMode = mode; });
}

View View::buttonStyle(ButtonStyle style) const {
    return transformEnvironment([style](EnvironmentValues& environment) { environment.buttonStyle = style; });
}

View View::redacted(RedactionReasons reasons) const {
    return transformEnvironment(
        [reasons](EnvironmentValues& environment) { environment.redactionReasons = reasons; });
}

View View::unredacted() const {
    return transformEnvironment([](EnvironmentValues& environment) { environment.redactionReasons = {}; });
}

View View::accessibilityIdentifier(std::string identifier) const {
    return wrapped(*this, [identifier](ElementPtr element, const EnvironmentValues&, ResolveContext&) {
        if (element->identifier.empty())
            element->identifier = identifier;
        return element;
    });
}

View View::accessibilityLabel(std::string label) const {
    return wrapped(*this, [label](ElementPtr element, const EnvironmentValues&, ResolveContext&) {
        if (element->accessibilityLabel.empty())
            element->accessibilityLabel = label;
        return element;
    });
}

View View::accessibilityValue(std::string value) const {
    return wrapped(*this, [value](ElementPtr element, const EnvironmentValues&, ResolveContext&) {
        if (element->accessibilityValue.empty())
            element->accessibilityValue = value;
        return element;
    });
}

View View::offerPreference(std::function<void(const EnvironmentValues&, PreferenceValues&)> offer) const {
    return View(std::make_shared<PreferenceNode>(*this, std::move(offer)));
}

std::ostream& operator<<(std::ostream& out, ContentMode mode) {
    return out << (mode == ContentMode::fill ? "fill" : "fit");
}
std::ostream& operator<<(std::ostream& out, BlendMode mode) {
    return out << blendModeName(mode);
}

View resolvedView(ElementList elements) {
    return View(std::make_shared<ResolvedNode>(std::move(elements)));
}

} // namespace platform
