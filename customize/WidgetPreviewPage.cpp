#include "customize/WidgetPreviewPage.h"

namespace tallyfern {

int rawValue(WidgetPreviewPage page) {
    return static_cast<int>(page);
}

std::optional<WidgetPreviewPage> widgetPreviewPageFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= int(allWidgetPreviewPages().size()))
        return std::nullopt;
    return static_cast<WidgetPreviewPage>(rawValue);
}

const std::vector<WidgetPreviewPage>& allWidgetPreviewPages() {
    static const std::vector<WidgetPreviewPage> pages{
        WidgetPreviewPage::subscribersSmall, WidgetPreviewPage::subscribersMedium,
        WidgetPreviewPage::viewsSmall, WidgetPreviewPage::viewsMedium, WidgetPreviewPage::combinedMedium};
    return pages;
}

WidgetType widgetType(WidgetPreviewPage page) {
    switch (page) {
    case WidgetPreviewPage::subscribersSmall:
    case WidgetPreviewPage::subscribersMedium:
        return WidgetType::subscribers;
    case WidgetPreviewPage::viewsSmall:
    case WidgetPreviewPage::viewsMedium:
        return WidgetType::views;
    case WidgetPreviewPage::combinedMedium:
        return WidgetType::combined;
    }
    return WidgetType::subscribers;
}

WidgetSize widgetSize(WidgetPreviewPage page) {
    bool small = page == WidgetPreviewPage::subscribersSmall || page == WidgetPreviewPage::viewsSmall;
    return small ? WidgetSize::small : WidgetSize::medium;
}

std::string slug(WidgetPreviewPage page) {
    return rawValue(widgetType(page)) + (widgetSize(page) == WidgetSize::small ? "_small" : "_medium");
}

platform::CGFloat cardWidth(WidgetPreviewPage page) {
    return widgetSize(page) == WidgetSize::small ? 155 : 328;
}

double cardScale(WidgetPreviewPage page) {
    return widgetSize(page) == WidgetSize::small ? 4.35 : 2.9;
}

platform::CGFloat cardOffsetY(WidgetPreviewPage page) {
    return widgetSize(page) == WidgetSize::small ? -18 : -8;
}

} // namespace tallyfern
