#include "platform/ui/Toggle.h"

#include "platform/ui/Metrics.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr double disabledOpacity = 0.5;

struct Switch {
    Binding<bool> isOn;
    std::string title;

    View body(const EnvironmentValues& environment) const {
        bool on = isOn.get();
        Color track = on ? environment.tint.value_or(Color::green()) : Color(UIColor::systemFill());
        CGFloat inset = (Metrics::switchSize.height - Metrics::switchKnobDiameter) / 2;
        View knob = Circle()
                        .fill(Color::white())
                        .frame(Metrics::switchKnobDiameter, Metrics::switchKnobDiameter)
                        .shadow(Color(0, 0, 0, 0.15), 4, 0, 3)
                        .padding(inset);
        View view = ZStack(on ? Alignment::trailing : Alignment::leading, {View(Capsule().fill(track)), knob})
                        .frame(Metrics::switchSize.width, Metrics::switchSize.height)
                        .contentShape(Capsule());
        if (!environment.isEnabled)
            return view.opacity(disabledOpacity).accessibilityLabel(title).accessibilityValue(on ? "1" : "0");
        Binding<bool> binding = isOn;
        DragGesture drag{.minimumDistance = 4,
                         .direction = DragGesture::Direction::horizontal,
                         .onEnded = [binding](const DragValue& value) {
                             if (value.translation.width != 0)
                                 binding.set(value.translation.width > 0);
                         }};
        return view.gesture(std::move(drag))
            .onTapGesture([binding] { binding.set(!binding.get()); })
            .interaction({}, "Switch")
            .accessibilityLabel(title)
            .accessibilityValue(on ? "1" : "0");
    }
};

} // namespace

// The switch speaks the title as its accessibility label.
Toggle::Toggle(std::string titleKey, Binding<bool> isOn)
    : Toggle(std::move(isOn), Text(titleKey), titleKey) {}

Toggle::Toggle(Binding<bool> isOn, View label) : Toggle(std::move(isOn), std::move(label), {}) {}

// The label fills the row up to the switch, 8 points before it.
Toggle::Toggle(Binding<bool> isOn, View label, std::string title)
    : View(HStack(VerticalAlignment::center, 8,
                  {label.frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                   View(Switch{std::move(isOn), std::move(title)})})) {}

} // namespace platform
