#include "platform/ui/host/ImageRenderer.h"

#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/host/HeadlessHost.h"

#include <cmath>
#include <malloc.h>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// A picture allocates and frees several canvas-sized layers; glibc hands blocks that large back
// to the kernel at once, and faulting them in again on the next render (a preview after every
// change of a control) costs more than the drawing. Keep them in the heap for reuse.
void keepLargeBlocksForReuse() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    });
}

std::optional<Bitmap> renderedBitmap(const View& content, CGSize size, double scale, ColorScheme scheme) {
    keepLargeBlocksForReuse();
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
