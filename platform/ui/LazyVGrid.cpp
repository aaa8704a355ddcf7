#include "platform/ui/LazyVGrid.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Stacks.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr CGFloat defaultGridSpacing = 8;

struct Column {
    CGFloat width;
    CGFloat spacingAfter;
};

std::vector<Column> layoutColumns(const std::vector<GridItem>& items, CGFloat width) {
    CGFloat fixedTotal = 0, gaps = 0;
    int flexibleCount = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].size == GridItem::Size::fixed)
            fixedTotal += items[i].minimum;
        else
            ++flexibleCount;
        if (i + 1 < items.size())
            gaps += items[i].spacing.value_or(defaultGridSpacing);
    }
    CGFloat share = flexibleCount ? std::max<CGFloat>(0, width - fixedTotal - gaps) / flexibleCount : 0;
    std::vector<Column> columns;
    for (const GridItem& item : items) {
        CGFloat spacing = item.spacing.value_or(defaultGridSpacing);
        switch (item.size) {
        case GridItem::Size::fixed:
            columns.push_back({item.minimum, spacing});
            break;
        case GridItem::Size::flexible:
            columns.push_back(
                {std::clamp(share, item.minimum, std::max(item.minimum, item.maximum)), spacing});
            break;
        case GridItem::Size::adaptive: {
            int count =
                std::max(1, static_cast<int>(std::floor((share + spacing) / (item.minimum + spacing))));
            CGFloat each = std::max(item.minimum, (share - (count - 1) * spacing) / count);
            each = std::min(each, std::max(item.minimum, item.maximum));
            for (int c = 0; c < count; ++c)
                columns.push_back({each, spacing});
            break;
        }
        }
    }
    return columns;
}

class GridElement : public Element {
public:
    GridElement(std::vector<GridItem> items, ElementList children, CGFloat spacing)
        : items_(std::move(items)), children_(std::move(children)), spacing_(spacing) {}
    std::string kind() const override { return "LazyVGrid"; }

    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override {
        CGFloat width = gridWidth(proposal);
        auto columns = layoutColumns(items_, width);
        CGFloat height = 0;
        for (CGFloat row : rowHeights(columns, context))
            height += row;
        auto rows = rowCount(columns);
        if (rows > 1)
            height += spacing_ * static_cast<CGFloat>(rows - 1);
        return {width, height};
    }

    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        node.attributes["columns"] = std::to_string(layoutColumns(items_, frame.width()).size());
        node.attributes["spacing"] = formatNumber(spacing_);
    }

    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        auto columns = layoutColumns(items_, frame.width());
        auto heights = rowHeights(columns, placer.context());
        CGFloat y = frame.minY();
        for (std::size_t row = 0; row < heights.size(); ++row) {
            CGFloat x = frame.minX();
            for (std::size_t c = 0; c < columns.size(); ++c) {
                std::size_t index = row * columns.size() + c;
                if (index >= children_.size())
                    break;
                ProposedViewSize offer{columns[c].width, std::nullopt};
                CGSize size = placer.context().size(*children_[index], offer);
                CGRect cell{{x, y}, {columns[c].width, heights[row]}};
                placer.place(
                    *children_[index],
                    CGRect{alignedOrigin(cell, size, Alignment::center, LayoutDirection::leftToRight), size},
                    offer);
                x += columns[c].width + columns[c].spacingAfter;
            }
            y += heights[row] + spacing_;
        }
    }

private:
    CGFloat gridWidth(const ProposedViewSize& proposal) const {
        if (proposal.width && *proposal.width < infinity)
            return *proposal.width;
        // Unbounded: every column at its minimum.
        CGFloat width = 0;
        for (std::size_t i = 0; i < items_.size(); ++i)
            width += items_[i].minimum +
                     (i + 1 < items_.size() ? items_[i].spacing.value_or(defaultGridSpacing) : 0);
        return width;
    }
    std::size_t rowCount(const std::vector<Column>& columns) const {
        return columns.empty() ? 0 : (children_.size() + columns.size() - 1) / columns.size();
    }
    std::vector<CGFloat> rowHeights(const std::vector<Column>& columns, LayoutContext& context) const {
        std::vector<CGFloat> heights(rowCount(columns), 0);
        for (std::size_t index = 0; index < children_.size() && !columns.empty(); ++index) {
            const Column& column = columns[index % columns.size()];
            CGSize size = context.size(*children_[index], ProposedViewSize{column.width, std::nullopt});
            heights[index / columns.size()] = std::max(heights[index / columns.size()], size.height);
        }
        return heights;
    }

    std::vector<GridItem> items_;
    ElementList children_;
    CGFloat spacing_;
};

class GridNode : public ViewNode {
public:
    GridNode(std::vector<GridItem> items, View content, CGFloat spacing)
        : items_(std::move(items)), content_(std::move(content)), spacing_(spacing) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues inside = environment;
        inside.stackAxis = std::nullopt;
        return {std::make_shared<GridElement>(items_, content_.resolve(inside, context), spacing_)};
    }
    std::string_view identityKind() const override { return "LazyVGrid"; }

private:
    std::vector<GridItem> items_;
    View content_;
    CGFloat spacing_;
};

} // namespace

std::vector<CGFloat> gridColumnWidths(const std::vector<GridItem>& columns, CGFloat width) {
    std::vector<CGFloat> widths;
    for (const Column& column : layoutColumns(columns, width))
        widths.push_back(column.width);
    return widths;
}

LazyVGrid::LazyVGrid(std::vector<GridItem> columns, View content, std::optional<CGFloat> spacing)
    : View(std::make_shared<GridNode>(std::move(columns), std::move(content),
                                      spacing.value_or(defaultGridSpacing))) {}

LazyVGrid::LazyVGrid(std::vector<GridItem> columns, std::vector<View> content, std::optional<CGFloat> spacing)
    : LazyVGrid(std::move(columns), View(Group(std::move(content))), spacing) {}

} // namespace platform
