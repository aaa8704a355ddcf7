#include "settings/SettingsView.h"

namespace tallyfern {

using namespace platform;

// A placeholder until the screen lands.
View SettingsView::body(ViewContext&) const {
    return NavigationStack(Text("Settings"));
}

} // namespace tallyfern
