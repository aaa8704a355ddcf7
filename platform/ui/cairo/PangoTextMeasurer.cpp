#include "platform/ui/cairo/PangoTextMeasurer.h"

#include "platform/ui/cairo/PangoSupport.h"
#include "platform/ui/cairo/SymbolPainter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Inline symbols sit in a square of this many times the font size, its middle this far above the
// baseline (about the middle of the lower-case letters).
constexpr double inlineSymbolBox = 1.2;
constexpr double inlineSymbolMiddle = 0.35;

void* copySymbol(const void* data) {
    return new InlineSymbol(*static_cast<const InlineSymbol*>(data));
}
void destroySymbol(void* data) {
    delete static_cast<InlineSymbol*>(data);
}

void renderShape(cairo_t* context, PangoAttrShape* attribute, gboolean doPath, gpointer) {
    if (doPath || !attribute->data)
        return;
    const auto* symbol = static_cast<const InlineSymbol*>(attribute->data);
    double x = 0, y = 0;
    cairo_get_current_point(context, &x, &y);
    CGRect box{x + double(attribute->logical_rect.x) / PANGO_SCALE,
               y + double(attribute->logical_rect.y) / PANGO_SCALE,
               double(attribute->logical_rect.width) / PANGO_SCALE,
               double(attribute->logical_rect.height) / PANGO_SCALE};
    RGBA primary = symbol->colors.empty() ? RGBA{} : symbol->colors[0];
    RGBA secondary = symbol->colors.size() > 1 ? symbol->colors[1] : primary;
    paintSymbol(context, symbol->name, box, symbol->mode, primary, secondary);
}

struct ThreadPango {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    ThreadPango() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_resolution(context, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_cairo_context_set_shape_renderer(context, renderShape, nullptr, nullptr);
    }
    ~ThreadPango() {
        g_object_unref(context);
        g_object_unref(fontMap);
    }
};

guint16 channel(double value) {
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

PangoEllipsizeMode ellipsizeMode(TruncationMode mode) {
    switch (mode) {
    case TruncationMode::head:
        return PANGO_ELLIPSIZE_START;
    case TruncationMode::middle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case TruncationMode::tail:
        break;
    }
    return PANGO_ELLIPSIZE_END;
}

LayoutPointer makeLayout(const TextLayoutRequest& request) {
    PangoLayout* layout = pango_layout_new(threadPangoContext());
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : request.runs) {
        std::size_t start = text.size();
        text += run.text;
        std::size_t end = text.size();
        double size = run.font.size * request.scale;
        insert(attributes, pango_attr_family_new(run.font.family.c_str()), start, end);
        insert(attributes, pango_attr_weight_new(static_cast<PangoWeight>(run.font.weight)), start, end);
        if (run.font.italic)
            insert(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
        insert(attributes, pango_attr_size_new_absolute(static_cast<int>(std::lround(size * PANGO_SCALE))),
               start, end);
        insert(attributes,
               pango_attr_foreground_new(channel(run.color.red), channel(run.color.green),
                                         channel(run.color.blue)),
               start, end);
        insert(attributes, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color.alpha))),
               start, end);
        if (run.tracking != 0)
            insert(attributes,
                   pango_attr_letter_spacing_new(
                       static_cast<int>(std::lround(run.tracking * request.scale * PANGO_SCALE))),
                   start, end);
        if (run.symbol) {
            double side = size * inlineSymbolBox;
            PangoRectangle box{
                0,
                static_cast<int>(
                    std::lround((-size * inlineSymbolMiddle - side / 2 - run.baselineOffset) * PANGO_SCALE)),
                static_cast<int>(std::lround(side * PANGO_SCALE)),
                static_cast<int>(std::lround(side * PANGO_SCALE))};
            insert(attributes,
                   pango_attr_shape_new_with_data(&box, &box, new InlineSymbol(*run.symbol), copySymbol,
                                                  destroySymbol),
                   start, end);
        } else if (run.baselineOffset != 0) {
            insert(attributes,
                   pango_attr_rise_new(static_cast<int>(std::lround(run.baselineOffset * PANGO_SCALE))),
                   start, end);
        }
    }
    if (request.monospacedDigits)
        insert(attributes, pango_attr_font_features_new("tnum"), 0, text.size());
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    if (request.width && std::isfinite(*request.width)) {
        pango_layout_set_width(layout,
                               static_cast<int>(std::ceil(std::max(0.0, *request.width) * PANGO_SCALE)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (request.lineLimit) {
            pango_layout_set_ellipsize(layout, ellipsizeMode(request.truncationMode));
            pango_layout_set_height(layout, -std::max(1, *request.lineLimit));
        }
    }
    switch (request.alignment) {
    case TextAlignment::leading:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::trailing:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }
    return LayoutPointer(layout);
}

// Whether a line after the first starts where the text offers no line break, that is inside a word
// that had to be split between characters to fit the width.
bool startsLineInsideWord(PangoLayout* layout) {
    const char* text = pango_layout_get_text(layout);
    gint attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &attributeCount);
    int lineCount = pango_layout_get_line_count(layout);
    for (int i = 1; i < lineCount; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        glong offset = g_utf8_pointer_to_offset(text, text + line->start_index);
        if (offset < attributeCount && !attributes[offset].is_line_break &&
            !attributes[offset].is_mandatory_break)
            return true;
    }
    return false;
}

