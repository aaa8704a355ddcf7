#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/PickerStyle.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A choice of one of several tagged options, bound to the selection. The style comes from
// `pickerStyle`: the menu style (the default) shows the title leading and the current choice
// trailing with up-down chevrons, and opens a popup menu with a checkmark at the chosen row; the
// segmented style is a segmented control drawn with `SegmentedControlAppearance::shared()`.
class Picker : public View {
public:
    template <class T>
    Picker(std::string title, Binding<T> selection, std::vector<std::pair<std::string, T>> options)
        : Picker(std::move(title), labelsOf(options), selectedIndex(selection, options),
                 selecting(selection, options)) {}

    // The options' labels, the index of the chosen one (none when the selection has no option)
    // and a choice by index.
    Picker(std::string title, std::vector<std::string> labels,
           std::function<std::optional<std::size_t>()> selected, std::function<void(std::size_t)> select);

private:
    template <class T>
    static std::vector<std::string> labelsOf(const std::vector<std::pair<std::string, T>>& options) {
        std::vector<std::string> labels;
        for (const auto& option : options)
            labels.push_back(option.first);
        return labels;
    }
    template <class T>
    static std::function<std::optional<std::size_t>()>
    selectedIndex(Binding<T> selection, std::vector<std::pair<std::string, T>> options) {
        return [selection, options]() -> std::optional<std::size_t> {
            T current = selection.get();
            for (std::size_t index = 0; index < options.size(); ++index)
                if (options[index].second == current)
                    return index;
            return std::nullopt;
        };
    }
    template <class T>
    static std::function<void(std::size_t)> selecting(Binding<T> selection,
                                                      std::vector<std::pair<std::string, T>> options) {
        return [selection, options](std::size_t index) {
            if (index < options.size())
                selection.set(options[index].second);
        };
    }
};

} // namespace platform
