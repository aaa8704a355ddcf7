#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <optional>

namespace platform {

// A label that pushes `destination` onto the enclosing NavigationStack when tapped. With a tag
// and a selection, it is also pushed whenever the selection equals the tag, and popping its screen
// sets the selection to none. Outside a stack it shows its label and does nothing. In a List row
// (`showsNavigationChevron`) it draws the disclosure chevron.
class NavigationLink : public View {
public:
    NavigationLink(View destination, View label);
    template <class T>
    NavigationLink(T tag, Binding<std::optional<T>> selection, View destination, View label)
        : NavigationLink(Selection{[selection, tag] { return selection.get() == std::optional<T>(tag); },
                                   [selection, tag] { selection.set(std::optional<T>(tag)); },
                                   [selection] { selection.set(std::nullopt); }},
                         std::move(destination), std::move(label)) {}

    // The type-erased tie of a link to its selection.
    struct Selection {
        std::function<bool()> isSelected;
        std::function<void()> select;
        std::function<void()> clear;
    };

private:
    NavigationLink(std::optional<Selection> selection, View destination, View label);
};

} // namespace platform
