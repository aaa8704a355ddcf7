#include "platform/imageio/ImageSource.h"

#include "platform/imageio/BitmapScaling.h"
#include "platform/imageio/Decoders.h"

#include <cstring>

namespace platform {

namespace {

bool startsWith(const Data& data, std::size_t offset, const char* signature, std::size_t length) {
    return data.size() >= offset + length && std::memcmp(data.data() + offset, signature, length) == 0;
}

std::optional<Bitmap> decode(const Data& data, ImageFormat format, int minimumPixelSize) {
    switch (format) {
    case ImageFormat::jpeg:
        return imageio::decodeJPEG(data, minimumPixelSize);
    case ImageFormat::png:
        return imageio::decodePNG(data);
    case ImageFormat::webp:
        return imageio::decodeWebP(data, minimumPixelSize);
    case ImageFormat::gif:
        return imageio::decodeGIF(data);
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageFormat> sniffImageFormat(const Data& data) {
    if (startsWith(data, 0, "\xFF\xD8\xFF", 3))
        return ImageFormat::jpeg;
    if (startsWith(data, 0, "\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::png;
    if (startsWith(data, 0, "RIFF", 4) && startsWith(data, 8, "WEBP", 4))
        return ImageFormat::webp;
    if (startsWith(data, 0, "GIF87a", 6) || startsWith(data, 0, "GIF89a", 6))
        return ImageFormat::gif;
    return std::nullopt;
}

std::optional<ImageSource> ImageSource::createWithData(Data data) {
    auto format = sniffImageFormat(data);
    if (!format)
        return std::nullopt;
    return ImageSource(std::move(data), *format);
}

std::optional<Bitmap> ImageSource::createImage(std::size_t index) const {
    if (index >= count())
        return std::nullopt;
    return decode(data_, format_, 0);
}

std::optional<Bitmap> ImageSource::createThumbnail(std::size_t index, int maxPixelSize) const {
    if (index >= count())
        return std::nullopt;
    auto bitmap = decode(data_, format_, maxPixelSize);
    if (!bitmap)
        return std::nullopt;
    return imageio::scaledDown(*bitmap, imageio::fittedSize(bitmap->width, bitmap->height, maxPixelSize));
}

std::optional<Bitmap> decodeImage(const Data& data) {
    auto source = ImageSource::createWithData(data);
    return source ? source->createImage() : std::nullopt;
}

} // namespace platform
