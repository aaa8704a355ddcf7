// Confirmation dialogs: an action sheet at the bottom of the screen, the Cancel button set apart.
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr CGFloat actionHeight = 57;

View dialogAction(const DialogButton& button, const std::function<void()>& close) {
    auto weight = button.role == ButtonRole::cancel ? Font::Weight::semibold : Font::Weight::regular;
    View label = Text(button.title)
                     .font(Font::system(20, weight))
                     .foregroundColor(dialogButtonColor(button.role))
                     .lineLimit(1)
                     .frame({.height = actionHeight, .maxWidth = infinity})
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

View group(std::vector<View> rows) {
    return VStack(HorizontalAlignment::center, 0, std::move(rows))
        .background(RoundedRectangle(Metrics::menuCornerRadius).fill(presentationPanelColor()));
}

} // namespace

View View::confirmationDialog(std::string title, Binding<bool> isPresented, Visibility titleVisibility,
                              std::vector<DialogButton> actions, std::optional<std::string> message) const {
    return presenting(
        *this, "ConfirmationDialog",
        [title = std::move(title), isPresented, titleVisibility, actions = std::move(actions),
         message = std::move(message)](const EnvironmentValues& environment, ResolveContext& context,
                                       const AnchorFrame&) {
            if (!isPresented.get())
                return;
            auto close = closing(isPresented);
            presentLayer(
                context,
                {.identity = context.identity() + "|confirmationDialog",
                 .environment = environment,
                 .transition = PresentationTransition::slide,
                 .make = [=](CGSize) {
                     std::vector<View> rows;
                     std::vector<View> header;
                     if (titleVisibility == Visibility::visible)
                         header.push_back(Text(title)
                                              .font(Font::system(13, Font::Weight::semibold))
                                              .foregroundColor(Color::secondary()));
                     if (message)
                         header.push_back(
                             Text(*message).font(Font::system(13)).foregroundColor(Color::secondary()));
                     if (!header.empty())
                         rows.push_back(VStack(HorizontalAlignment::center, 4, std::move(header))
                                            .multilineTextAlignment(TextAlignment::center)
                                            .padding(EdgeInsets{14, 16, 14, 16})
                                            .frame({.maxWidth = infinity}));
                     DialogButton cancel{"Cancel", ButtonRole::cancel};
                     for (const auto& action : actions) {
                         if (action.role == ButtonRole::cancel) {
                             cancel = action;
                             continue;
                         }
                         if (!rows.empty())
                             rows.push_back(panelSeparator());
                         rows.push_back(dialogAction(action, close));
                     }
                     auto cancelAction = cancel.action;
                     auto cancelling = [cancelAction, close] {
                         if (cancelAction)
                             cancelAction();
                         close();
                     };
                     View sheet =
                         VStack(HorizontalAlignment::center, Metrics::actionSheetMargin,
                                {group(std::move(rows)), group({dialogAction(cancel, close)})})
                             .padding(EdgeInsets{0, Metrics::actionSheetMargin, Metrics::homeIndicatorHeight,
                                                 Metrics::actionSheetMargin})
                             .accessibilityIdentifier("confirmationDialog")
                             .transition(Transition::move(Edge::bottom).animation(StandardMotion::dialog));
                     // Tapping the dimmed screen or Escape cancels.
                     View layer =
                         ZStack(Alignment::bottom,
                                {dimmingView(dialogDimmingOpacity, cancelling)
                                     .transition(Transition::opacity().animation(StandardMotion::dialog)),
                                 sheet})
                             .frame({.maxWidth = infinity, .maxHeight = infinity});
                     return closingOnEscape(layer, cancelling);
                 }});
        });
}

} // namespace platform
