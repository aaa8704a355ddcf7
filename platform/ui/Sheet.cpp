// Sheets: the content slides up over the dimmed screen, leaving the status bar's strip above it.
#include "platform/ui/Element.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/StandardMotion.h"

#include <algorithm>

namespace platform {

namespace {

// What the content of a sheet asked of it while it resolved.
struct SheetSettings {
    bool interactiveDismissDisabled = false;
    Visibility dragIndicator = Visibility::automatic;
};
const EnvironmentKey<std::shared_ptr<SheetSettings>> sheetSettingsKey{nullptr};

// The gap between the status bar and the top of a large sheet.
constexpr CGFloat sheetTopGap = 10;
// A drag down beyond this share of the sheet's height closes it; so does a flick whose predicted
// end lies beyond half of it.
constexpr CGFloat dismissShare = 1.0 / 3;
constexpr CGFloat flickShare = 0.5;
// Pulling a sheet that cannot be dismissed moves it this much of the finger's way.
constexpr CGFloat resistance = 0.15;

// A sheet lies on the elevated background: white, or in the dark a grey lifted off the black
// screen behind it (#1C1C1E).
UIColor sheetBackground() {
    return UIColor::dynamic(UIColor::systemBackground().resolved(ColorScheme::light),
                            UIColor::secondarySystemBackground().resolved(ColorScheme::dark));
}

class SettingNode : public ViewNode {
public:
    SettingNode(View child, std::function<void(SheetSettings&)> apply)
        : child_(std::move(child)), apply_(std::move(apply)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        if (const auto& settings = environment[sheetSettingsKey])
            apply_(*settings);
        return child_.resolve(environment, context);
    }

private:
    View child_;
    std::function<void(SheetSettings&)> apply_;
};

class SheetLayerNode : public ViewNode {
public:
    SheetLayerNode(std::function<View()> content, Binding<bool> isPresented, CGSize screen)
        : content_(std::move(content)), isPresented_(std::move(isPresented)), screen_(screen) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ViewContext viewContext(environment, context);
        auto dragOffset = viewContext.state("dragOffset", CGFloat(0));
        auto close = closing(isPresented_);

        auto settings = std::make_shared<SheetSettings>();
        EnvironmentValues inside = environment;
        inside.isPresented = true;
        inside.dismiss = close;
        inside.set(sheetSettingsKey, settings);
        // The content first: whether the sheet may be swiped away is the content's to say.
        ElementList content;
        {
            auto scope = context.explicitChild("content");
            content = content_().resolve(inside, context);
        }
        bool locked = settings->interactiveDismissDisabled;
        CGFloat height = std::max<CGFloat>(0, screen_.height - Metrics::statusBarHeight - sheetTopGap);

        View panel = resolvedView(std::move(content))
                         .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
                         .frame(screen_.width, height)
                         .background(RoundedRectangle(Metrics::sheetCornerRadius)
                                         .fill(sheetBackground())
                                         // Only the top corners are rounded: the bottom ones lie
                                         // below the screen's edge.
                                         .padding(Edge::bottom, -Metrics::sheetCornerRadius))
                         .accessibilityIdentifier("sheet");
        if (settings->dragIndicator == Visibility::visible)
            panel =
                panel.overlay(Capsule()
                                  .fill(UIColor::systemFill())
                                  .frame(Metrics::sheetGrabberSize.width, Metrics::sheetGrabberSize.height)
                                  .padding(Edge::top, 5)
                                  .accessibilityIdentifier("sheet.dragIndicator"),
                              Alignment::top);
        panel = panel.offset(0, *dragOffset)
                    .gesture(DragGesture{
                        .direction = DragGesture::Direction::vertical,
                        .onChanged =
                            [dragOffset, locked](const DragValue& value) {
                                CGFloat down = std::max<CGFloat>(0, value.translation.height);
                                dragOffset.set(locked ? down * resistance : down);
                            },
                        .onEnded =
                            [dragOffset, locked, height, close](const DragValue& value) {
                                dragOffset.set(0);
                                bool far = value.translation.height > height * dismissShare;
                                bool flick = value.predictedEndTranslation.height > height * flickShare;
                                if (!locked && (far || flick))
                                    close();
                            },
                        .onCancelled = [dragOffset] { dragOffset.set(0); },
                    });
        // The panel slides up over a dimming that fades in, and both go back the same way.
        panel = panel.transition(Transition::move(Edge::bottom).animation(StandardMotion::sheet));
        View dimming = dimmingView(Metrics::sheetDimmingOpacity, {})
                           .transition(Transition::opacity().animation(StandardMotion::sheet));
        View layer =
            ZStack(Alignment::bottom, {dimming, panel}).frame({.maxWidth = infinity, .maxHeight = infinity});
        return closingOnEscape(layer, locked ? std::function<void()>() : close).resolve(environment, context);
    }

private:
    std::function<View()> content_;
    Binding<bool> isPresented_;
    CGSize screen_;
};

} // namespace

View View::sheet(Binding<bool> isPresented, std::function<void()> onDismiss,
                 std::function<View()> content) const {
    return presenting(*this, "Sheet",
                      [isPresented, onDismiss = std::move(onDismiss), content = std::move(content)](
                          const EnvironmentValues& environment, ResolveContext& context, const AnchorFrame&) {
                          bool shown = isPresented.get();
                          if (auto* graph = context.graph(); graph && onDismiss)
                              graph->onChange(
                                  context.identity(), "sheet.isPresented", std::any(shown),
                                  [](const std::any& a, const std::any& b) {
                                      return std::any_cast<bool>(a) == std::any_cast<bool>(b);
                                  },
                                  [onDismiss, shown] {
                                      if (!shown)
                                          onDismiss();
                                  });
                          if (!shown)
                              return;
                          presentLayer(context, {.identity = context.identity() + "|sheet",
                                                 .environment = environment,
                                                 .transition = PresentationTransition::slide,
                                                 .make = [content, isPresented](CGSize screen) {
                                                     return View(std::make_shared<SheetLayerNode>(
                                                         content, isPresented, screen));
                                                 }});
                      });
}

View View::sheet(Binding<bool> isPresented, std::function<View()> content) const {
    return sheet(std::move(isPresented), {}, std::move(content));
}

View View::interactiveDismissDisabled(bool disabled) const {
    return View(std::make_shared<SettingNode>(
        *this, [disabled](SheetSettings& settings) { settings.interactiveDismissDisabled |= disabled; }));
}

View View::presentationDragIndicator(Visibility visibility) const {
    return View(std::make_shared<SettingNode>(
        *this, [visibility](SheetSettings& settings) { settings.dragIndicator = visibility; }));
}

} // namespace platform
