#include "platform/ui/ColorPickerPanel.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr CGFloat swatchHeight = 24;
constexpr CGFloat spectrumHeight = 150;
constexpr CGFloat sectionSpacing = 16;

RGBA fromHSB(double hue, double saturation, double brightness) {
    hue = std::fmod(std::fmod(hue, 1.0) + 1.0, 1.0) * 6;
    int sector = static_cast<int>(std::floor(hue)) % 6;
    double f = hue - std::floor(hue);
    double p = brightness * (1 - saturation), q = brightness * (1 - saturation * f),
           t = brightness * (1 - saturation * (1 - f)), v = brightness;
    switch (sector) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

std::string hexOf(const RGBA& color) {
    auto byte = [](double component) {
        return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

// Gives its child an interaction made for the frame it is laid out in (where a tap or a drag
// lands within it matters).
class FrameInteractionElement : public WrapperElement {
public:
    using Make = std::function<Interaction(const CGRect&)>;
    FrameInteractionElement(ElementPtr child, Make make, std::string kind)
        : WrapperElement(std::move(child)), make_(std::move(make)), kind_(std::move(kind)) {}
    std::string kind() const override { return kind_; }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        node.interaction = std::make_shared<const Interaction>(make_(frame));
    }

private:
    Make make_;
    std::string kind_;
};

class FrameInteractionNode : public ViewNode {
public:
    FrameInteractionNode(View child, FrameInteractionElement::Make make, std::string kind)
        : child_(std::move(child)), make_(std::move(make)), kind_(std::move(kind)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        auto child =
            combine(child_.resolve(environment, context), Alignment::center, environment.layoutDirection);
        return {std::make_shared<FrameInteractionElement>(std::move(child), make_, kind_)};
    }

private:
    View child_;
    FrameInteractionElement::Make make_;
    std::string kind_;
};

struct Panel {
    Binding<Color> selection;
    bool supportsOpacity;

    View body(ViewContext& context) const {
        RGBA current = selection.get().resolved(ColorScheme::light);
        Binding<Color> chosen = selection;
        auto draft = context.state("draft", std::optional<std::string>());
        // A pick replaces the colour and keeps the opacity; one from the grid or the spectrum also
        // drops what was typed in the hex field.
        auto apply = [chosen](RGBA color) {
            double alpha = chosen.get().resolved(ColorScheme::light).alpha;
            chosen.set(Color(color.red, color.green, color.blue, alpha));
        };
        auto pick = [apply, draft](RGBA color) {
            draft.set(std::nullopt);
            apply(color);
        };
        std::vector<View> sections{grid(pick), spectrum(pick), hexField(context, current, draft, apply)};
        if (supportsOpacity)
            sections.push_back(opacityRow());
        return VStack(HorizontalAlignment::leading, sectionSpacing, std::move(sections));
    }

    static View grid(const std::function<void(RGBA)>& pick) {
        std::vector<View> rows;
        for (int row = 0; row < ColorPickerPanel::gridRows; ++row) {
            std::vector<View> cells;
            for (int column = 0; column < ColorPickerPanel::gridColumns; ++column) {
                RGBA color = ColorPickerPanel::gridColor(row, column);
                cells.push_back(Rectangle()
                                    .fill(Color(color.red, color.green, color.blue))
                                    .frame({.height = swatchHeight, .maxWidth = infinity})
                                    .onTapGesture([pick, color] { pick(color); }));
            }
            rows.push_back(HStack(VerticalAlignment::center, 0, std::move(cells)));
        }
        return VStack(HorizontalAlignment::center, 0, std::move(rows))
            .clipShape(RoundedRectangle(8))
            .accessibilityIdentifier("colorGrid");
    }

    static View spectrum(const std::function<void(RGBA)>& pick) {
        std::vector<Color> hues;
        for (int step = 0; step <= 6; ++step) {
            RGBA hue = fromHSB(step / 6.0, 1, 1);
            hues.push_back(Color(hue.red, hue.green, hue.blue));
        }
        View colours = ZStack({View(LinearGradient(hues, UnitPoint::leading, UnitPoint::trailing)),
                               View(LinearGradient({Color::white(), Color(1, 1, 1, 0), Color(0, 0, 0, 0),
                                                    Color::black().opacity(0.9)},
                                                   UnitPoint::top, UnitPoint::bottom))})
                           .frame({.height = spectrumHeight, .maxWidth = infinity})
                           .clipShape(RoundedRectangle(8));
        auto make = [pick](const CGRect& frame) {
            auto at = [pick, frame](CGPoint point) {
                if (frame.width() <= 0 || frame.height() <= 0)
                    return;
                pick(ColorPickerPanel::spectrumColor((point.x - frame.minX()) / frame.width(),
                                                     (point.y - frame.minY()) / frame.height()));
            };
            Interaction interaction;
            interaction.tapAt = at;
            interaction.drag = DragGesture{.minimumDistance = 1,
                                           .onChanged = [at](const DragValue& drag) { at(drag.location); },
                                           .onEnded = [at](const DragValue& drag) { at(drag.location); }};
            interaction.hitAnywhereInFrame = true;
            return interaction;
        };
        return View(std::make_shared<FrameInteractionNode>(colours, make, "Spectrum"))
            .accessibilityIdentifier("spectrum");
    }

    // The selection as #RRGGBB in a text field. Whatever is typed stays in the field as a draft;
    // a draft that reads as a colour is applied at once, any other is kept until it does, or until
    // the field loses the focus or another part of the panel picks a colour.
    static View hexField(ViewContext& context, RGBA current, State<std::optional<std::string>> draft,
                         const std::function<void(RGBA)>& apply) {
        auto focused = context.state("hexFocused", false);
        std::string shown = hexOf(current);
        Binding<std::string> text([draft, shown] { return draft->value_or(shown); },
                                  [draft, apply](std::string typed) {
                                      draft.set(typed);
                                      if (auto parsed = ColorPickerPanel::parseHex(typed))
                                          apply(*parsed);
                                  });
        return TextField("#RRGGBB", text)
            .focused(focused.binding())
            .onSubmit([draft] {
                if (*draft && ColorPickerPanel::parseHex(**draft))
                    draft.set(std::nullopt); // applied: show it as the selection reads
            })
            .onChange(*focused, std::function<void(const bool&)>([draft](const bool& now) {
                if (!now)
                    draft.set(std::nullopt);
            }))
            .font(Font::system(Font::TextStyle::body, Font::Design::monospaced))
            .padding(EdgeInsets{6, 10, 6, 10})
            .frame({.maxWidth = infinity, .alignment = Alignment::leading})
            .background(RoundedRectangle(8).fill(Color(UIColor::tertiarySystemFill())))
            .accessibilityIdentifier("hexField");
    }

    View opacityRow() const {
        Binding<Color> chosen = selection;
        Binding<double> opacity([chosen] { return chosen.get().resolved(ColorScheme::light).alpha; },
                                [chosen](double alpha) {
                                    RGBA color = chosen.get().resolved(ColorScheme::light);
                                    chosen.set(Color(color.red, color.green, color.blue, alpha));
                                });
        return VStack(HorizontalAlignment::leading, 8,
                      {View(Text("Opacity").font(Font::footnote()).foregroundColor(Color::secondary())),
                       View(Slider(opacity).accessibilityIdentifier("opacitySlider"))});
    }
};

} // namespace

ColorPickerPanel::ColorPickerPanel(Binding<Color> selection, bool supportsOpacity)
    : View(Panel{std::move(selection), supportsOpacity}) {}

RGBA ColorPickerPanel::gridColor(int row, int column) {
    row = std::clamp(row, 0, gridRows - 1);
    column = std::clamp(column, 0, gridColumns - 1);
    if (row == 0) {
        double white = 1 - column / double(gridColumns - 1);
        return {white, white, white, 1};
    }
    // Darkest at the top, palest at the bottom: dark shades reach full colour by the middle,
    // then whiten.
    double lightness = 0.1 + (row - 1) * 0.8 / (gridRows - 2);
    double hue = column / double(gridColumns);
    double brightness = std::min(1.0, lightness * 2);
    double saturation = lightness <= 0.5 ? 1 : 2 - lightness * 2;
    return fromHSB(hue, saturation, brightness);
}

RGBA ColorPickerPanel::spectrumColor(double across, double down) {
    across = std::clamp(across, 0.0, 1.0);
    down = std::clamp(down, 0.0, 1.0);
    if (down < 0.5)
        return fromHSB(across, down * 2, 1);
    return fromHSB(across, 1, 1 - (down - 0.5) * 2 * 0.9);
}

std::optional<RGBA> ColorPickerPanel::parseHex(const std::string& text) {
    std::string digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
    if (digits.size() != 6)
        return std::nullopt;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    auto byte = [&](std::size_t at) { return std::stoi(digits.substr(at, 2), nullptr, 16) / 255.0; };
    return RGBA{byte(0), byte(2), byte(4), 1};
}

} // namespace platform
