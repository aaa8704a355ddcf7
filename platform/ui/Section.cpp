#include "platform/ui/Section.h"

#include "platform/ui/Elements.h"
#include "platform/ui/List.h"
#include "platform/ui/Stacks.h"

namespace platform {

namespace {

class SectionNode : public ViewNode {
public:
    SectionNode(View rows, SectionLabels labels) : rows_(std::move(rows)), labels_(std::move(labels)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList rows = rows_.resolve(environment, context);
        std::vector<View> stacked;
        if (labels_.headerContent)
            stacked.push_back(*labels_.headerContent);
        else if (labels_.header)
            stacked.push_back(*labels_.header);
        stacked.push_back(resolvedView(rows));
        if (labels_.footer)
            stacked.push_back(*labels_.footer);
        auto stack = combine(VStack(HorizontalAlignment::leading, 0, stacked).resolve(environment, context));
        return {std::make_shared<SectionElement>(std::move(stack), labels_, std::move(rows))};
    }
    std::string_view identityKind() const override { return "Section"; }

private:
    View rows_;
    SectionLabels labels_;
};

} // namespace

Section::Section(std::vector<View> rows, SectionLabels labels)
    : Section(View(Group(std::move(rows))), std::move(labels)) {}

Section::Section(View rows, SectionLabels labels)
    : View(std::make_shared<SectionNode>(std::move(rows), std::move(labels))) {}

} // namespace platform
