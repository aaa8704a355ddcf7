#include "platform/ui/TabView.h"

#include "platform/ui/Element.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewGraph.h"

#include <cmath>

namespace platform {

namespace {

// The tab bar's background runs down into the home indicator's strip.
constexpr CGFloat tabBarBottomInset = Metrics::homeIndicatorHeight;
// How far a pager swipe (or where it would come to rest) must travel to turn the page.
constexpr CGFloat pageSwipeThreshold = 50;

// Turning forward, the next page slides in from the trailing side as the current one leaves by the
// leading side; backward the other way. A pager that comes on screen shows its page at once.
View slidingPages(View page, std::string identity, bool turned, bool forward) {
    Transition fromTrailing = Transition::offsetBySize({1, 0});
    Transition toLeading = Transition::offsetBySize({-1, 0});
    Transition coming =
        Transition::asymmetric(turned ? (forward ? fromTrailing : toLeading) : Transition::identity(),
                               Transition::identity())
            .animation(StandardMotion::page);
    Transition leaving = (forward ? toLeading : fromTrailing).animation(StandardMotion::page);
    // Beneath the new page, so that the pager's clip holds the leaving one too.
    return transitionContainer(page.transition(coming).id(std::move(identity)), leaving, true);
}

struct TabItem {
    std::string title;
    std::string systemImage;
};

// `.tag` and `.tabItem`: transparent to layout, read by the TabView that holds the view.
class TagNode : public ViewNode {
public:
    TagNode(View child, std::any tag) : child_(std::move(child)), tag_(std::move(tag)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return child_.resolve(environment, context);
    }
    const View& child() const { return child_; }
    const std::any& tag() const { return tag_; }

private:
    View child_;
    std::any tag_;
};

class TabItemNode : public ViewNode {
public:
    TabItemNode(View child, TabItem item) : child_(std::move(child)), item_(std::move(item)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return child_.resolve(environment, context);
    }
    const View& child() const { return child_; }
    const TabItem& item() const { return item_; }

private:
    View child_;
    TabItem item_;
};

struct Tab {
    View content;
    std::any tag;
    TabItem item;
};

Tab unwrap(const View& child, int position) {
    Tab tab{child, std::any(position), {}};
    for (const ViewNode* node = child.node().get(); node;) {
        if (const auto* tagged = dynamic_cast<const TagNode*>(node)) {
            tab.tag = tagged->tag();
            node = tagged->child().node().get();
        } else if (const auto* item = dynamic_cast<const TabItemNode*>(node)) {
            tab.item = item->item();
            node = item->child().node().get();
        } else {
            break;
        }
    }
    return tab;
}

class ResolvedNode : public ViewNode {
public:
    explicit ResolvedNode(ElementList elements) : elements_(std::move(elements)) {}
    ElementList resolve(const EnvironmentValues&, ResolveContext&) const override { return elements_; }

private:
    ElementList elements_;
};

View tabBar(const std::vector<Tab>& tabs, int selected, const std::function<void(int)>& select,
            const Color& selectedTint) {
    std::vector<View> buttons;
    for (int index = 0; index < static_cast<int>(tabs.size()); ++index) {
        const TabItem& item = tabs[static_cast<std::size_t>(index)].item;
        Color tint = index == selected ? selectedTint : Color(UIColor::systemGray());
        buttons.push_back(
            VStack(HorizontalAlignment::center, 2,
                   {View(Image::systemName(item.systemImage)
                             .font(Font::system(Metrics::tabBarItemSymbolSize - 1))),
                    View(Text::verbatim(item.title)
                             .font(Font::system(Metrics::tabBarItemTitleSize, Font::Weight::medium))
                             .lineLimit(1))})
                .foregroundColor(tint)
                .frame({.maxWidth = infinity, .maxHeight = infinity})
                .contentShape(Rectangle())
                .onTapGesture([select, index] { select(index); })
                .accessibilityValue(index == selected ? "selected" : ""));
    }
    View hairline = Rectangle().fill(Color(UIColor::separator())).frame({}, Metrics::separatorThickness);
    return HStack(VerticalAlignment::center, 0, buttons)
        .frame({.maxWidth = infinity, .minHeight = Metrics::tabBarHeight, .maxHeight = Metrics::tabBarHeight})
        .padding(Edge::bottom, tabBarBottomInset)
        .background(Color(UIColor::systemBackground()).opacity(0.94))
        .overlay(hairline, Alignment::top)
        .accessibilityIdentifier("tabBar");
}

class TabViewNode : public ViewNode {
public:
    TabViewNode(std::optional<TabView::Selection> selection, std::vector<View> children)
        : selection_(std::move(selection)), children_(std::move(children)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        std::vector<Tab> tabs;
        for (std::size_t i = 0; i < children_.size(); ++i)
            tabs.push_back(unwrap(children_[i], static_cast<int>(i)));
        ViewContext viewContext(environment, context);
        auto own = viewContext.state("selection", 0);

        int selected = 0;
        std::function<void(int)> select;
        if (selection_) {
            for (std::size_t i = 0; i < tabs.size(); ++i)
                if (selection_->isSelected(tabs[i].tag)) {
                    selected = static_cast<int>(i);
                    break;
                }
            auto selection = *selection_;
            std::vector<std::any> tags;
            for (const auto& tab : tabs)
                tags.push_back(tab.tag);
            select = [selection, tags](int index) {
                selection.select(tags[static_cast<std::size_t>(index)]);
            };
        } else {
            selected = std::clamp(*own, 0, std::max(0, static_cast<int>(tabs.size()) - 1));
            select = [own](int index) { own.set(index); };
        }

        const std::string self = context.identity();
        auto tabName = [](std::size_t index) { return "tab-" + std::to_string(index); };
        if (auto* graph = context.graph())
            for (std::size_t i = 0; i < tabs.size(); ++i)
                if (static_cast<int>(i) != selected)
                    graph->keepHidden(self + "/#" + tabName(i));

        EnvironmentValues inner = environment;
        inner.set(tabViewStyleKey, TabViewStyle{});
        ElementList content;
        if (!tabs.empty()) {
            auto scope = context.explicitChild(tabName(static_cast<std::size_t>(selected)));
            content = tabs[static_cast<std::size_t>(selected)].content.resolve(inner, context);
        }
        View page = View(std::make_shared<ResolvedNode>(content))
                        .frame({.maxWidth = infinity, .maxHeight = infinity});
        int count = static_cast<int>(tabs.size());
        const TabViewStyle& style = environment[tabViewStyleKey];
        auto shownPage =
            viewContext.stateObject<std::optional<int>>("shownPage", [] { return new std::optional<int>(); });
        bool turned = shownPage->has_value() && **shownPage != selected;
        bool forward = turned && **shownPage < selected;
        *shownPage = selected;
        View whole;
        if (style.kind == TabViewStyle::Kind::page) {
            page = slidingPages(page, tabName(static_cast<std::size_t>(selected)), turned, forward);
            bool dots = style.indexDisplayMode != TabViewStyle::IndexDisplayMode::never;
            std::vector<View> layers{page};
            if (dots)
                layers.push_back(PageControl(count, selected).padding(Edge::bottom, 12));
            DragGesture swipe{.direction = DragGesture::Direction::horizontal};
            swipe.onEnded = [select, selected, count](const DragValue& value) {
                CGFloat moved = std::abs(value.translation.width) >= pageSwipeThreshold
                                    ? value.translation.width
                                    : value.predictedEndTranslation.width;
                if (moved <= -pageSwipeThreshold && selected + 1 < count)
                    select(selected + 1);
                else if (moved >= pageSwipeThreshold && selected > 0)
                    select(selected - 1);
            };
            whole = ZStack(Alignment::bottom, layers)
                        .clipped()
                        .contentShape(Rectangle())
                        .gesture(swipe)
                        .accessibilityIdentifier("pager");
        } else {
            View bar = tabBar(tabs, selected, select, environment.tintOrAccent());
            whole = VStack(HorizontalAlignment::center, 0, {page, bar})
                        .frame({.maxWidth = infinity, .maxHeight = infinity});
        }
        ElementList elements;
        {
            auto chrome = context.explicitChild("chrome");
            elements = whole.resolve(environment, context);
        }
        return elements;
    }

private:
    std::optional<TabView::Selection> selection_;
    std::vector<View> children_;
};

} // namespace

const std::any* viewTag(const View& view) {
    for (const ViewNode* node = view.node().get(); node;) {
        if (const auto* tagged = dynamic_cast<const TagNode*>(node))
            return &tagged->tag();
        const auto* item = dynamic_cast<const TabItemNode*>(node);
        if (!item)
            return nullptr;
        node = item->child().node().get();
    }
    return nullptr;
}

View View::taggedWith(std::any value) const {
    return View(std::make_shared<TagNode>(*this, std::move(value)));
}

View View::tabItem(std::string title, std::string systemImage) const {
    return View(std::make_shared<TabItemNode>(*this, TabItem{std::move(title), std::move(systemImage)}));
}

View View::tabViewStyle(TabViewStyle style) const {
    return environment(tabViewStyleKey, style);
}

TabView::TabView(std::vector<View> children) : TabView(std::nullopt, std::move(children)) {}

TabView::TabView(std::optional<Selection> selection, std::vector<View> children)
    : View(std::make_shared<TabViewNode>(std::move(selection), std::move(children))) {}

} // namespace platform
