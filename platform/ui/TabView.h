#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Environment.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// How a TabView shows its children: a tab bar at the bottom (automatic) or a horizontal pager
// with page dots (`page`). The dots follow PageControlAppearance; `never` hides them.
struct TabViewStyle {
    enum class Kind { automatic, page };
    enum class IndexDisplayMode { automatic, always, never };
    Kind kind = Kind::automatic;
    IndexDisplayMode indexDisplayMode = IndexDisplayMode::automatic;

    static TabViewStyle automatic() { return {}; }
    static TabViewStyle page(IndexDisplayMode mode = IndexDisplayMode::automatic) {
        return {Kind::page, mode};
    }
};

inline const EnvironmentKey<TabViewStyle> tabViewStyleKey{TabViewStyle{}};

// The tag `.tag(value)` gave a view, if the view is (or directly wraps) a tagged one.
const std::any* viewTag(const View& view);

// Children shown one at a time: `view.tabItem("Home", "house.fill").tag(0)`. The selection is
// the tag of the child shown (children without a tag are tagged by their position, as an int).
// Each child keeps its state while another is shown; it disappears and appears again as the
// selection leaves and comes back.
class TabView : public View {
public:
    explicit TabView(std::vector<View> children);
    template <class T>
    TabView(Binding<T> selection, std::vector<View> children)
        : TabView(Selection{[selection](const std::any& tag) {
                                const T* value = std::any_cast<T>(&tag);
                                return value && *value == selection.get();
                            },
                            [selection](const std::any& tag) {
                                if (const T* value = std::any_cast<T>(&tag))
                                    selection.set(*value);
                            }},
                  std::move(children)) {}

    // The type-erased selection.
    struct Selection {
        std::function<bool(const std::any&)> isSelected;
        std::function<void(const std::any&)> select;
    };

private:
    TabView(std::optional<Selection> selection, std::vector<View> children);
};

} // namespace platform
