#include "settings/FAQCell.h"

#include "core/AnalyticsService.h"
#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

namespace {
constexpr CGFloat questionBottomPadding = 8;
constexpr CGFloat chevronSize = 14;
constexpr CGFloat answerSize = 16;
} // namespace

View FAQCell::body(ViewContext& context) const {
    auto tapped = context.state("tapped", false);
    bool open = *tapped;
    ColorScheme scheme = context.environment().colorScheme;
    bool dark = scheme == ColorScheme::dark;

    std::vector<View> rows;
    rows.push_back(HStack(VerticalAlignment::center,
                          {
                              Text(question)
                                  .font(Font::body())
                                  .foregroundColor(open ? brandRed() : Color::primary())
                                  .layoutPriority(1) // wraps only at the chevron, not at the spacer
                                  .accessibilityIdentifier("faq.question"),
                              Spacer(),
                              View(Image::systemName("chevron.right"))
                                  .font(Font::system(chevronSize))
                                  .rotationEffect(Angle::degrees(open ? 90 : 0))
                                  .accessibilityIdentifier("faq.chevron"),
                          })
                       .padding(Edge::Set::horizontal | Edge::Set(Edge::top))
                       .padding(Edge::Set(Edge::bottom), questionBottomPadding));
    if (open)
        rows.push_back(Text(answer)
                           .font(Font::system(answerSize))
                           .foregroundColor(mutedGray(scheme))
                           .frame({.maxWidth = infinity, .alignment = Alignment::leading})
                           .padding(Edge::Set::horizontal | Edge::Set(Edge::bottom))
                           .accessibilityIdentifier("faq.answer"));
    rows.push_back(Divider());

    auto key = question;
    return VStack(HorizontalAlignment::center, 0, std::move(rows))
        .background(View(dark ? Color(UIColor::systemGray6()) : Color::white()).ignoresSafeArea())
        .contentShape(Rectangle())
        .onTapGesture([tapped, key] {
            if (!*tapped)
                AnalyticsService::shared().trackFAQCellTapped(localizedString(key));
            withAnimation([&] { tapped.set(!*tapped); });
        })
        .accessibilityIdentifier("faq.cell");
}

} // namespace tallyfern
