#include "app/ChannelSearchResultRow.h"

#include "core/Colors.h"
#include "widgets/AsyncImageView.h"

namespace tallyfern {

using namespace platform;

View ChannelSearchResultRow::body() const {
    auto avatar = View(AsyncImageView{URL::string(channel.profileImage)})
                      .frame(55, 55)
                      .clipShape(Circle())
                      .shadow(Color(0, 0, 0, 0.33), 2);
    auto name = Text::verbatim(channel.channelName)
                    .font(Font::system(16, Font::Weight::bold))
                    .foregroundColor(accentColor())
                    .lineLimit(2)
                    .minimumScaleFactor(0.5)
                    // Ahead of the spacer: a name wraps only when the row is too narrow for it.
                    .layoutPriority(1);
    auto add =
        Button(ButtonAction{"add " + channel.channelId, onAdd},
               Image::systemName("plus.circle.fill").font(Font::system(28)).foregroundColor(brandRed()))
            .buttonStyle(ButtonStyle::plain)
            .accessibilityLabel("Add " + channel.channelName);
    return HStack(VerticalAlignment::center, 12, {avatar, name, View(Spacer()), add})
        .padding(Edge::Set::vertical, 4);
}

} // namespace tallyfern
