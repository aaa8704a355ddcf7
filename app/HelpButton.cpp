#include "app/HelpButton.h"

#include "app/ChannelHelpDialog.h"

namespace tallyfern {

platform::View HelpButton::body(platform::ViewContext& context) const {
    auto helpAlert = context.state("helpAlert", false);
    ChannelHelpDialog dialog{"Can't find your channel?", helpAlert.binding(),
                             context.state("showSafari", false), context.state("pendingContactHelp", false),
                             channelIdHelpURL};
    auto button = platform::Button(platform::ButtonAction{"showHelp", [helpAlert] { helpAlert.set(true); }},
                                   platform::Image::systemName("info.circle"))
                      .padding(platform::Edge::trailing, 10)
                      .accessibilityIdentifier("HelpButton");
    return dialog.attached(button);
}

} // namespace tallyfern
