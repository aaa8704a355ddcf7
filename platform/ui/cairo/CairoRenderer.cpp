#include "platform/ui/cairo/CairoRenderer.h"

#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/View.h"
#include "platform/ui/cairo/GroupPictureCache.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"
#include "platform/ui/cairo/SymbolPainter.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A blur or shadow radius is taken as two standard deviations of the Gaussian (sigma = radius / 2):
// every reference picture of the project was reviewed with this mapping, so it stays. The blur
// spreads visibly about three deviations, a radius and a half.
constexpr double sigmaPerRadius = 0.5;

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::sourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::plusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

void setColor(cairo_t* cr, const RGBA& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void appendPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    CGPoint current;
    for (const auto& element : path.elements()) {
        switch (element.kind) {
        case Path::Element::Kind::move:
            cairo_move_to(cr, element.point.x, element.point.y);
            current = element.point;
            break;
        case Path::Element::Kind::line:
            cairo_line_to(cr, element.point.x, element.point.y);
            current = element.point;
            break;
        case Path::Element::Kind::quadCurve: {
            // A quadratic curve is the cubic whose control points lie two thirds of the way to its control.
            CGPoint c1{current.x + 2.0 / 3 * (element.control1.x - current.x),
                       current.y + 2.0 / 3 * (element.control1.y - current.y)};
            CGPoint c2{element.point.x + 2.0 / 3 * (element.control1.x - element.point.x),
                       element.point.y + 2.0 / 3 * (element.control1.y - element.point.y)};
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, element.point.x, element.point.y);
            current = element.point;
            break;
        }
        case Path::Element::Kind::curve:
            cairo_curve_to(cr, element.control1.x, element.control1.y, element.control2.x, element.control2.y,
                           element.point.x, element.point.y);
            current = element.point;
            break;
        case Path::Element::Kind::close:
            cairo_close_path(cr);
            break;
        }
    }
}

void setPaint(cairo_t* cr, const Paint& paint, const CGRect& bounds) {
    if (paint.kind == Paint::Kind::color) {
        setColor(cr, paint.color);
        return;
    }
    CGPoint start = paint.startPoint.in(bounds), end = paint.endPoint.in(bounds);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const auto& stop : paint.stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green,
                                          stop.color.blue, stop.color.alpha);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePointer = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The pixels of a bitmap as a surface Cairo can read, desaturated on request.
SurfacePointer surfaceFor(const Bitmap& bitmap, bool desaturated, std::vector<std::uint8_t>& storage) {
    const std::uint8_t* data = bitmap.pixels.data();
    int stride = bitmap.stride;
    int cairoStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bitmap.width);
    if (desaturated || stride != cairoStride) {
        storage.assign(static_cast<std::size_t>(cairoStride) * bitmap.height, 0);
        for (int y = 0; y < bitmap.height; ++y)
            std::memcpy(storage.data() + static_cast<std::size_t>(y) * cairoStride,
                        data + static_cast<std::size_t>(y) * stride,
                        static_cast<std::size_t>(bitmap.width) * 4);
        if (desaturated) {
            for (std::size_t i = 0; i + 3 < storage.size(); i += 4) {
                auto* pixel = reinterpret_cast<std::uint32_t*>(storage.data() + i);
                std::uint32_t value = *pixel;
                double r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF;
                auto gray = static_cast<std::uint32_t>(std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b));
                *pixel = (value & 0xFF000000u) | gray << 16 | gray << 8 | gray;
            }
        }
        data = storage.data();
        stride = cairoStride;
    }
    return SurfacePointer(cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(data), CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, stride));
}

