#include "app/AddWidgetButton.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

View AddWidgetButton::body() const {
    return Button(ButtonAction{"addWidget", action}, View(Image::systemName("plus.circle.fill"))
                                                         .font(Font::system(28))
                                                         .symbolRenderingMode(SymbolRenderingMode::palette)
                                                         .foregroundStyle(Color::white(), brandRed()))
        .accessibilityIdentifier("addWidgetButton");
}

} // namespace tallyfern
