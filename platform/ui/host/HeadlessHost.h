#pragma once

#include "platform/imageio/Bitmap.h"
#include "platform/ui/Environment.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/cairo/CairoRenderer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// How a host presents the view, beyond the canvas (a widget's frame, background and margins): the
// environment values it sets for the root, and the root element made from the resolved content,
// which is offered the canvas and centred in it.
struct Presentation {
    std::function<void(EnvironmentValues&)> environment = {};
    std::function<ElementPtr(ElementPtr content, const EnvironmentValues&, ResolveContext&)> frame = {};
    // A last change to the laid-out tree before it is inspected or drawn (a recolouring of what the
    // nodes draw).
    std::function<void(LayoutTree&)> finish = {};
};

// The status bar above and the home indicator below an app screen of the 393x852 phone.
inline constexpr EdgeInsets appScreenSafeAreaInsets{59, 0, 34, 0};

struct RenderOptions {
    CGSize size{390, 844}; // points
    double scale = 1;      // pixels per point
    ColorScheme colorScheme = ColorScheme::light;
    // Further environment values for the root, after the host set its own.
    std::function<void(EnvironmentValues&)> environment = {};
    // Painted under the view; none leaves the canvas transparent.
    std::optional<Color> backdrop = {};
    // The bars' room at the canvas edges: the content is laid out inside it unless it ignores the
    // safe area. None for widgets and plain renders; `appScreenSafeAreaInsets` for a phone screen.
    EdgeInsets safeAreaInsets = {};
    // The file name stem of the PNG written to the dump folder.
    std::string label = "render";
    Presentation presentation = {};
};

// A whole phone screen (393 by 852 points at scale 2) in a colour scheme: its bars' safe area and
// the system background under the view.
RenderOptions appScreenOptions(ColorScheme scheme = ColorScheme::light, std::string label = "screen");

struct Rendering {
    LayoutTree tree;
    Bitmap bitmap;
};

// Renders any view without a display: the root (the view, or the presentation's frame around it) is
// offered the canvas size and centred in it, laid out, turned into a draw list and drawn with Cairo.
class HeadlessHost {
public:
    HeadlessHost();
    explicit HeadlessHost(const TextMeasurer& measurer);

    // Layout only: the inspectable node list.
    LayoutTree inspect(const View& view, const RenderOptions& options) const;
    // Layout and pixels. Writes a PNG to the dump folder when one is set.
    Rendering render(const View& view, const RenderOptions& options) const;
    // Throws std::runtime_error when the file cannot be written.
    Rendering renderPNG(const View& view, const RenderOptions& options,
                        const std::filesystem::path& file) const;
    // Renders, then keeps running the main queue and rendering again while observables read by
    // the views change, until nothing changes any more or `timeoutSeconds` of real time passed.
    Rendering renderWhenSettled(const View& view, const RenderOptions& options,
                                double timeoutSeconds = 10) const;

    // Taps at a point (root coordinates) of a laid-out tree: runs the front-most button's action.
    // False when there is no button there, or its action does nothing.
    static bool tap(const LayoutTree& tree, CGPoint point);

    // Every PNG rendered from now on is also written to this folder (none: stop).
    static void setDumpFolder(std::optional<std::filesystem::path> folder);
    static std::optional<std::filesystem::path> dumpFolder();

    // One layout of the view, resolving it in `resolve` (which may carry an interactive host's
    // view graph), and the drawing of a laid-out tree: the two halves of `render`. A host laying
    // out again passes the node count of its last tree, so that the list is not grown node by node.
    LayoutTree layout(const View& view, const RenderOptions& options, ResolveContext& resolve,
                      std::size_t expectedNodes = 0) const;
    Rendering draw(LayoutTree tree, const RenderOptions& options) const;
    // The same drawing into a canvas the caller keeps from frame to frame.
    const Bitmap& draw(const LayoutTree& tree, const RenderOptions& options, CairoRenderer& canvas) const;

private:
    LayoutTree layout(const View& view, const RenderOptions& options) const;
    const TextMeasurer& measurer_;
};

} // namespace platform
