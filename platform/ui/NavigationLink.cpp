#include "platform/ui/NavigationLink.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Stacks.h"

namespace platform {

namespace {

// Marks the link's node, so that inspection and lists can tell link rows apart.
class NavigationLinkElement : public WrapperElement {
public:
    using WrapperElement::WrapperElement;
    std::string kind() const override { return "NavigationLink"; }
    void describe(const CGRect&, const ProposedViewSize&, LayoutNode& node, LayoutContext&) const override {
        node.attributes["navigationLink"] = "true";
    }
};

NavigationEntry entryFor(const View& destination, const std::string& source,
                         const std::optional<NavigationLink::Selection>& selection) {
    NavigationEntry entry;
    entry.destination = destination;
    entry.source = source;
    if (selection) {
        entry.isStillSelected = selection->isSelected;
        auto isSelected = selection->isSelected;
        auto clear = selection->clear;
        // Only while the selection still names this screen: another link may have taken it over.
        entry.onPop = [isSelected, clear] {
            if (isSelected())
                clear();
        };
    }
    return entry;
}

class NavigationLinkNode : public ViewNode {
public:
    NavigationLinkNode(std::optional<NavigationLink::Selection> selection, View destination, View label)
        : selection_(std::move(selection)), destination_(std::move(destination)), label_(std::move(label)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        const auto& scope = environment[navigationScope];
        std::string identity = context.identity();
        auto selection = selection_;
        auto destination = destination_;
        std::function<void()> push = [] {};
        if (scope) {
            NavigationScope at = *scope;
            push = [at, destination, identity, selection] {
                if (selection && !selection->isSelected())
                    selection->select();
                at.push(entryFor(destination, identity, selection));
            };
            // A selection that names this link pushes its screen, after the pass.
            if (selection && selection->isSelected() && context.graph() && !isShown(at, identity))
                MainQueue::main().async([at, destination, identity, selection] {
                    if (selection->isSelected() && !isShown(at, identity))
                        at.push(entryFor(destination, identity, selection));
                });
        }
        bool inList = environment.showsNavigationChevron;
        EnvironmentValues inner = environment;
        inner.showsNavigationChevron = false;
        View label = label_;
        if (inList) {
            label = HStack(VerticalAlignment::center, 8,
                           {label_.frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                            Image::systemName("chevron.right")
                                .font(Font::system(13, Font::Weight::semibold))
                                .foregroundColor(Color(UIColor::tertiaryLabel()))})
                        .frame({.maxWidth = infinity});
            inner.buttonStyle = ButtonStyle::plain;
        }
        View button = Button(ButtonAction{"NavigationLink", push}, label);
        ElementList elements = button.resolve(inner, context);
        for (auto& element : elements)
            element = std::make_shared<NavigationLinkElement>(std::move(element));
        return elements;
    }

private:
    static bool isShown(const NavigationScope& scope, const std::string& identity) {
        const auto& entries = scope.path->entries;
        auto at = static_cast<std::size_t>(scope.level);
        return at < entries.size() && entries[at].source == identity;
    }

    std::optional<NavigationLink::Selection> selection_;
    View destination_;
    View label_;
};

} // namespace

NavigationLink::NavigationLink(View destination, View label)
    : NavigationLink(std::nullopt, std::move(destination), std::move(label)) {}

NavigationLink::NavigationLink(std::optional<Selection> selection, View destination, View label)
    : View(std::make_shared<NavigationLinkNode>(std::move(selection), std::move(destination),
                                                std::move(label))) {}

} // namespace platform