CGRect unite(const CGRect& a, const CGRect& b) {
    double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

void fillRoundedRect(cairo_t* cr, const CGRect& rect, double radius, const RGBA& color) {
    Path path;
    path.addRoundedRect(rect, {radius, radius});
    appendPath(cr, path);
    setColor(cr, color);
    cairo_fill(cr);
}

class Painter {
public:
    Painter(cairo_t* cr, double scale, BlurCache& blurs) : cr_(cr), scale_(scale), blurs_(blurs) {}

    void operator()(const PushLayer& layer) {
        cairo_save(cr_);
        const auto& effects = layer.effects;
        if (effects.transform) {
            const auto& m = *effects.transform;
            cairo_matrix_t matrix{m[0], m[1], m[2], m[3], m[4], m[5]};
            cairo_transform(cr_, &matrix);
        }
        if (effects.clip) {
            appendPath(cr_, *effects.clip);
            cairo_clip(cr_);
        }
        bool group = effects.opacity < 1 || effects.blendMode != BlendMode::normal || effects.isolated ||
                     effects.shadow || effects.blurRadius > 0;
        // A blur only reaches a few radii beyond what it blurs, so its layer need not cover the
        // whole canvas; that keeps shadows cheap.
        bool blurs = effects.shadow || effects.blurRadius > 0;
        if (blurs && !layer.transformed && !effects.transform) {
            double reach = 3 * std::max(effects.blurRadius, effects.shadow ? effects.shadow->radius : 0.0) *
                               sigmaPerRadius +
                           2 / scale_;
            CGRect area = layer.contentBounds.insetBy(-reach, -reach);
            if (effects.shadow)
                area = unite(area, area.offsetBy(effects.shadow->x, effects.shadow->y));
            cairo_rectangle(cr_, area.minX(), area.minY(), area.width(), area.height());
            cairo_clip(cr_);
        }
        if (group)
            cairo_push_group(cr_);
        layers_.push_back({effects, group, std::nullopt});
    }

    void operator()(const PopLayer&) {
        if (layers_.empty())
            return;
        Layer layer = layers_.back();
        layers_.pop_back();
        if (layer.group) {
            cairo_pattern_t* pattern = cairo_pop_group(cr_);
            if (layer.pictureKey)
                keep(std::move(*layer.pictureKey), pattern);
            composite(layer, pattern);
        }
        cairo_restore(cr_);
    }

    // An isolated group without blurs is painted from its kept picture when it is drawn again
    // unchanged. Returns the index of the last command handled.
    std::size_t group(const std::vector<DrawCommand>& commands, std::size_t at) {
        const auto& layer = std::get<PushLayer>(commands[at]);
        (*this)(layer);
        const auto& effects = layer.effects;
        if (!effects.isolated || effects.shadow || effects.blurRadius > 0)
            return at;
        std::size_t end = at + 1;
        for (int depth = 1; end < commands.size(); ++end) {
            depth += std::holds_alternative<PushLayer>(commands[end]) ? 1 : 0;
            depth -= std::holds_alternative<PopLayer>(commands[end]) ? 1 : 0;
            if (depth == 0)
                break;
        }
        if (end >= commands.size())
            return at;
        GroupPictureCache::Key key;
        key.commands.assign(commands.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                            commands.begin() + static_cast<std::ptrdiff_t>(end));
        cairo_matrix_t matrix;
        cairo_get_matrix(cr_, &matrix);
        key.matrix = {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
        cairo_clip_extents(cr_, &key.clip[0], &key.clip[1], &key.clip[2], &key.clip[3]);
        cairo_pattern_t* kept = GroupPictureCache::shared().find(key);
        if (!kept) {
            layers_.back().pictureKey = std::move(key);
            return at;
        }
        cairo_pattern_destroy(cairo_pop_group(cr_));
        Layer drawn = layers_.back();
        layers_.pop_back();
        composite(drawn, kept);
        cairo_restore(cr_);
        return end;
    }

    void operator()(const FillShape& shape) {
        appendPath(cr_, shape.path);
        setPaint(cr_, shape.paint, shape.bounds);
        cairo_fill(cr_);
    }

    void operator()(const StrokeShape& shape) {
        appendPath(cr_, shape.path);
        setPaint(cr_, shape.paint, shape.bounds);
        cairo_set_line_width(cr_, shape.lineWidth);
        cairo_stroke(cr_);
    }

    void operator()(const DrawText& text) {
        if (text.redacted) {
            RGBA color = text.request.runs.empty() ? RGBA{0.5, 0.5, 0.5, 1} : text.request.runs.front().color;
            color.alpha *= 0.2;
            for (const auto& line : PangoTextMeasurer::shared().lineRects(text.request)) {
                CGRect bar = line.offsetBy(text.origin.x, text.origin.y).insetBy(0, line.height() * 0.15);
                fillRoundedRect(cr_, bar, bar.height() / 4, color);
            }
            return;
        }
        PangoTextMeasurer::shared().draw(cr_, text.request, text.origin);
    }

    void operator()(const DrawImage& image) {
        if (image.redacted) {
            fillRoundedRect(cr_, image.rect, 4, {0.5, 0.5, 0.5, 0.25});
            return;
        }
        if (!image.bitmap || image.bitmap->width <= 0 || image.bitmap->height <= 0 || image.rect.isEmpty())
            return;
        std::vector<std::uint8_t> storage;
        auto surface = surfaceFor(*image.bitmap, image.desaturated, storage);
        cairo_save(cr_);
        cairo_translate(cr_, image.rect.minX(), image.rect.minY());
        cairo_scale(cr_, image.rect.width() / image.bitmap->width,
                    image.rect.height() / image.bitmap->height);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr_, 0, 0, image.bitmap->width, image.bitmap->height);
        cairo_clip(cr_);
        if (image.tint) {
            setColor(cr_, *image.tint);
            cairo_mask(cr_, pattern);
        } else {
            cairo_set_source(cr_, pattern);
            cairo_paint(cr_);
        }
        cairo_pattern_destroy(pattern);
        cairo_restore(cr_);
    }

    void operator()(const DrawSymbol& symbol) {
        if (symbol.redacted) {
            fillRoundedRect(cr_, symbol.rect, 4, {0.5, 0.5, 0.5, 0.25});
            return;
        }
        paintSymbol(cr_, symbol.name, symbol.rect, symbol.mode, symbol.primary, symbol.secondary);
    }

    void operator()(const DrawProgress& progress) {
        // Rounded spokes fading round the circle behind the brightest one, which the phase turns.
        double radius = std::min(progress.rect.width(), progress.rect.height()) / 2;
        CGPoint center{progress.rect.midX(), progress.rect.midY()};
        cairo_save(cr_);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr_, radius * 0.2);
        constexpr int spokes = progressSpokes;
        for (int i = 0; i < spokes; ++i) {
            double angle = -3.14159265358979323846 / 2 + i * 2 * 3.14159265358979323846 / spokes;
            int behind = ((progress.phase - i) % spokes + spokes) % spokes;
            RGBA color = progress.color;
            color.alpha *= 0.25 + 0.75 * (spokes - 1 - behind) / double(spokes - 1);
            setColor(cr_, color);
            cairo_move_to(cr_, center.x + std::cos(angle) * radius * 0.45,
                          center.y + std::sin(angle) * radius * 0.45);
            cairo_line_to(cr_, center.x + std::cos(angle) * radius * 0.9,
                          center.y + std::sin(angle) * radius * 0.9);
            cairo_stroke(cr_);
        }
        cairo_restore(cr_);
    }

private:
    struct Layer {
        LayerEffects effects;
        bool group;
        std::optional<GroupPictureCache::Key> pictureKey; // kept once drawn
    };

    static void keep(GroupPictureCache::Key key, cairo_pattern_t* pattern) {
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return;
        auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                     static_cast<std::size_t>(cairo_image_surface_get_height(surface));
        GroupPictureCache::shared().insert(std::move(key), pattern, bytes);
    }

    void blur(cairo_surface_t* surface, double sigma) const {
        cairo_surface_flush(surface);
        blurs_.blurDrawn(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                         cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                         sigma);
        cairo_surface_mark_dirty(surface);
    }

    void composite(const Layer& layer, cairo_pattern_t* pattern) {
        const auto& effects = layer.effects;
        cairo_surface_t* surface = nullptr;
        bool pixels = cairo_pattern_get_surface(pattern, &surface) == CAIRO_STATUS_SUCCESS &&
                      cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
        if (pixels && effects.blurRadius > 0)
            blur(surface, effects.blurRadius * sigmaPerRadius * scale_);
        if (pixels && effects.shadow)
            drawShadow(pattern, surface, *effects.shadow);
        cairo_set_source(cr_, pattern);
        cairo_set_operator(cr_, operatorFor(effects.blendMode));
        cairo_paint_with_alpha(cr_, effects.opacity);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(pattern);
    }

    // The content's alpha in the shadow colour, blurred and moved by the shadow's offset, beneath
    // the content.
    void drawShadow(cairo_pattern_t* content, cairo_surface_t* surface, const ShadowEffect& shadow) {
        cairo_surface_flush(surface);
        int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        SurfacePointer shade(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        const std::uint8_t* source = cairo_image_surface_get_data(surface);
        std::uint8_t* target = cairo_image_surface_get_data(shade.get());
        int sourceStride = cairo_image_surface_get_stride(surface),
            targetStride = cairo_image_surface_get_stride(shade.get());
        // The shadow colour, premultiplied, scaled by each pixel's coverage (0...255), looked up.
        auto channel = [&shadow](double component) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(component, 0.0, 1.0) *
                                                          std::clamp(shadow.color.alpha, 0.0, 1.0) * 255));
        };
        std::uint32_t a = channel(1), r = channel(shadow.color.red), g = channel(shadow.color.green),
                      b = channel(shadow.color.blue);
        std::array<std::uint32_t, 256> shaded;
        for (std::uint32_t coverage = 0; coverage < 256; ++coverage) {
            auto scaled = [coverage](std::uint32_t value) { return (value * coverage + 127) / 255; };
            shaded[coverage] = scaled(a) << 24 | scaled(r) << 16 | scaled(g) << 8 | scaled(b);
        }
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(y) *
                                                                                 sourceStride);
            auto* out =
                reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
            for (int x = 0; x < width; ++x)
                if (std::uint32_t coverage = in[x] >> 24) // the new surface is clear already
                    out[x] = shaded[coverage];
        }
        cairo_surface_mark_dirty(shade.get());
        double offsetX = 0, offsetY = 0;
        cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
        cairo_surface_set_device_offset(shade.get(), offsetX, offsetY);
        blur(shade.get(), shadow.radius * sigmaPerRadius * scale_);
        cairo_matrix_t matrix;
        cairo_pattern_get_matrix(content, &matrix);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(shade.get());
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_save(cr_);
        cairo_translate(cr_, shadow.x, shadow.y);
        cairo_set_source(cr_, pattern);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_pattern_destroy(pattern);
    }

    cairo_t* cr_;
    double scale_;
    BlurCache& blurs_;
    std::vector<Layer> layers_;
};

} // namespace

