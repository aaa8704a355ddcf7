#include "app/ChannelListRow.h"

#include "core/Colors.h"
#include "widgets/AsyncImageView.h"
#include "widgets/FormattedCount.h"

namespace tallyfern {

using namespace platform;

View ChannelListRow::body(ViewContext& context) const {
    auto shown = context.state("channel", channel);
    const YouTubeChannel& row = *shown;
    return HStack(VerticalAlignment::center, 15,
                  {
                      View(AsyncImageView{URL::string(row.profileImage)})
                          .frame(70, 70)
                          .clipShape(Circle())
                          .shadow(Color(0, 0, 0, 0.33), 2)
                          .accessibilityIdentifier("avatar"),
                      VStack(HorizontalAlignment::leading, 2,
                             {
                                 Text::verbatim(row.channelName)
                                     .font(Font::system(18, Font::Weight::bold))
                                     .foregroundColor(accentColor())
                                     .accessibilityIdentifier("channelName"),
                                 View(FormattedCount{.count = row.subCount, .fontWeight = Font::Weight::bold})
                                     .font(Font::system(23))
                                     .foregroundColor(brandRed())
                                     .accessibilityIdentifier("subCount"),
                                 Text("Total subscribers")
                                     .font(Font::system(13))
                                     .foregroundColor(accentColor())
                                     .accessibilityIdentifier("caption"),
                             }),
                  })
        .padding(Edge::Set::vertical, 8);
}

} // namespace tallyfern
