#pragma once

#include "platform/ui/Elements.h"
#include "platform/ui/Text.h"
#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace platform {

struct SectionLabels {
    std::optional<Text> header = {};
    std::optional<Text> footer = {};
    // A header of other views (a title with a button), styled and upper-cased like a text one;
    // used in place of `header` when both are given.
    std::optional<View> headerContent = {};
};

// A group of rows in a list or form, with an optional header above and footer below:
// `Section({rows...}, {.header = Text("Channels"), .footer = Text("Shown in the widget.")})`.
// Outside a list its rows simply stack.
class Section : public View {
public:
    explicit Section(std::vector<View> rows, SectionLabels labels = {});
    Section(View rows, SectionLabels labels);
};

// What a section resolves to: the list reads its parts; anywhere else it lays out as a stack.
class SectionElement : public WrapperElement {
public:
    SectionElement(ElementPtr stacked, SectionLabels labels, ElementList rows)
        : WrapperElement(std::move(stacked)), labels_(std::move(labels)), rows_(std::move(rows)) {}
    std::string kind() const override { return "Section"; }
    const SectionLabels& labels() const { return labels_; }
    const ElementList& rows() const { return rows_; }

private:
    SectionLabels labels_;
    ElementList rows_;
};

} // namespace platform
