#include "HeadlessHost.h"

#include "CairoRenderer.h"
#include "DrawList.h"
#include "Elements.h"
#include "Observable.h"
#include "PangoTextMeasurer.h"
#include "platform/foundation/MainQueue.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

// The platform's own widget background, drawn when the content gives no container background.
UIColor platformWidgetBackground() {
    return UIColor::dynamic({1, 1, 1, 1}, {28 / 255.0, 28 / 255.0, 30 / 255.0, 1});
}

// The home screen's frame of a widget: its container background over the whole widget, the
// content inside the margins, everything clipped to the rounded corners.
class WidgetElement : public Element {
public:
    WidgetElement(ElementPtr content, ElementPtr background, CGFloat margin, CGFloat radius)
        : content_(std::move(content)), background_(std::move(background)), margin_(margin), radius_(radius) {
    }

    std::string kind() const override { return "Widget"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return proposal.replacingUnspecifiedDimensions();
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        if (radius_ <= 0)
            return;
        LayerEffects effects;
        Path clip;
        clip.addRoundedRect(frame, {radius_, radius_}, RoundedCornerStyle::continuous);
        effects.clip = clip;
        node.effects = std::make_shared<LayerEffects>(effects);
        node.attributes["cornerRadius"] = formatNumber(radius_);
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        if (background_) {
            placer.context().size(*background_, frame.size);
            placer.place(*background_, frame, frame.size);
        }
        CGRect inner = frame.insetBy(margin_, margin_);
        CGSize size = placer.context().size(*content_, inner.size);
        placer.place(*content_,
                     {alignedOrigin(inner, size, Alignment::center, LayoutDirection::leftToRight), size},
                     inner.size);
    }

private:
    ElementPtr content_, background_;
    CGFloat margin_, radius_;
};

std::mutex dumpMutex;
std::optional<std::filesystem::path> dumpFolderValue;
std::atomic<unsigned> dumpCounter{0};

std::string fileStem(const std::string& label) {
    std::string stem;
    for (char c : label)
        stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return stem.empty() ? "render" : stem;
}

void dump(const Bitmap& bitmap, const std::string& label) {
    auto folder = HeadlessHost::dumpFolder();
    if (!folder)
        return;
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    auto name =
        fileStem(label) + "-" + std::to_string(::getpid()) + "-" + std::to_string(dumpCounter++) + ".png";
    try {
        writePNG(bitmap, *folder / name);
    } catch (const std::exception&) {
        // A dump is for people looking at renders; failing to write one must not fail the render.
    }
}

} // namespace

CGSize WidgetPresentation::size(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::systemSmall:
        return {170, 170};
    case WidgetFamily::systemMedium:
        return {364, 170};
    case WidgetFamily::systemLarge:
    case WidgetFamily::systemExtraLarge:
        return {364, 382};
    case WidgetFamily::accessoryRectangular:
        return {172, 76};
    case WidgetFamily::accessoryCircular:
        return {76, 76};
    case WidgetFamily::accessoryInline:
        return {257, 26};
    }
    return {170, 170};
}

bool WidgetPresentation::isAccessory(WidgetFamily family) {
    return family == WidgetFamily::accessoryCircular || family == WidgetFamily::accessoryRectangular ||
           family == WidgetFamily::accessoryInline;
}

bool WidgetPresentation::showsBackground() const {
    return showsContainerBackground.value_or(!isAccessory(family));
}
CGFloat WidgetPresentation::margin() const {
    return contentMargin.value_or(isAccessory(family) ? 0 : 16);
}
CGFloat WidgetPresentation::radius() const {
    return cornerRadius.value_or(isAccessory(family) ? 0 : 22);
}

RenderOptions RenderOptions::forWidget(WidgetFamily family, ColorScheme scheme, double scale) {
    RenderOptions options;
    options.widget = WidgetPresentation{.family = family};
    if (WidgetPresentation::isAccessory(family))
        options.widget->renderingMode = WidgetRenderingMode::vibrant;
    options.size = WidgetPresentation::size(family);
    options.colorScheme = scheme;
    options.scale = scale;
    options.label = description(family);
    return options;
}

HeadlessHost::HeadlessHost() : measurer_(PangoTextMeasurer::shared()) {}
HeadlessHost::HeadlessHost(const TextMeasurer& measurer) : measurer_(measurer) {}

