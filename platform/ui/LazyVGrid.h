#pragma once

#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace platform {

// One column of a vertical grid: a fixed width, a flexible one sharing the space between a
// minimum and a maximum, or an adaptive one that fits as many columns of at least `minimum` as
// the width allows. `spacing` is the gap after the column (8 when none is given).
struct GridItem {
    enum class Size { fixed, flexible, adaptive };
    Size size = Size::flexible;
    CGFloat minimum = 10;
    CGFloat maximum = infinity;
    std::optional<CGFloat> spacing = {};

    static GridItem fixed(CGFloat width, std::optional<CGFloat> spacing = {}) {
        return {Size::fixed, width, width, spacing};
    }
    static GridItem flexible(CGFloat minimum = 10, CGFloat maximum = infinity,
                             std::optional<CGFloat> spacing = {}) {
        return {Size::flexible, minimum, maximum, spacing};
    }
    static GridItem adaptive(CGFloat minimum, CGFloat maximum = infinity,
                             std::optional<CGFloat> spacing = {}) {
        return {Size::adaptive, minimum, maximum, spacing};
    }
};

// Its children fill the columns row by row; each row is as high as its highest cell, rows are
// `spacing` apart (8 when none is given), cells are centred. It takes the width it is offered.
class LazyVGrid : public View {
public:
    LazyVGrid(std::vector<GridItem> columns, std::vector<View> content, std::optional<CGFloat> spacing = {});
    LazyVGrid(std::vector<GridItem> columns, View content, std::optional<CGFloat> spacing = {});
};

// The columns' widths for a grid this wide: what the grid lays out with.
std::vector<CGFloat> gridColumnWidths(const std::vector<GridItem>& columns, CGFloat width);

} // namespace platform
