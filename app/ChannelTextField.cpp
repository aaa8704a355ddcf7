#include "app/ChannelTextField.h"

#include "platform/foundation/MainQueue.h"

namespace tallyfern {

using namespace platform;

View ChannelTextField::body() const {
    std::vector<View> hint;
    if (name.get().empty())
        // Ahead of the spacer, so that the hint keeps to one line where it fits.
        hint = {View(Text("Channel Name or ID").foregroundColor(Color::gray())).layoutPriority(1),
                View(Spacer())};
    return ZStack({View(RoundedRectangle(10, RoundedCornerStyle::continuous)
                            .fill(Color(UIColor::secondarySystemGroupedBackground()))
                            .frame(std::nullopt, 44)),
                   View(HStack(hint).padding(Edge::leading, 10)),
                   View(TextField("", name)
                            .autocorrectionDisabled()
                            .padding(Edge::Set::horizontal, 10)
                            .foregroundColor(Color(UIColor::label()))
                            .focused(isFocused)
                            .onSubmit(submitButtonTapped))})
        .onAppear([isFocused = isFocused] {
            MainQueue::main().asyncAfter(focusDelay, [isFocused] { isFocused.set(true); });
        });
}

} // namespace tallyfern
