/*
 * Draws the What's New sheet. It stacks a title, one feature row, a looping picture of the
 * lock-screen widget and a Continue button. The button dismisses the sheet only by setting the
 * bound `isPresented` to false, so the host that owns the binding decides what happens next. The
 * background is black in dark mode and a light system grey otherwise.
 */
#include "onboarding/WhatsNewView.h"

#include "core/Colors.h"
#include "onboarding/WhatsNewListItem.h"
#include "platform/ui/GifImage.h"

namespace tallyfern {

using namespace platform;

namespace {

// The action captures its own copy of the binding, so tapping sets the host's flag to false after
// this body has returned.
View continueButton(const Binding<bool>& isPresented) {
    auto label = Text("Continue")
                     .fontWeight(Font::Weight::semibold)
                     .frame({.maxWidth = infinity})
                     .padding()
                     .foregroundColor(Color::white())
                     .background(View(brandRed()))
                     .clipShape(RoundedRectangle(12, RoundedCornerStyle::continuous));
    return Button(ButtonAction{"continue", [isPresented] { isPresented.set(false); }}, label);
}

} // namespace

View WhatsNewView::body(ViewContext& context) const {
    bool dark = context.environment().colorScheme == ColorScheme::dark;
    // Both branches are wrapped in `View` because the two colours are of different types.
    View background = dark ? View(Color::black()) : View(UIColor::systemGray6());
    // The padding is added twice. It is 32 points all round, plus another 32 points on the top and
    // bottom, so each end gets 64, and the title adds 56 more at the top.
    return VStack(HorizontalAlignment::center, 32,
                  {
                      Text("What's New in Tallyfern")
                          .font(Font::system(26, Font::Weight::bold))
                          .padding(Edge::top, 56),
                      View(WhatsNewListItem{"plus.circle.fill", "Lockscreen Widgets",
                                            "You can now add widgets to your lockscreen with iOS 16!"})
                          .frame(325, 55, Alignment::leading),
                      View(GifImage{"lockscreen_widget"})
                          .frame(222, 479)
                          .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous)),
                      continueButton(isPresented),
                  })
        .padding(32)
        .padding(Edge::Set::vertical, 32)
        .background(background.ignoresSafeArea());
}

} // namespace tallyfern
