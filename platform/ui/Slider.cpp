#include "platform/ui/Slider.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double disabledOpacity = 0.5;
constexpr CGFloat defaultWidth = 100; // when no width is proposed

struct Track {
    CGRect frame;
    CGFloat start() const { return frame.minX() + Metrics::sliderThumbDiameter / 2; }
    CGFloat length() const { return std::max<CGFloat>(frame.width() - Metrics::sliderThumbDiameter, 0); }
    double fraction(CGFloat x) const {
        return length() <= 0 ? 0 : std::clamp((x - start()) / length(), 0.0, 1.0);
    }
};

double fractionOf(double value, SliderRange range) {
    double span = range.upperBound - range.lowerBound;
    if (!(span > 0) || !std::isfinite(value))
        return 0;
    return std::clamp((value - range.lowerBound) / span, 0.0, 1.0);
}

// Lays out the track, its filled part and the thumb for the frame it gets, and answers input in
// that frame.
class SliderElement : public Element {
public:
    SliderElement(ElementPtr track, ElementPtr filled, ElementPtr thumb, Binding<double> value,
                  SliderRange range, std::optional<double> step, bool enabled)
        : track_(std::move(track)), filled_(std::move(filled)), thumb_(std::move(thumb)),
          value_(std::move(value)), range_(range), step_(step), enabled_(enabled),
          fraction_(fractionOf(value_.get(), range)) {}
    std::string kind() const override { return "Slider"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        CGFloat width = proposal.width.value_or(defaultWidth);
        if (!std::isfinite(width))
            width = defaultWidth;
        return {std::max<CGFloat>(width, Metrics::sliderThumbDiameter), Metrics::sliderThumbDiameter};
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        node.accessibilityValue = formatNumber(value_.get());
        if (!enabled_) {
            auto effects = std::make_shared<LayerEffects>();
            effects->opacity = disabledOpacity;
            node.effects = std::move(effects);
            return;
        }
        Track track{frame};
        auto set = [value = value_, range = range_, step = step_, track](CGFloat x) {
            value.set(sliderValue(track.fraction(x), range, step));
        };
        auto interaction = std::make_shared<Interaction>();
        interaction->tapAt = [set](CGPoint point) { set(point.x); };
        interaction->drag = DragGesture{.minimumDistance = 1,
                                        .direction = DragGesture::Direction::horizontal,
                                        .onChanged = [set](const DragValue& drag) { set(drag.location.x); },
                                        .onEnded = [set](const DragValue& drag) { set(drag.location.x); }};
        interaction->hitAnywhereInFrame = true;
        node.interaction = std::move(interaction);
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        Track track{frame};
        CGFloat height = Metrics::sliderTrackHeight;
        CGFloat y = frame.midY() - height / 2;
        CGFloat thumbX = track.start() + track.length() * fraction_;
        CGRect whole{{frame.minX(), y}, {frame.width(), height}};
        CGRect filled{{frame.minX(), y}, {thumbX - frame.minX(), height}};
        CGFloat diameter = Metrics::sliderThumbDiameter;
        CGRect thumb{{thumbX - diameter / 2, frame.midY() - diameter / 2}, {diameter, diameter}};
        placer.withOpacity(enabled_ ? 1 : disabledOpacity, [&] {
            placer.place(*track_, whole, ProposedViewSize(whole.size));
            placer.place(*filled_, filled, ProposedViewSize(filled.size));
            placer.place(*thumb_, thumb, ProposedViewSize(thumb.size));
        });
    }

private:
    ElementPtr track_, filled_, thumb_;
    Binding<double> value_;
    SliderRange range_;
    std::optional<double> step_;
    bool enabled_;
    double fraction_;
};

class SliderNode : public ViewNode {
public:
    SliderNode(Binding<double> value, SliderRange range, std::optional<double> step,
               std::optional<Color> minimum, std::optional<Color> maximum)
        : value_(std::move(value)), range_(range), step_(step), minimum_(minimum), maximum_(maximum) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        Color minimum = minimum_.value_or(environment.tintOrAccent());
        Color maximum = maximum_.value_or(Color(UIColor::systemFill()));
        auto track = combine(View(Capsule().fill(maximum)).resolve(environment, context));
        auto filled = combine(View(Capsule().fill(minimum)).resolve(environment, context));
        auto thumb = combine(
            Circle().fill(Color::white()).shadow(Color(0, 0, 0, 0.2), 3, 0, 2).resolve(environment, context));
        return {std::make_shared<SliderElement>(std::move(track), std::move(filled), std::move(thumb), value_,
                                                range_, step_, environment.isEnabled)};
    }

private:
    Binding<double> value_;
    SliderRange range_;
    std::optional<double> step_;
    std::optional<Color> minimum_, maximum_;
};

} // namespace

double sliderValue(double fraction, SliderRange range, std::optional<double> step) {
    double span = range.upperBound - range.lowerBound;
    if (!(span > 0))
        return range.lowerBound;
    double value = range.lowerBound + std::clamp(fraction, 0.0, 1.0) * span;
    if (step && *step > 0) {
        value = range.lowerBound + std::round((value - range.lowerBound) / *step) * *step;
        // A step that does not divide the range: the last reachable step below the top.
        if (value > range.upperBound)
            value -= *step;
    }
    return std::clamp(value, range.lowerBound, range.upperBound);
}

Slider::Slider(Binding<double> value, SliderRange in, std::optional<double> step,
               std::optional<Color> minimumTrackColor, std::optional<Color> maximumTrackColor)
    : View(std::make_shared<SliderNode>(std::move(value), in, step, minimumTrackColor, maximumTrackColor)) {}

} // namespace platform
