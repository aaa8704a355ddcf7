#include "platform/ui/host/ImageRenderer.h"

#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/host/HeadlessHost.h"

#include <cmath>
#include <memory>

namespace platform {

namespace {

std::optional<Bitmap> renderedBitmap(const View& content, CGSize size, double scale, ColorScheme scheme) {
    if (!(scale > 0) || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        std::lround(size.width * scale) <= 0 || std::lround(size.height * scale) <= 0)
        return std::nullopt;
    RenderOptions options;
    options.size = size;
    options.scale = scale;
    options.colorScheme = scheme;
    options.label = "image-renderer";
    try {
        auto rendering = HeadlessHost().render(content, options);
        if (rendering.bitmap.width <= 0 || rendering.bitmap.height <= 0)
            return std::nullopt;
        return std::move(rendering.bitmap);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<UIImage> ImageRenderer::uiImage() const {
    auto bitmap = renderedBitmap(content_, proposedSize, scale, colorScheme);
    if (!bitmap)
        return std::nullopt;
    return UIImage::fromBitmap(std::make_shared<const Bitmap>(std::move(*bitmap)), scale);
}

std::optional<Data> ImageRenderer::pngData() const {
    auto bitmap = renderedBitmap(content_, proposedSize, scale, colorScheme);
    if (!bitmap)
        return std::nullopt;
    auto bytes = PNGEncoder::encode(*bitmap);
    if (!bytes)
        return std::nullopt;
    return Data(bytes->begin(), bytes->end());
}

} // namespace platform
