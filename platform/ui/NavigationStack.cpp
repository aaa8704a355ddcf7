#include "platform/ui/NavigationStack.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewGraph.h"

#include <map>

namespace platform {

// The bar sits below the status bar once the host reports safe areas; until then at the top.
constexpr CGFloat navigationBarTopInset = 0;

void NavigationScope::push(NavigationEntry entry) const {
    int keep = level;
    std::vector<NavigationEntry> dropped;
    path.update([&](NavigationPath& current) {
        entry.id = current.nextId++;
        if (static_cast<int>(current.entries.size()) > keep) {
            dropped.assign(current.entries.begin() + keep, current.entries.end());
            current.entries.resize(static_cast<std::size_t>(keep));
        }
        current.entries.push_back(std::move(entry));
    });
    for (auto& gone : dropped)
        if (gone.onPop)
            gone.onPop();
}

void NavigationScope::popTo(int target) const {
    std::vector<NavigationEntry> dropped;
    path.update([&](NavigationPath& current) {
        if (target >= 0 && static_cast<int>(current.entries.size()) > target) {
            dropped.assign(current.entries.begin() + target, current.entries.end());
            current.entries.resize(static_cast<std::size_t>(target));
        }
    });
    // Later screens first, as they leave.
    for (auto gone = dropped.rbegin(); gone != dropped.rend(); ++gone)
        if (gone->onPop)
            gone->onPop();
}

namespace {

// What the stack remembers of each screen from when it was last on top: the back button of the
// screen above shows its title.
struct ScreenLook {
    std::string title;
    NavigationBarTitleDisplayMode mode = NavigationBarTitleDisplayMode::large;
};
using ScreenLooks = std::map<std::uint64_t, ScreenLook>;

// The screen on top in the last pass, so that a change of it is known as a push or a pop.
struct TopScreen {
    std::optional<std::uint64_t> id; // none before the first pass
    int level = 0;
    bool popped = false;
};

// A pushed screen slides in from the trailing edge over the one under it, which moves a third of
// its width to the leading side; a pop plays the same backwards. Only a change of the top screen
// moves: a stack that comes on screen with its presenter shows its screen at once.
View slidingScreens(View screen, std::string identity, bool changed, bool popped) {
    Transition under = Transition::offsetBySize({-StandardMotion::pushedUnderShare, 0});
    Transition over = Transition::move(Edge::trailing);
    Transition coming = Transition::asymmetric(changed ? (popped ? under : over) : Transition::identity(),
                                               Transition::identity())
                            .animation(StandardMotion::navigation);
    Transition leaving = (popped ? over : under).animation(StandardMotion::navigation);
    return transitionContainer(screen.transition(coming).id(std::move(identity)), leaving, !popped);
}

// Elements resolved already, handed to a view tree as they are.
class ResolvedNode : public ViewNode {
public:
    explicit ResolvedNode(ElementList elements) : elements_(std::move(elements)) {}
    ElementList resolve(const EnvironmentValues&, ResolveContext&) const override { return elements_; }

private:
    ElementList elements_;
};

// Below a large title at rest the bar is clear (unless tinted), and what the screen lays over its own top
// edge (a background that ignores the safe area) reaches up under the bar to the top of the screen, as on the
// phone: the content's top counts as the safe area's edge for what is inside it.
class UnderClearBarElement : public WrapperElement {
public:
    using WrapperElement::WrapperElement;
    std::string kind() const override { return "UnderClearBar"; }
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override {
        auto& context = placer.context();
        auto safe = context.safeArea();
        auto screen = context.screenBounds();
        if (!safe || !screen || frame.minY() <= safe->minY() + 0.5) {
            placer.place(*child_, frame, proposal);
            return;
        }
        CGRect inner{safe->minX(), frame.minY(), safe->width(),
                     std::max<CGFloat>(0, safe->maxY() - frame.minY())};
        context.setScreen(*screen, inner);
        placer.place(*child_, frame, proposal);
        context.setScreen(*screen, *safe);
    }
};

ElementList underClearBar(ElementList content) {
    for (auto& element : content)
        element = std::make_shared<UnderClearBarElement>(std::move(element));
    return content;
}

Color barBackground() {
    const auto& appearance = NavigationBarAppearance::shared();
    if (appearance.barTintColor)
        return Color(*appearance.barTintColor);
    // The translucent material, drawn as the system background slightly see-through.
    return Color(UIColor::systemBackground()).opacity(0.94);
}

View items(const std::vector<ToolbarItem>& all, bool leading) {
    std::vector<View> views;
    for (const auto& item : all) {
        bool isLeading = item.placement == ToolbarItemPlacement::navigationBarLeading;
        if (isLeading == leading)
            views.push_back(item.content);
    }
    return HStack(VerticalAlignment::center, 16, views);
}

View backButton(const NavigationScope& scope, const std::string& previousTitle) {
    std::string title = previousTitle.empty() ? "Back" : previousTitle;
    return Button(
               ButtonAction{"Back", [scope] { scope.popTo(scope.level - 1); }},
               HStack(VerticalAlignment::center, 5,
                      {View(Image::systemName("chevron.left").font(Font::system(17, Font::Weight::semibold))),
                       View(Text::verbatim(title).font(Font::system(17)).lineLimit(1))}))
        .accessibilityLabel("Back");
}

View bar(const std::string& title, NavigationBarTitleDisplayMode mode,
         const std::vector<ToolbarItem>& toolbar, std::optional<View> back) {
    const auto& appearance = NavigationBarAppearance::shared();
    // Without a title there is no large title to show, only the bar.
    bool large = mode == NavigationBarTitleDisplayMode::large && !title.empty();
    std::vector<View> leading;
    if (back)
        leading.push_back(*back);
    leading.push_back(items(toolbar, true));
    View row = HStack(VerticalAlignment::center, 8,
                      {HStack(VerticalAlignment::center, 16, leading)
                           .frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                       items(toolbar, false)})
                   .padding(Edge::Set::horizontal, Metrics::navigationBarContentInset)
                   .frame({.maxWidth = infinity,
                           .minHeight = Metrics::navigationBarHeight,
                           .maxHeight = Metrics::navigationBarHeight});
    if (!large && !title.empty())
        row = row.overlay(Text::verbatim(title)
                              .font(Font::system(17, Font::Weight::semibold))
                              .foregroundColor(Color(appearance.titleTextColor))
                              .lineLimit(1)
                              .padding(Edge::Set::horizontal, 100)
                              .accessibilityIdentifier("navigationTitle"));
    std::vector<View> rows{row};
    if (large)
        rows.push_back(
            Text::verbatim(title)
                .font(Font::system(34, Font::Weight::bold))
                .foregroundColor(Color(appearance.largeTitleTextColor))
                .lineLimit(1)
                .accessibilityIdentifier("navigationTitle")
                .padding(Edge::Set::horizontal, Metrics::navigationBarContentInset)
                .frame({.maxWidth = infinity,
                        .minHeight = Metrics::largeTitleNavigationBarHeight - Metrics::navigationBarHeight,
                        .maxHeight = Metrics::largeTitleNavigationBarHeight - Metrics::navigationBarHeight,
                        .alignment = Alignment::leading}));
    View drawn = VStack(HorizontalAlignment::center, 0, rows).padding(Edge::top, navigationBarTopInset);
    // A tint set on the bar's shared look fills it in every state, a large title's included.
    if (!large || appearance.barTintColor)
        drawn = drawn.background(barBackground());
    // A large title at rest sits on the screen without the hairline the inline bar draws.
    if (!large)
        drawn = drawn.overlay(
            Rectangle().fill(Color(UIColor::separator())).frame({}, Metrics::separatorThickness),
            Alignment::bottom);
    return drawn.accessibilityIdentifier("navigationBar");
}

class NavigationStackNode : public ViewNode {
public:
    explicit NavigationStackNode(View root) : root_(std::move(root)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ViewContext viewContext(environment, context);
        auto path = viewContext.state("path", NavigationPath{});
        auto looks = viewContext.stateObject<ScreenLooks>("looks", [] { return new ScreenLooks(); });
        const std::string stack = context.identity();

        // A screen pushed by a selection goes when the selection stops naming it.
        std::size_t shown = 0;
        while (shown < path->entries.size() &&
               (!path->entries[shown].isStillSelected || path->entries[shown].isStillSelected()))
            ++shown;
        if (shown < path->entries.size() && context.graph()) {
            NavigationScope scope{path, static_cast<int>(shown)};
            MainQueue::main().async([scope] {
                // Without running the pop actions: the selection has moved on already.
                scope.path.update([&](NavigationPath& current) {
                    if (current.entries.size() > static_cast<std::size_t>(scope.level))
                        current.entries.resize(static_cast<std::size_t>(scope.level));
                });
            });
        }

        int level = static_cast<int>(shown);
        std::uint64_t topId = level == 0 ? 0 : path->entries[shown - 1].id;
        auto top = viewContext.stateObject<TopScreen>("top", [] { return new TopScreen(); });
        bool changed = top->id && *top->id != topId;
        if (top->id != topId)
            *top = {topId, level, level < top->level};
        auto screenName = [](std::uint64_t id) { return "screen-" + std::to_string(id); };
        if (auto* graph = context.graph()) {
            graph->keepHidden(stack + "/#" + screenName(0));
            for (std::size_t i = 0; i < shown; ++i)
                graph->keepHidden(stack + "/#" + screenName(path->entries[i].id));
        }

        NavigationScope scope{path, level};
        EnvironmentValues inner = environment;
        inner.set(navigationScope, std::optional<NavigationScope>(scope));
        inner.showsNavigationChevron = false;
        if (level > 0) {
            inner.isPresented = true;
            inner.dismiss = [scope] { scope.popTo(scope.level - 1); };
        }

        // The screen's own preferences: its title and items are read here, the rest passed on.
        PreferenceValues outer = std::move(context.preferences);
        context.preferences = PreferenceValues();
        ElementList content;
        {
            auto screenScope = context.explicitChild(screenName(topId));
            const View& screen = level == 0 ? root_ : path->entries[shown - 1].destination;
            content = screen.resolve(inner, context);
        }
        PreferenceValues offered = std::move(context.preferences);
        context.preferences = std::move(outer);

        ScreenLook look;
        if (const auto* title = offered[navigationTitlePreference])
            look.title = *title;
        NavigationBarTitleDisplayMode mode = NavigationBarTitleDisplayMode::automatic;
        if (const auto* chosen = offered[navigationTitleDisplayModePreference])
            mode = *chosen;
        if (mode == NavigationBarTitleDisplayMode::automatic) {
            auto previous =
                level == 0 ? looks->end() : looks->find(level == 1 ? 0 : path->entries[shown - 2].id);
            mode = previous == looks->end() ? NavigationBarTitleDisplayMode::large : previous->second.mode;
        }
        look.mode = mode;
        std::string previousTitle;
        if (level > 0)
            if (auto previous = looks->find(level == 1 ? 0 : path->entries[shown - 2].id);
                previous != looks->end())
                previousTitle = previous->second.title;
        (*looks)[topId] = look;
        // Forget the looks of screens that were popped.
        for (auto it = looks->begin(); it != looks->end();) {
            bool live = it->first == 0;
            for (std::size_t i = 0; i < shown && !live; ++i)
                live = path->entries[i].id == it->first;
            it = live ? std::next(it) : looks->erase(it);
        }

        std::vector<ToolbarItem> toolbar;
        if (const auto* offeredItems = offered[toolbarPreference])
            toolbar = *offeredItems;
        mergePresentedLayers(context.preferences, offered);
        context.preferences.merge(offered);

        std::optional<View> back;
        if (level > 0)
            back = backButton(scope, previousTitle);
        ElementList barElements;
        {
            // The items act for the screen: a toolbar button's `dismiss` pops it.
            auto barScope = context.explicitChild("bar");
            barElements = bar(look.title, mode, toolbar, back).resolve(inner, context);
        }
        bool clearBar = mode == NavigationBarTitleDisplayMode::large && !look.title.empty();
        if (clearBar)
            content = underClearBar(std::move(content));
        View whole = VStack(HorizontalAlignment::center, 0,
                            {View(std::make_shared<ResolvedNode>(barElements)).zIndex(1),
                             View(std::make_shared<ResolvedNode>(content))
                                 .frame({.maxWidth = infinity, .maxHeight = infinity})})
                         .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
                         .background(UIColor::systemBackground());
        return slidingScreens(whole, screenName(topId), changed, top->popped).resolve(environment, context);
    }

private:
    View root_;
};

} // namespace

NavigationStack::NavigationStack(View root) : View(std::make_shared<NavigationStackNode>(std::move(root))) {}

} // namespace platform
