#include "PNGEncoder.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace platform {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// One row of premultiplied native-endian ARGB32 as straight RGBA bytes.
void unpremultiplyRow(const std::uint8_t* source, int width, std::uint8_t* row) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t value;
        std::memcpy(&value, source + x * 4, 4);
        std::uint32_t alpha = value >> 24;
        std::uint8_t* out = row + x * 4;
        if (alpha == 0) {
            std::memset(out, 0, 4);
            continue;
        }
        auto straight = [alpha](std::uint32_t premultiplied) {
            return static_cast<std::uint8_t>((premultiplied * 255 + alpha / 2) / alpha);
        };
        out[0] = alpha == 255 ? static_cast<std::uint8_t>(value >> 16) : straight((value >> 16) & 0xFF);
        out[1] = alpha == 255 ? static_cast<std::uint8_t>(value >> 8) : straight((value >> 8) & 0xFF);
        out[2] = alpha == 255 ? static_cast<std::uint8_t>(value) : straight(value & 0xFF);
        out[3] = static_cast<std::uint8_t>(alpha);
    }
}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool encodeInto(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
        unpremultiplyRow(bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.stride, bitmap.width,
                         row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> PNGEncoder::encode(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.stride < bitmap.width * 4 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.stride) * bitmap.height)
        return std::nullopt;
    std::vector<std::uint8_t> out, row(static_cast<std::size_t>(bitmap.width) * 4);
    out.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    if (!encodeInto(bitmap, out, row))
        return std::nullopt;
    return out;
}

} // namespace platform
