#pragma once

#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/Geometry.h"

#include <optional>
#include <ostream>

namespace platform {

// What a parent offers a child along each axis: no value asks for the child's ideal size, 0 for its
// minimum, infinity for its maximum, anything else is the space there is.
struct ProposedViewSize {
    std::optional<CGFloat> width, height;

    constexpr ProposedViewSize() = default;
    constexpr ProposedViewSize(std::optional<CGFloat> width, std::optional<CGFloat> height)
        : width(width), height(height) {}
    constexpr ProposedViewSize(CGSize size) : width(size.width), height(size.height) {}

    static constexpr ProposedViewSize unspecified() { return {}; }
    static constexpr ProposedViewSize zero() { return {0.0, 0.0}; }
    static constexpr ProposedViewSize infinite() { return {infinity, infinity}; }

    std::optional<CGFloat> along(Axis axis) const { return axis == Axis::horizontal ? width : height; }
    std::optional<CGFloat> across(Axis axis) const { return along(other(axis)); }
    static ProposedViewSize make(Axis axis, std::optional<CGFloat> main, std::optional<CGFloat> cross) {
        return axis == Axis::horizontal ? ProposedViewSize{main, cross} : ProposedViewSize{cross, main};
    }
    // Unspecified dimensions replaced by `size` (SwiftUI's default of 10 by 10).
    CGSize replacingUnspecifiedDimensions(CGSize size = {10, 10}) const {
        return {width.value_or(size.width), height.value_or(size.height)};
    }

    bool operator==(const ProposedViewSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ProposedViewSize& proposal);

} // namespace platform
