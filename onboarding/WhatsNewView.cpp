#include "onboarding/WhatsNewView.h"

namespace tallyfern {

using namespace platform;

// A placeholder until the sheet lands.
View WhatsNewView::body(ViewContext&) const {
    auto presented = isPresented;
    return VStack(
        {Text("What's New in Tallyfern"), Button("Continue", [presented] { presented.set(false); })});
}

} // namespace tallyfern
