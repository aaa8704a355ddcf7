#include "platform/ui/cairo/SymbolPainter.h"

#include "platform/foundation/UTF8.h"
#include "platform/ui/SymbolTable.h"
#include "platform/ui/cairo/PangoSupport.h"

#include <cairo.h>

namespace platform {

namespace {

// A layer's glyph at one size: what its layout depends on.
struct GlyphKey {
    char32_t codepoint;
    bool textGlyph;
    double size; // points
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& key) const {
        return std::hash<double>()(key.size) * 31 + key.codepoint * 2 + key.textGlyph;
    }
};

LayoutPointer makeGlyphLayout(const GlyphKey& key) {
    PangoLayout* layout = pango_layout_new(threadPangoContext());
    std::string text = encodeUTF8(key.codepoint);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, key.textGlyph ? "Inter" : "Material Icons");
    pango_font_description_set_weight(description, key.textGlyph ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, key.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    return LayoutPointer(layout);
}

// Draws one layer centred in the square of `side` at the origin. Icon glyphs are centred by their
// em box, which keeps the layers of one symbol aligned as the font designed them; a character is
// centred by its ink.
void showLayer(cairo_t* context, const SymbolLayer& layer, double side, double grow = 1) {
    // Enough for the symbols of a few screens at their sizes.
    thread_local LayoutCache<GlyphKey, GlyphKeyHash> glyphs(256);
    GlyphKey key{layer.codepoint, layer.textGlyph, side * layer.scale * grow};
    PangoLayout* layout = glyphs.layout(key, [&key] { return makeGlyphLayout(key); });
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const PangoRectangle& box = layer.textGlyph ? ink : logical;
    double x = (side - double(box.width) / PANGO_SCALE) / 2 - double(box.x) / PANGO_SCALE + layer.x * side;
    double y = (side - double(box.height) / PANGO_SCALE) / 2 - double(box.y) / PANGO_SCALE + layer.y * side;
    cairo_move_to(context, x, y);
    pango_cairo_show_layout(context, layout);
}

// How much wider than the badge the gap cut round it is.
constexpr double badgeRing = 1.6;

void setColor(cairo_t* context, const RGBA& color) {
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
}

} // namespace

void paintSymbol(cairo_t* context, const std::string& name, const CGRect& box, SymbolRenderingMode mode,
                 const RGBA& primary, const RGBA& secondary) {
    auto definition = symbolDefinition(name);
    if (!definition || definition->layers.empty() || box.isEmpty())
        return;
    double side = box.height();
    cairo_save(context);
    cairo_translate(context, box.minX(), box.minY());
    cairo_scale(context, box.width() / side, 1);
    const auto& layers = definition->layers;
    if (layers.size() == 1) {
        setColor(context, primary);
        showLayer(context, layers[0], side);
    } else {
        cairo_push_group(context);
        bool monochrome = mode == SymbolRenderingMode::monochrome || mode == SymbolRenderingMode::multicolor;
        setColor(context, monochrome ? primary : secondary);
        for (std::size_t i = layers.size(); i-- > 1;)
            showLayer(context, layers[i], side);
        cairo_set_operator(context, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(context, 0, 0, 0, 1);
        showLayer(context, layers[0], side, layers[0].badge ? badgeRing : 1);
        cairo_set_operator(context, CAIRO_OPERATOR_OVER);
        if (!monochrome || layers[0].badge) {
            setColor(context, primary);
            showLayer(context, layers[0], side);
        }
        cairo_pop_group_to_source(context);
        cairo_paint(context);
    }
    cairo_restore(context);
}

} // namespace platform