CairoRenderer::CairoRenderer() = default;
CairoRenderer::~CairoRenderer() = default;
CairoRenderer::CairoRenderer(CairoRenderer&&) noexcept = default;
CairoRenderer& CairoRenderer::operator=(CairoRenderer&&) noexcept = default;

void CairoRenderer::SurfaceDeleter::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

void CairoRenderer::render(const DrawList& list) {
    int width = std::max(0, static_cast<int>(std::ceil(list.canvasSize.width * list.scale - 1e-6)));
    int height = std::max(0, static_cast<int>(std::ceil(list.canvasSize.height * list.scale - 1e-6)));
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (surface_ && width == bitmap_.width && height == bitmap_.height) {
        std::fill(bitmap_.pixels.begin(), bitmap_.pixels.end(), std::uint8_t{0});
        cairo_surface_mark_dirty(surface_.get());
    } else {
        surface_.reset();
        bitmap_.width = width;
        bitmap_.height = height;
        bitmap_.stride = stride;
        bitmap_.pixels.assign(static_cast<std::size_t>(stride) * height, 0);
        if (width == 0 || height == 0)
            return;
        surface_.reset(cairo_image_surface_create_for_data(bitmap_.pixels.data(), CAIRO_FORMAT_ARGB32, width,
                                                           height, stride));
    }
    cairo_t* cr = cairo_create(surface_.get());
    cairo_scale(cr, list.scale, list.scale);
    if (list.backdrop) {
        setColor(cr, *list.backdrop);
        cairo_paint(cr);
    }
    Painter painter(cr, list.scale, blurs_);
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (std::holds_alternative<PushLayer>(list.commands[i]))
            i = painter.group(list.commands, i);
        else
            std::visit(painter, list.commands[i]);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_.get());
    blurs_.endFrame();
}

