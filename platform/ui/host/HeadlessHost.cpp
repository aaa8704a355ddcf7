#include "platform/ui/host/HeadlessHost.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Observable.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/ViewGraph.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <unistd.h>

namespace platform {

RenderOptions appScreenOptions(ColorScheme scheme, std::string label) {
    RenderOptions options;
    options.size = {393, 852};
    options.scale = 2;
    options.colorScheme = scheme;
    options.safeAreaInsets = appScreenSafeAreaInsets;
    options.backdrop = Color(UIColor::systemBackground());
    options.label = std::move(label);
    return options;
}

namespace {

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

HeadlessHost::HeadlessHost() : measurer_(PangoTextMeasurer::shared()) {}
HeadlessHost::HeadlessHost(const TextMeasurer& measurer) : measurer_(measurer) {}

LayoutTree HeadlessHost::layout(const View& view, const RenderOptions& options) const {
    ResolveContext resolve;
    return layout(view, options, resolve);
}

LayoutTree HeadlessHost::layout(const View& view, const RenderOptions& options, ResolveContext& resolve,
                                std::size_t expectedNodes) const {
    CGSize canvas = options.size;
    EnvironmentValues environment;
    environment.colorScheme = options.colorScheme;
    environment.displayScale = options.scale;
    if (options.presentation.environment)
        options.presentation.environment(environment);
    if (options.environment)
        options.environment(environment);

    ElementPtr root = combine(view.resolve(environment, resolve));
    if (options.presentation.frame)
        root = options.presentation.frame(std::move(root), environment, resolve);
    // Presentations cover the whole screen; the content keeps out of the bars.
    const EdgeInsets& insets = options.safeAreaInsets;
    if (insets != EdgeInsets{})
        root = std::make_shared<SafeAreaElement>(std::move(root), insets);
    root = layerPresentations(std::move(root), canvas, resolve);

    LayoutTree tree;
    tree.nodes.reserve(expectedNodes);
    tree.canvasSize = canvas;
    tree.scale = options.scale;
    tree.colorScheme = environment.colorScheme;
    LayoutContext context(measurer_);
    context.setScreen({{0, 0}, canvas},
                      {{insets.leading, insets.top},
                       {std::max<CGFloat>(0, canvas.width - insets.leading - insets.trailing),
                        std::max<CGFloat>(0, canvas.height - insets.top - insets.bottom)}});
    Placer placer(context, tree);
    CGSize size = context.size(*root, canvas);
    placer.place(
        *root, {alignedOrigin({{0, 0}, canvas}, size, Alignment::center, LayoutDirection::leftToRight), size},
        canvas);
    tree.preferences = std::move(resolve.preferences);
    if (options.presentation.finish)
        options.presentation.finish(tree);
    return tree;
}

Rendering HeadlessHost::draw(LayoutTree tree, const RenderOptions& options) const {
    CairoRenderer canvas;
    draw(tree, options, canvas);
    return {std::move(tree), canvas.takeBitmap()};
}

const Bitmap& HeadlessHost::draw(const LayoutTree& tree, const RenderOptions& options,
                                 CairoRenderer& canvas) const {
    DrawList list = DrawList::from(tree);
    if (options.backdrop)
        list.backdrop = options.backdrop->resolved(options.colorScheme);
    canvas.render(list);
    dump(canvas.bitmap(), options.label);
    return canvas.bitmap();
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
    // The views are on screen for these passes: their appear actions (image loads) run, and end
    // with the graph when the render returns.
    ViewGraph graph;
    for (int pass = 0;; ++pass) {
        auto changed = std::make_shared<std::atomic<bool>>(false);
        LayoutTree tree;
        std::vector<Observable::Subscription> subscriptions;
        {
            ObservationScope scope;
            graph.beginPass();
            ResolveContext resolve(&graph);
            tree = layout(view, options, resolve);
            graph.endPass();
            subscriptions = scope.observeAll([changed] {
                changed->store(true);
                MainQueue::main().poke();
            });
        }
        // The first pass's appear actions may start work that the views will read: always look again.
        if (pass == 0) {
            MainQueue::main().runUntilIdle();
            continue;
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
    // A button whose action does nothing has not performed anything.
    if (!button || !button->buttonAction || !button->buttonAction->perform)
        return false;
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
