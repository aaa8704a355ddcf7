#pragma once

#include "platform/ui/DialogButton.h"
#include "platform/ui/Presentation.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A popup menu: a rounded panel of rows opened at a view, below it when it fits and above it when
// not. Choosing a row runs its action and closes the menu; tapping outside it or Escape closes it.
struct PopupMenu {
    std::vector<DialogButton> items;
    // Pickers: the rows keep a column for a checkmark, shown at the chosen one.
    bool showsCheckmarks = false;
    std::optional<std::size_t> checked = {};

    // The menu's layer, opened at `anchor`.
    View layer(AnchorFrame anchor, std::function<void()> close) const;
    // The rounded panel of rows alone, for layers that place it themselves.
    View panel(std::function<void()> close) const;
    static constexpr CGFloat width = 250;
};

} // namespace platform