Bitmap CairoRenderer::takeBitmap() {
    surface_.reset();
    return std::exchange(bitmap_, Bitmap{});
}

std::optional<Data> encodePNG(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return std::nullopt;
    auto bytes = PNGEncoder::encode(bitmap);
    if (!bytes)
        return std::nullopt;
    return Data(bytes->begin(), bytes->end());
}

void writePNG(const Bitmap& bitmap, const std::filesystem::path& file) {
    auto data = encodePNG(bitmap);
    if (!data)
        throw std::runtime_error("The image could not be encoded as PNG.");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data->data(), static_cast<std::streamsize>(data->size()));
    if (!out)
        throw std::runtime_error("The image could not be written to " + file.string() + ".");
}

Pixel pixelAt(const Bitmap& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return {};
    std::uint32_t value;
    std::memcpy(&value, bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.stride + x * 4, 4);
    int alpha = static_cast<int>(value >> 24);
    auto straight = [alpha](std::uint32_t premultiplied) {
        return alpha == 0 ? 0 : static_cast<int>(std::lround(premultiplied * 255.0 / alpha));
    };
    return {straight((value >> 16) & 0xFF), straight((value >> 8) & 0xFF), straight(value & 0xFF), alpha};
}

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
    return out << "Pixel(" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ", " << pixel.alpha
               << ")";
}

} // namespace platform
