#include "widgets/FormattedCount.h"

#include "core/CountText.h"
#include "widgets/WidgetFontFont.h"

namespace tallyfern {

using namespace platform;

std::string FormattedCount::displayText() const {
    return simplifyNumbers.get() ? compactCount(count) : groupedCount(count);
}

View FormattedCount::body() const {
    auto text = Text::verbatim(displayText());
    if (fontSize)
        return text.font(font(widgetFontFromStored(widgetFontRawValue.get()), *fontSize, fontWeight));
    return text.fontWeight(fontWeight);
}

} // namespace tallyfern
