#pragma once

#include "platform/ui/Elements.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Section.h"
#include "platform/ui/State.h"
#include "platform/ui/View.h"
#include "platform/ui/Visibility.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

enum class ListStyle : int { plain, insetGrouped };
enum class ListRowAccessory : int { none, disclosureIndicator };

// The look of the lists inside (`.listStyle`), and whether a list or form draws its background
// (`.scrollContentBackground`). Lists default to the inset grouped look, as on the phone.
inline const EnvironmentKey<ListStyle> listStyleKey{ListStyle::insetGrouped};
inline const EnvironmentKey<Visibility> scrollContentBackgroundKey{Visibility::automatic};

// Rows that scroll: sections (or rows outside any section, which form one) laid out in the list's
// style. Each row is at least 44 points high, its content 16 points in from the cell's edge, where
// the separator below it also starts. Rows of a `ForEach(...).onDelete(...)` swipe left to show a
// Delete button; a full swipe or a tap on it deletes the row.
class List : public View {
public:
    explicit List(std::vector<View> content);
    explicit List(View content);
};

// Measures of the list's look that the phone does not publish; read off its screens.
struct ListLook {
    static constexpr CGFloat sectionSpacing = 35;    // about, above each section
    static constexpr CGFloat rowVerticalPadding = 8; // about
    static constexpr CGFloat deleteButtonWidth = 74; // about
    static constexpr double fullSwipeFraction = 0.6; // of the row's width
};

// What `onDelete` marks each row with: the row's index in its ForEach, the deletion and the row's
// swipe state (how far the Delete button shows).
class DeletableRowElement : public WrapperElement {
public:
    DeletableRowElement(ElementPtr row, std::size_t index,
                        std::shared_ptr<const std::function<void(const std::vector<std::size_t>&)>> perform,
                        State<CGFloat> revealed)
        : WrapperElement(std::move(row)), index_(index), perform_(std::move(perform)),
          revealed_(std::move(revealed)) {}
    std::string kind() const override { return "DeletableRow"; }
    const ElementPtr& row() const { return child_; }
    std::size_t index() const { return index_; }
    const std::function<void(const std::vector<std::size_t>&)>& perform() const { return *perform_; }
    const State<CGFloat>& revealed() const { return revealed_; }

private:
    std::size_t index_;
    std::shared_ptr<const std::function<void(const std::vector<std::size_t>&)>> perform_;
    State<CGFloat> revealed_;
};

} // namespace platform