LayoutTree HeadlessHost::layout(const View& view, const RenderOptions& options) const {
    CGSize canvas = options.widget ? WidgetPresentation::size(options.widget->family) : options.size;
    EnvironmentValues environment;
    environment.colorScheme = options.colorScheme;
    environment.displayScale = options.scale;
    if (options.widget) {
        environment.widgetFamily = options.widget->family;
        environment.widgetRenderingMode = options.widget->renderingMode;
        environment.showsWidgetContainerBackground = options.widget->showsBackground();
    }
    if (options.environment)
        options.environment(environment);

    ResolveContext resolve;
    ElementPtr content = combine(view.resolve(environment, resolve));

    LayoutTree tree;
    tree.canvasSize = canvas;
    tree.scale = options.scale;
    tree.colorScheme = environment.colorScheme;
    tree.widgetURL = resolve.widgetURL;
    tree.hasContainerBackground = resolve.containerBackground.has_value();
    LayoutContext context(measurer_);
    Placer placer(context, tree);
    if (!options.widget) {
        CGSize size = context.size(*content, canvas);
        placer.place(
            *content,
            {alignedOrigin({{0, 0}, canvas}, size, Alignment::center, LayoutDirection::leftToRight), size},
            canvas);
        return tree;
    }

    // In the accented and vibrant modes the system draws its own backdrop instead of the content's.
    const auto& presentation = *options.widget;
    ElementPtr background;
    if (presentation.showsBackground()) {
        ElementList elements;
        if (resolve.containerBackground && presentation.renderingMode == WidgetRenderingMode::fullColor)
            elements = resolve.containerBackground->elements;
        if (elements.empty())
            elements.push_back(std::make_shared<ShapeElement>(
                "Color", Rectangle().shared(),
                Paint::solid(platformWidgetBackground().resolved(environment.colorScheme))));
        background = std::make_shared<ZStackElement>(Alignment::center, environment.layoutDirection,
                                                     std::move(elements), "ContainerBackground");
    }
    WidgetElement root(content, background, presentation.margin(), presentation.radius());
    placer.place(root, {{0, 0}, canvas}, canvas);
    return tree;
}

Rendering HeadlessHost::draw(LayoutTree tree, const RenderOptions& options) const {
    DrawList list = DrawList::from(tree);
    if (options.backdrop)
        list.backdrop = options.backdrop->resolved(options.colorScheme);
    CairoRenderer renderer;
    renderer.render(list);
    Rendering rendering{std::move(tree), renderer.bitmap()};
    dump(rendering.bitmap, options.label);
    return rendering;
}

LayoutTree HeadlessHost::inspect(const View& view, const RenderOptions& options) const {
    return layout(view, options);
}

Rendering HeadlessHost::render(const View& view, const RenderOptions& options) const {
    return draw(layout(view, options), options);
}

Rendering HeadlessHost::renderPNG(const View& view, const RenderOptions& options,
                                  const std::filesystem::path& file) const {
    Rendering rendering = render(view, options);
    writePNG(rendering.bitmap, file);
    return rendering;
}

Rendering HeadlessHost::renderWhenSettled(const View& view, const RenderOptions& options,
                                          double timeoutSeconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // A view that changes its own state on every layout would never settle; this bounds the passes.
    constexpr int maximumPasses = 64;
    for (int pass = 0;; ++pass) {
        auto changed = std::make_shared<std::atomic<bool>>(false);
        LayoutTree tree;
        std::vector<Observable::Subscription> subscriptions;
        {
            ObservationScope scope;
            tree = layout(view, options);
            subscriptions = scope.observeAll([changed] {
                changed->store(true);
                MainQueue::main().poke();
            });
        }
        bool settled = subscriptions.empty() || pass + 1 >= maximumPasses;
        // Once the queue is idle and no task is in flight, what the views read will not change.
        if (!settled)
            MainQueue::main().runUntilIdle();
        if (settled || !changed->load() || std::chrono::steady_clock::now() >= deadline)
            return draw(std::move(tree), options);
    }
}

bool HeadlessHost::tap(const LayoutTree& tree, CGPoint point) {
    const LayoutNode* button = tree.buttonAt(point);
    if (!button)
        return false;
    if (button->buttonAction && button->buttonAction->perform)
        button->buttonAction->perform();
    return true;
}

void HeadlessHost::setDumpFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(dumpMutex);
    dumpFolderValue = std::move(folder);
}

std::optional<std::filesystem::path> HeadlessHost::dumpFolder() {
    std::lock_guard lock(dumpMutex);
    return dumpFolderValue;
}

} // namespace platform
