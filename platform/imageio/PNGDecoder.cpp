#include "platform/imageio/Decoders.h"

#include <png.h>

namespace platform::imageio {

// libpng's simplified reader reports errors as return values, so no jump buffer is needed here.
std::optional<Bitmap> decodePNG(const Data& data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return std::nullopt;
    if (!acceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = littleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    Bitmap bitmap = makeBitmap(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), bitmap.stride, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    premultiply(bitmap);
    return bitmap;
}

} // namespace platform::imageio
