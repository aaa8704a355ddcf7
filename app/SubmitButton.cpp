#include "app/SubmitButton.h"

#include "app/ChannelHelpDialog.h"
#include "core/Colors.h"

namespace tallyfern {

platform::View SubmitButton::body(platform::ViewContext& context) const {
    using namespace platform;
    bool isLoading = loading.get();
    // The text stays, invisible, under the spinner so that the button keeps its size.
    auto label = ZStack({
        isLoading ? View(ProgressView()) : View(),
        Text("Submit").foregroundColor(Color::white()).bold().opacity(isLoading ? 0 : 1),
    });
    auto button = Button(ButtonAction{"submitButtonTapped", submitButtonTapped}, label)
                      .padding(EdgeInsets{10, 20, 10, 20})
                      .foregroundColor(Color::white())
                      .font(Font::subheadline())
                      .background(View(brandRed()))
                      .clipShape(RoundedRectangle(8, RoundedCornerStyle::continuous))
                      .padding(EdgeInsets{10, 0, 10, 10});
    ChannelHelpDialog dialog{"Channel not found", showingAlert, context.state("showSafari", false),
                             context.state("pendingContactHelp", false), channelIdHelpURL};
    return dialog.attached(button);
}

} // namespace tallyfern
