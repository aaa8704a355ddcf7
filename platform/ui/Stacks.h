#pragma once

#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace platform {

// The default spacing between two children of a stack when the stack names none: 8 points, and
// none next to a Spacer (which brings its own minimum length).
inline constexpr CGFloat defaultStackSpacing = 8;

// Children side by side along one axis. See Views.h for how the space is shared.
class VStack : public View {
public:
    VStack(std::vector<View> children)
        : VStack(HorizontalAlignment::center, std::nullopt, std::move(children)) {}
    VStack(HorizontalAlignment alignment, std::vector<View> children)
        : VStack(alignment, std::nullopt, std::move(children)) {}
    VStack(HorizontalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children);
};

class HStack : public View {
public:
    HStack(std::vector<View> children)
        : HStack(VerticalAlignment::center, std::nullopt, std::move(children)) {}
    HStack(VerticalAlignment alignment, std::vector<View> children)
        : HStack(alignment, std::nullopt, std::move(children)) {}
    HStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, std::vector<View> children);
};

// Children on top of each other, each offered the whole space, placed by the alignment; the
// stack is as large as the union of its children.
class ZStack : public View {
public:
    ZStack(std::vector<View> children) : ZStack(Alignment::center, std::move(children)) {}
    ZStack(Alignment alignment, std::vector<View> children);
};

// Several views as one: in a stack they become the stack's children, and a modifier on the group
// applies to each of them.
class Group : public View {
public:
    Group(std::vector<View> children);
};

// Flexible space along the enclosing stack's axis (both axes outside a stack), at least
// `minLength` long (default 8).
class Spacer : public View {
public:
    Spacer(std::optional<CGFloat> minLength = std::nullopt);
};

// A 1-point line across the enclosing stack's axis (horizontal outside stacks).
class Divider : public View {
public:
    Divider();
};

// One view per element: `ForEach(channels, [](const YouTubeChannel& c) { return View(Row{c}); })`.
template <class Range, class F> Group ForEach(const Range& range, F make) {
    std::vector<View> views;
    for (const auto& element : range)
        views.push_back(View(make(element)));
    return Group(std::move(views));
}

} // namespace platform
