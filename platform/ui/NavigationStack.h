#pragma once

#include "platform/ui/Environment.h"
#include "platform/ui/State.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One pushed screen: its own identity (its state lives while it is on the stack), what it shows,
// and the link that pushed it.
struct NavigationEntry {
    std::uint64_t id = 0;
    View destination;
    std::string source; // identity of the link that pushed it
    // Links bound to a selection: whether the selection still names this screen, and what popping
    // it does to the selection.
    std::function<bool()> isStillSelected;
    std::function<void()> onPop;
};

// The screens above the first one, bottom first.
struct NavigationPath {
    std::vector<NavigationEntry> entries;
    std::uint64_t nextId = 1;
};

// What a screen's views see of their stack: the path and the screen's level (0 = the first).
struct NavigationScope {
    State<NavigationPath> path;
    int level = 0;

    // Shows `entry` above this screen, in place of whatever was above it.
    void push(NavigationEntry entry) const;
    // Goes back to the screen at `level`; the screens above it are dropped with their state.
    void popTo(int level) const;
};

inline const EnvironmentKey<std::optional<NavigationScope>> navigationScope{std::nullopt};

// A stack of screens under a navigation bar: the first screen is `root`; NavigationLinks push
// more. The bar shows the top screen's title (`navigationTitle`, `navigationBarTitleDisplayMode`)
// and toolbar items, and above the first screen a back button (the previous screen's title, or
// "Back") that pops, as does the environment's `dismiss` inside a pushed screen. The bar reads
// NavigationBarAppearance::shared().
class NavigationStack : public View {
public:
    explicit NavigationStack(View root);
};

using NavigationView = NavigationStack;

} // namespace platform
