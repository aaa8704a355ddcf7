#include "platform/ui/Toolbar.h"

namespace platform {

View View::navigationTitle(std::string title) const {
    return preference(navigationTitlePreference, std::move(title));
}

View View::navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode mode) const {
    return preference(navigationTitleDisplayModePreference, mode);
}

View View::toolbar(std::vector<ToolbarItem> items) const {
    return preference(toolbarPreference, std::move(items));
}

} // namespace platform
