/*
 * Draws one What's New row: a large symbol beside a bold heading and a smaller description, both
 * shown verbatim. The colour scheme only changes the description's grey.
 */
#include "onboarding/WhatsNewListItem.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

View WhatsNewListItem::body(const EnvironmentValues& environment) const {
    // Palette rendering paints the symbol's layers white and brand red in that order, so a filled
    // symbol shows a white glyph on a red shape.
    auto icon = View(Image::systemName(iconName))
                    .font(Font::system(32))
                    .symbolRenderingMode(SymbolRenderingMode::palette)
                    .foregroundStyle(Color::white(), brandRed());
    // The description's grey comes from `mutedGray` for the current colour scheme, while the
    // heading keeps the default colour.
    auto texts = VStack(HorizontalAlignment::leading, 2,
                        {Text::verbatim(heading).font(Font::system(15, Font::Weight::bold)),
                         Text::verbatim(description)
                             .font(Font::system(14))
                             .foregroundColor(mutedGray(environment.colorScheme))});
    return HStack(VerticalAlignment::center, 16, {icon, texts});
}

} // namespace tallyfern
