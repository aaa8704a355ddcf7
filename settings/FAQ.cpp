#include "settings/FAQ.h"

#include "core/AnalyticsService.h"
#include "platform/foundation/MainQueue.h"
#include "settings/FAQCell.h"
#include "settings/FAQItem.h"

namespace tallyfern {

using namespace platform;

namespace {
constexpr CGFloat listCornerRadius = 8;
constexpr CGFloat listSideMargin = 20;

void screenViewed(const CancellationToken&) {
    MainQueue::main().async([] { AnalyticsService::shared().trackFAQScreenViewed(); });
}
} // namespace

View FAQ::body(const EnvironmentValues& environment) const {
    bool light = environment.colorScheme == ColorScheme::light;
    std::vector<View> cells;
    for (const auto& item : FAQItem::all())
        cells.push_back(View(FAQCell{item.question, item.answer}).id(item.id()));

    View list = ScrollView(VStack(HorizontalAlignment::center, 0, std::move(cells))
                               .clipShape(RoundedRectangle(listCornerRadius, RoundedCornerStyle::continuous))
                               .padding(Edge::Set::horizontal, listSideMargin)
                               .padding(Edge::Set(Edge::bottom)))
                    .frame({.maxWidth = maximumWidth})
                    .accessibilityIdentifier("faq.list");
    View backdrop =
        light ? View(Color(UIColor::systemGray6())).ignoresSafeArea().accessibilityIdentifier("faq.backdrop")
              : View();
    return ZStack({backdrop, list})
        .navigationTitle("Tallyfern FAQ")
        .task(screenViewed, TaskPriority::userInitiated)
        .accessibilityIdentifier("faqScreen");
}

} // namespace tallyfern
