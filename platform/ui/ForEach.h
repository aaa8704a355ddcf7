#pragma once

#include "platform/ui/Stacks.h"

#include <string>

namespace platform {

// One view per element, each named by the element's id, so that a row keeps its state when the
// rows move: `ForEach(channels, [](const auto& c) { return c.id; }, [](const auto& c) { ... })`.
template <class Range, class Id, class F> Group ForEach(const Range& range, Id id, F make) {
    std::vector<View> views;
    for (const auto& element : range)
        views.push_back(View(make(element)).id(std::string(id(element))));
    return Group(std::move(views));
}

} // namespace platform
