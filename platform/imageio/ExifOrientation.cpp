#include "platform/imageio/ExifOrientation.h"

#include "platform/imageio/Decoders.h"

#include <cstring>

namespace platform::imageio {

namespace {

constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

class TIFFReader {
public:
    TIFFReader(const std::uint8_t* data, std::size_t length, bool bigEndian)
        : data_(data), length_(length), bigEndian_(bigEndian) {}

    bool has(std::size_t offset, std::size_t count) const {
        return offset <= length_ && count <= length_ - offset;
    }

    std::uint16_t u16(std::size_t offset) const {
        auto a = data_[offset], b = data_[offset + 1];
        return bigEndian_ ? std::uint16_t(a << 8 | b) : std::uint16_t(b << 8 | a);
    }

    std::uint32_t u32(std::size_t offset) const {
        std::uint32_t high = u16(offset), low = u16(offset + 2);
        return bigEndian_ ? (high << 16 | low) : (low << 16 | high);
    }

private:
    const std::uint8_t* data_;
    std::size_t length_;
    bool bigEndian_;
};

ExifOrientation orientationInTIFF(const std::uint8_t* tiff, std::size_t length) {
    if (length < 8)
        return ExifOrientation::up;
    bool bigEndian;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else
        return ExifOrientation::up;
    TIFFReader reader(tiff, length, bigEndian);
    if (reader.u16(2) != 42)
        return ExifOrientation::up;
    std::size_t directory = reader.u32(4);
    if (!reader.has(directory, 2))
        return ExifOrientation::up;
    std::size_t entries = reader.u16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        std::size_t entry = directory + 2 + i * 12;
        if (!reader.has(entry, 12))
            break;
        if (reader.u16(entry) != orientationTag)
            continue;
        if (reader.u16(entry + 2) != shortType || reader.u32(entry + 4) < 1)
            return ExifOrientation::up;
        auto value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::up;
    }
    return ExifOrientation::up;
}

} // namespace

ExifOrientation exifOrientation(const std::uint8_t* segment, std::size_t length) {
    static constexpr std::uint8_t signature[] = {'E', 'x', 'i', 'f', 0, 0};
    if (!segment || length < sizeof signature || std::memcmp(segment, signature, sizeof signature) != 0)
        return ExifOrientation::up;
    return orientationInTIFF(segment + sizeof signature, length - sizeof signature);
}

Bitmap applyOrientation(const Bitmap& source, ExifOrientation orientation) {
    if (orientation == ExifOrientation::up)
        return source;
    int w = source.width, h = source.height;
    bool swaps = orientation >= ExifOrientation::leftMirrored;
    Bitmap result = swaps ? makeBitmap(h, w) : makeBitmap(w, h);
    auto pixel = [&](int x, int y) { return source.pixels.data() + std::size_t(y) * source.stride + x * 4; };
    for (int y = 0; y < result.height; ++y) {
        auto* row = result.pixels.data() + std::size_t(y) * result.stride;
        for (int x = 0; x < result.width; ++x) {
            // Where the upright pixel (x, y) is found among the stored ones.
            int sx = x, sy = y;
            switch (orientation) {
            case ExifOrientation::up:
                break;
            case ExifOrientation::upMirrored:
                sx = w - 1 - x;
                break;
            case ExifOrientation::down:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case ExifOrientation::downMirrored:
                sy = h - 1 - y;
                break;
            case ExifOrientation::leftMirrored:
                sx = y, sy = x;
                break;
            case ExifOrientation::right:
                sx = y, sy = h - 1 - x;
                break;
            case ExifOrientation::rightMirrored:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case ExifOrientation::left:
                sx = w - 1 - y, sy = x;
                break;
            }
            std::memcpy(row + x * 4, pixel(sx, sy), 4);
        }
    }
    return result;
}

} // namespace platform::imageio
