#pragma once

#include "platform/imageio/Bitmap.h"
#include "platform/ui/Environment.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/geometry/Path.h"
#include "platform/ui/geometry/ShapeStyle.h"

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace platform {

enum class BlendMode;

// What one node draws, in root coordinates (points).
struct FillShape {
    Path path;
    Paint paint;
    CGRect bounds; // the rectangle gradients are laid along
};
struct StrokeShape {
    Path path;
    Paint paint;
    CGRect bounds;
    CGFloat lineWidth = 1;
};
struct DrawText {
    TextLayoutRequest request;
    CGPoint origin;
    bool redacted = false; // draws a rounded bar per line instead of the glyphs
    CGSize size;
};
struct DrawImage {
    std::shared_ptr<const Bitmap> bitmap;
    CGRect rect; // where the whole image goes (it may reach beyond the node's frame)
    bool desaturated = false;
    bool redacted = false;
    std::optional<RGBA> tint; // template images: the picture's alpha filled with this colour
};
struct DrawSymbol {
    std::string name;
    CGRect rect; // the symbol's square box
    SymbolRenderingMode mode = SymbolRenderingMode::monochrome;
    RGBA primary, secondary;
    bool redacted = false;
};
struct DrawProgress {
    CGRect rect;
    RGBA color;
    int phase = 0; // the spoke drawn brightest, clockwise from the top, of `progressSpokes`
};
inline constexpr int progressSpokes = 8;

struct DrawContent {
    std::variant<FillShape, StrokeShape, DrawText, DrawImage, DrawSymbol, DrawProgress> value;
};

struct ShadowEffect {
    RGBA color;
    CGFloat radius = 0;
    CGFloat x = 0, y = 0;
    bool operator==(const ShadowEffect&) const = default;
};

// What a node does to everything it contains; the backends draw such a node's subtree into a layer
// of its own and composite it back.
struct LayerEffects {
    double opacity = 1;
    BlendMode blendMode{};
    bool isolated = false;    // compositing group
    std::optional<Path> clip; // root coordinates
    std::optional<ShadowEffect> shadow;
    CGFloat blurRadius = 0;
    // An affine transform in root coordinates (a, b, c, d, tx, ty), identity when absent.
    std::optional<std::array<double, 6>> transform;
    bool desaturate = false;
};

struct PushLayer {
    LayerEffects effects;
    CGRect bounds;            // the node's frame
    CGRect contentBounds;     // the union of the frames of the node and everything inside it
    bool transformed = false; // something inside moves its drawing away from its frame
};
struct PopLayer {};

using DrawCommand =
    std::variant<PushLayer, PopLayer, FillShape, StrokeShape, DrawText, DrawImage, DrawSymbol, DrawProgress>;

struct DrawList {
    std::vector<DrawCommand> commands;
    CGSize canvasSize;
    double scale = 1;
    std::optional<RGBA> backdrop; // painted under everything; none = transparent

    // Made from the laid-out nodes: each node's effects wrap its subtree, its content is drawn
    // before its children.
    static DrawList from(const LayoutTree& tree);
};

std::ostream& operator<<(std::ostream& out, const DrawList& list);

// Consumes a draw list. The Cairo renderer draws pixels; the none renderer only walks it.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const DrawList& list) = 0;
};

class NoneRenderer : public Renderer {
public:
    void render(const DrawList& list) override;
    std::size_t commandCount() const { return commands_; }
    int maxLayerDepth() const { return maxDepth_; }

private:
    std::size_t commands_ = 0;
    int maxDepth_ = 0;
};

} // namespace platform
