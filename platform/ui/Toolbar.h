#pragma once

#include "platform/ui/Preference.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace platform {

// Where a bar item sits: at the start or the end of the navigation bar (automatic: the end).
enum class ToolbarItemPlacement { automatic, navigationBarLeading, navigationBarTrailing };

// One item of `.toolbar({...})`: a view (usually a Button) placed in the navigation bar.
struct ToolbarItem {
    ToolbarItem(ToolbarItemPlacement placement, View content)
        : placement(placement), content(std::move(content)) {}
    explicit ToolbarItem(View content) : content(std::move(content)) {}
    ToolbarItemPlacement placement = ToolbarItemPlacement::automatic;
    View content;
};

// The title's size: large (34 bold, leading, under the bar) or inline (17 semibold, centred in
// the bar). Automatic: large on a stack's first screen, the previous screen's mode on the others.
enum class NavigationBarTitleDisplayMode { automatic, inline_, large };

// What a screen's content hands up to its NavigationStack.
inline const PreferenceKey<std::string> navigationTitlePreference{};
inline const PreferenceKey<NavigationBarTitleDisplayMode> navigationTitleDisplayModePreference{};
inline const PreferenceKey<std::vector<ToolbarItem>> toolbarPreference{};

} // namespace platform
