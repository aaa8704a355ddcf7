#include "app/FilledLabel.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

View FilledLabel::body() const {
    return Text(title)
        .font(Font::system(16, Font::Weight::semibold))
        .frame(250, 15)
        .padding()
        .foregroundColor(Color::white())
        .background(View(brandRed()))
        .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))
        .accessibilityIdentifier("filledLabel");
}

} // namespace tallyfern
