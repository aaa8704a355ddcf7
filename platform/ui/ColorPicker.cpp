#include "platform/ui/ColorPicker.h"

#include "platform/ui/ColorPickerPanel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/State.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr CGFloat sheetPadding = 16;

// One piece of the ring: the band between the outer circle and one `width` inside it, from one
// angle to another (clockwise, 0 at the top).
struct RingSegment : ShapeBase<RingSegment> {
    Angle from, to;
    CGFloat width = ColorPicker::ringWidth;
    RingSegment(Angle from, Angle to) : from(from), to(to) {}
    Path path(CGRect rect) const override {
        CGPoint center{rect.midX(), rect.midY()};
        CGFloat outer = std::min(rect.width(), rect.height()) / 2;
        CGFloat inner = std::max<CGFloat>(0, outer - width);
        // Path angles start at three o'clock; the ring's start at twelve.
        Angle start{from.radians - M_PI / 2}, end{to.radians - M_PI / 2};
        Path path;
        path.addArc(center, outer, start, end, true);
        path.addArc(center, inner, end, start, false);
        path.closeSubpath();
        return path;
    }
    std::string name() const override { return "RingSegment"; }
};

Color hueColor(double hue) {
    RGBA color = ColorPickerPanel::spectrumColor(hue, 0.5);
    return Color(color.red, color.green, color.blue);
}

View well(const Color& selection) {
    std::vector<View> layers;
    for (int segment = 0; segment < ColorPicker::ringSegments; ++segment) {
        double share = 1.0 / ColorPicker::ringSegments;
        // A hair of overlap so that no seam shows between neighbours.
        Angle from = Angle::degrees(360 * segment * share - 0.5),
              to = Angle::degrees(360 * (segment + 1) * share);
        layers.push_back(RingSegment(from, to).fill(hueColor((segment + 0.5) * share)));
    }
    CGFloat inside = ColorPicker::wellDiameter - 2 * (ColorPicker::ringWidth + ColorPicker::ringGap);
    layers.push_back(Circle().fill(selection).frame(inside, inside).accessibilityIdentifier("colorWellFill"));
    return ZStack(std::move(layers)).frame(ColorPicker::wellDiameter, ColorPicker::wellDiameter);
}

struct PickerBody {
    std::string titleKey;
    Binding<Color> selection;
    bool supportsOpacity;

    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        std::string title = localizedString(titleKey);
        View opener =
            Button(ButtonAction{"showColorPicker", [shown] { shown.set(true); }}, well(selection.get()))
                .buttonStyle(ButtonStyle::plain)
                .accessibilityLabel(title)
                .accessibilityIdentifier("colorWell");
        Binding<Color> chosen = selection;
        bool opacity = supportsOpacity;
        return HStack({View(Text(titleKey)), View(Spacer()), opener})
            .sheet(shown.binding(), [shown, title, chosen, opacity] {
                View bar = HStack(
                    {View(Text::verbatim(title).font(Font::headline())), View(Spacer()),
                     View(Button("Done", [shown] { shown.set(false); }).fontWeight(Font::Weight::semibold))});
                return View(VStack(HorizontalAlignment::leading, sheetPadding,
                                   {bar, View(ColorPickerPanel(chosen, opacity)), View(Spacer())})
                                .padding(sheetPadding));
            });
    }
};

} // namespace

ColorPicker::ColorPicker(std::string titleKey, Binding<Color> selection, bool supportsOpacity)
    : View(PickerBody{std::move(titleKey), std::move(selection), supportsOpacity}) {}

} // namespace platform
