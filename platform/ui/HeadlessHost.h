#pragma once

#include "Environment.h"
#include "LayoutTree.h"
#include "TextMeasurer.h"
#include "View.h"
#include "platform/imageio/Bitmap.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// How the widget host presents a widget: the family's size, the content margins, the container
// background clipped to the widget's rounded corners, the rendering mode.
//
// Sizes (points, those of a 6.1-inch phone): systemSmall 170 x 170, systemMedium 364 x 170,
// systemLarge 364 x 382, systemExtraLarge 364 x 382, accessoryRectangular 172 x 76,
// accessoryCircular 76 x 76, accessoryInline 257 x 26. Home-screen families have 16-point content
// margins and a corner radius of 22, with the container background shown; accessory families have
// neither margins nor a container background, and are drawn in the vibrant mode. The outermost
// container background of the content is drawn behind it; when it is empty or missing, and in the
// accented and vibrant modes, the platform's own widget background is drawn instead (white, or
// 28/28/30 in the dark scheme). Content is not recoloured in those modes, except that images marked
// `widgetAccentedRenderingMode(.desaturated)` are drawn grey in the accented mode.
struct WidgetPresentation {
    WidgetFamily family = WidgetFamily::systemSmall;
    WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
    std::optional<bool> showsContainerBackground = {}; // none: the family's default
    std::optional<CGFloat> contentMargin = {};         // none: the family's default
    std::optional<CGFloat> cornerRadius = {};          // none: the family's default

    static CGSize size(WidgetFamily family);
    static bool isAccessory(WidgetFamily family);
    bool showsBackground() const;
    CGFloat margin() const;
    CGFloat radius() const;
};

struct RenderOptions {
    CGSize size{390, 844}; // points; a widget presentation sets its own
    double scale = 1;      // pixels per point
    ColorScheme colorScheme = ColorScheme::light;
    // Further environment values for the root, after the host set its own.
    std::function<void(EnvironmentValues&)> environment = {};
    // Painted under the view; none leaves the canvas transparent.
    std::optional<Color> backdrop = {};
    // The file name stem of the PNG written to the dump folder.
    std::string label = "render";
    std::optional<WidgetPresentation> widget = {};

    static RenderOptions forWidget(WidgetFamily family, ColorScheme scheme = ColorScheme::light,
                                   double scale = 2);
};

struct Rendering {
    LayoutTree tree;
    Bitmap bitmap;
};

// Renders any view without a display: the root is offered the canvas size and centred in it, laid
// out, turned into a draw list and drawn with Cairo.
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
    // False when there is no button there.
    static bool tap(const LayoutTree& tree, CGPoint point);

    // Every PNG rendered from now on is also written to this folder (none: stop).
    static void setDumpFolder(std::optional<std::filesystem::path> folder);
    static std::optional<std::filesystem::path> dumpFolder();

private:
    LayoutTree layout(const View& view, const RenderOptions& options) const;
    Rendering draw(LayoutTree tree, const RenderOptions& options) const;
    const TextMeasurer& measurer_;
};

} // namespace platform