TextMetrics metricsOf(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextMetrics metrics;
    metrics.size = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    metrics.lineCount = pango_layout_get_line_count(layout);
    metrics.truncated = pango_layout_is_ellipsized(layout);
    metrics.wordBroken = startsLineInsideWord(layout);
    metrics.firstBaseline = double(pango_layout_get_baseline(layout) - logical.y) / PANGO_SCALE;
    metrics.lineHeight = metrics.lineCount > 0 ? metrics.size.height / metrics.lineCount : 0;
    return metrics;
}

// Lays the text out every time; the shared measurer puts the cache in front of it.
class UncachedPangoMeasurer : public TextMeasurer {
public:
    TextMetrics measure(const TextLayoutRequest& request) const override {
        // The font map's FreeType faces are shared by every thread's context, and FreeType does
        // not lock them: one measurement at a time.
        static std::mutex freetype;
        std::lock_guard lock(freetype);
        return metricsOf(makeLayout(request).get());
    }
};

// Enough for every text of several screens at the few widths a layout proposes.
constexpr std::size_t sharedCacheCapacity = 16384;
// Enough for the texts of a few screens as they are drawn.
constexpr std::size_t drawnLayoutCapacity = 1024;

struct RequestHash {
    std::size_t operator()(const TextLayoutRequest& request) const { return request.hash(); }
};

// The thread's layout of the request, as drawn.
PangoLayout* drawnLayout(const TextLayoutRequest& request) {
    thread_local LayoutCache<TextLayoutRequest, RequestHash> layouts(drawnLayoutCapacity);
    return layouts.layout(request, [&request] { return makeLayout(request); });
}

} // namespace

PangoContext* threadPangoContext() {
    thread_local ThreadPango pango;
    return pango.context;
}

const PangoTextMeasurer& PangoTextMeasurer::shared() {
    static const PangoTextMeasurer instance;
    return instance;
}

TextMetrics PangoTextMeasurer::measure(const TextLayoutRequest& request) const {
    static const UncachedPangoMeasurer source;
    static const CachingTextMeasurer cache(source, sharedCacheCapacity);
    return cache.measure(request);
}

CachingTextMeasurer::CachingTextMeasurer(const TextMeasurer& source, std::size_t capacity)
    : source_(source), capacity_(std::max<std::size_t>(1, capacity)) {}

TextMetrics CachingTextMeasurer::measure(const TextLayoutRequest& request) const {
    std::size_t hash = request.hash();
    if (auto found = find(request, hash))
        return *found;
    TextMetrics metrics = source_.measure(request);
    store(request, hash, metrics);
    return metrics;
}

std::size_t CachingTextMeasurer::count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

std::optional<TextMetrics> CachingTextMeasurer::find(const TextLayoutRequest& request,
                                                     std::size_t hash) const {
    std::lock_guard lock(mutex_);
    auto found = index_.find(Key{&request, hash});
    if (found == index_.end())
        return std::nullopt;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->metrics;
}

void CachingTextMeasurer::store(const TextLayoutRequest& request, std::size_t hash,
                                const TextMetrics& metrics) const {
    std::lock_guard lock(mutex_);
    // Another thread may have measured the same text meanwhile.
    if (index_.contains(Key{&request, hash}))
        return;
    if (order_.size() >= capacity_) {
        index_.erase(Key{&order_.back().request, order_.back().hash});
        order_.pop_back();
    }
    order_.push_front({request, hash, metrics});
    index_.emplace(Key{&order_.front().request, hash}, order_.begin());
}

void PangoTextMeasurer::draw(cairo_t* context, const TextLayoutRequest& request, CGPoint origin) const {
    PangoLayout* layout = drawnLayout(request);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(context, origin.x - double(logical.x) / PANGO_SCALE,
                  origin.y - double(logical.y) / PANGO_SCALE);
    pango_cairo_show_layout(context, layout);
}

std::vector<CGRect> PangoTextMeasurer::lineRects(const TextLayoutRequest& request) const {
    PangoLayout* layout = drawnLayout(request);
    PangoRectangle bounds;
    pango_layout_get_extents(layout, nullptr, &bounds);
    std::vector<CGRect> rects;
    PangoLayoutIter* iterator = pango_layout_get_iter(layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iterator, nullptr, &line);
        rects.push_back({double(line.x - bounds.x) / PANGO_SCALE, double(line.y - bounds.y) / PANGO_SCALE,
                         double(line.width) / PANGO_SCALE, double(line.height) / PANGO_SCALE});
    } while (pango_layout_iter_next_line(iterator));
    pango_layout_iter_free(iterator);
    return rects;
}

std::optional<std::string> PangoTextMeasurer::resolvedFamily(const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern)
        return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<std::string> name;
    FcChar8* value = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        name = reinterpret_cast<const char*>(value);
    FcPatternDestroy(match);
    return name;
}

} // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps the configuration it parses on first use for the life of the process and never
// frees part of it, and libdbus (which the window system's library opens) keeps an error message
// when there is no session bus; neither is a leak of ours. It lives here, in a file every user of
// text links.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
