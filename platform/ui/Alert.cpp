// Alerts: a centred panel with the title, the message and the buttons, over a lightly dimmed screen.
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace platform {

namespace {

View alertButton(const DialogButton& button, const std::function<void()>& close) {
    auto weight = button.role == ButtonRole::cancel ? Font::Weight::semibold : Font::Weight::regular;
    View label = Text(button.title)
                     .font(Font::system(17, weight))
                     .foregroundColor(dialogButtonColor(button.role))
                     .lineLimit(1)
                     .frame({.maxWidth = infinity})
                     .frame({.height = Metrics::alertButtonHeight, .maxWidth = infinity})
                     .contentShape(Rectangle());
    auto action = button.action;
    return Button(ButtonAction{button.title,
                               [action, close] {
                                   if (action)
                                       action();
                                   close();
                               }},
                  label)
        .buttonStyle(ButtonStyle::plain);
}

// Two buttons sit side by side, cancel first; more are stacked with the cancel one last.
View alertButtons(std::vector<DialogButton> buttons, const std::function<void()>& close) {
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](const DialogButton& b) { return b.role != ButtonRole::cancel; });
    if (buttons.size() == 2) {
        // Without a cancel button the two keep their order.
        if (buttons[1].role == ButtonRole::cancel)
            std::rotate(buttons.begin(), buttons.begin() + 1, buttons.end());
        return HStack(
            VerticalAlignment::center, 0,
            {alertButton(buttons[0], close),
             View(UIColor::separator()).frame(Metrics::separatorThickness, Metrics::alertButtonHeight),
             alertButton(buttons[1], close)});
    }
    std::vector<View> rows;
    for (const auto& button : buttons) {
        if (!rows.empty())
            rows.push_back(panelSeparator());
        rows.push_back(alertButton(button, close));
    }
    return VStack(HorizontalAlignment::center, 0, std::move(rows));
}

View alertLayer(const std::string& title, const std::optional<std::string>& message,
                std::vector<DialogButton> buttons, const std::function<void()>& close) {
    if (buttons.empty())
        buttons.push_back({"OK", ButtonRole::cancel});
    std::vector<View> header{Text(title).font(Font::system(17, Font::Weight::semibold))};
    if (message)
        header.push_back(Text(*message).font(Font::system(13)));
    // Escape is the cancel button, when there is one.
    std::function<void()> cancel = close;
    for (const auto& button : buttons)
        if (button.role == ButtonRole::cancel && button.action) {
            auto action = button.action;
            cancel = [action, close] {
                action();
                close();
            };
        }
    View panel = VStack(HorizontalAlignment::center, 0,
                        {VStack(HorizontalAlignment::center, 2, std::move(header))
                             .multilineTextAlignment(TextAlignment::center)
                             .padding(EdgeInsets{19, 16, 19, 16})
                             .frame({.maxWidth = infinity}),
                         panelSeparator(), alertButtons(std::move(buttons), close)})
                     .frame(Metrics::alertWidth, std::nullopt)
                     .background(RoundedRectangle(Metrics::alertCornerRadius).fill(presentationPanelColor()))
                     .accessibilityIdentifier("alert")
                     .transition(Transition::asymmetric(Transition::opacity().combined(Transition::scale(
                                                            StandardMotion::alertInsertionScale)),
                                                        Transition::opacity())
                                     .animation(StandardMotion::alert));
    View dimming = dimmingView(dialogDimmingOpacity, {})
                       .transition(Transition::opacity().animation(StandardMotion::alert));
    View layer = ZStack({dimming, panel}).frame({.maxWidth = infinity, .maxHeight = infinity});
    return closingOnEscape(layer, cancel);
}

} // namespace

View View::alert(std::string title, Binding<bool> isPresented, std::vector<DialogButton> buttons,
                 std::optional<std::string> message) const {
    return presenting(
        *this, "Alert",
        [title = std::move(title), isPresented, buttons = std::move(buttons), message = std::move(message)](
            const EnvironmentValues& environment, ResolveContext& context, const AnchorFrame&) {
            if (!isPresented.get())
                return;
            auto close = closing(isPresented);
            presentLayer(context,
                         {.identity = context.identity() + "|alert",
                          .environment = environment,
                          .make = [=](CGSize) { return alertLayer(title, message, buttons, close); }});
        });
}

} // namespace platform
