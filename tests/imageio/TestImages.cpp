#include "tests/imageio/TestImages.h"

#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <png.h>
#include <stdexcept>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace tftest {

std::ostream& operator<<(std::ostream& out, const RGBA8& c) {
    return out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

PixelFunction quadrants(int width, int height) {
    return [=](int x, int y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        if (!bottom)
            return right ? RGBA8{0, 255, 0} : RGBA8{255, 0, 0};
        return right ? RGBA8{255, 255, 255} : RGBA8{0, 0, 255};
    };
}

namespace {

std::vector<std::uint8_t> rgbaPixels(int width, int height, const PixelFunction& pixel) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto c = pixel(x, y);
            bytes.insert(bytes.end(), {std::uint8_t(c.red), std::uint8_t(c.green), std::uint8_t(c.blue),
                                       std::uint8_t(c.alpha)});
        }
    return bytes;
}

} // namespace

platform::Data encodeJPEG(int width, int height, const PixelFunction& pixel, int quality) {
    auto rgba = rgbaPixels(width, height, pixel);
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, rgba.data(), width, width * 4, height, TJPF_RGBA, &out, &size, TJSAMP_444,
                    quality, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle));
    platform::Data data(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return data;
}

platform::Data encodePNG(int width, int height, const PixelFunction& pixel) {
    auto rgba = rgbaPixels(width, height, pixel);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    platform::Data data(size, '\0');
    if (!png_image_write_to_memory(&image, data.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    data.resize(size);
    return data;
}

platform::Data encodeWebP(int width, int height, const PixelFunction& pixel, bool lossless) {
    auto rgba = rgbaPixels(width, height, pixel);
    std::uint8_t* out = nullptr;
    std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                                : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 95, &out);
    if (size == 0)
        throw std::runtime_error("webp");
    platform::Data data(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return data;
}

platform::Data encodeAnimatedWebP(int width, int height, const std::vector<PixelFunction>& frames) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const auto& frame : frames) {
        auto rgba = rgbaPixels(width, height, frame);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        WebPPictureImportRGBA(&picture, rgba.data(), width * 4);
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData webp;
    WebPDataInit(&webp);
    if (!WebPAnimEncoderAssemble(encoder, &webp))
        throw std::runtime_error("animated webp");
    platform::Data data(reinterpret_cast<const char*>(webp.bytes), webp.size);
    WebPDataClear(&webp);
    WebPAnimEncoderDelete(encoder);
    return data;
}

namespace {

int appendBytes(GifFileType* file, const GifByteType* bytes, int length) {
    static_cast<platform::Data*>(file->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

} // namespace

platform::Data encodeGIF(int screenWidth, int screenHeight, const std::vector<RGBA8>& palette,
                         const std::vector<GIFFrame>& frames) {
    platform::Data data;
    int error = 0;
    GifFileType* file = EGifOpen(&data, appendBytes, &error);
    EGifSetGifVersion(file, true);
    int colorCount = 2;
    while (colorCount < int(palette.size()))
        colorCount *= 2;
    ColorMapObject* map = GifMakeMapObject(colorCount, nullptr);
    for (std::size_t i = 0; i < palette.size(); ++i)
        map->Colors[i] = {GifByteType(palette[i].red), GifByteType(palette[i].green),
                          GifByteType(palette[i].blue)};
    EGifPutScreenDesc(file, screenWidth, screenHeight, 8, 0, map);
    for (const auto& frame : frames) {
        if (frame.transparentIndex >= 0) {
            GraphicsControlBlock block{};
            block.TransparentColor = frame.transparentIndex;
            GifByteType extension[4];
            EGifGCBToExtension(&block, extension);
            EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        std::vector<int> rows;
        if (frame.interlaced) {
            for (int pass : {0, 1, 2, 3}) {
                static constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
                for (int y = starts[pass]; y < frame.height; y += steps[pass])
                    rows.push_back(y);
            }
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            std::vector<GifPixelType> line(frame.indices.begin() + std::size_t(y) * frame.width,
                                           frame.indices.begin() + std::size_t(y + 1) * frame.width);
            EGifPutLine(file, line.data(), frame.width);
        }
    }
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return data;
}

platform::Data withExifOrientation(const platform::Data& jpeg, int orientation, bool bigEndian) {
    auto u16 = [&](std::string& out, int value) {
        if (bigEndian)
            out += char(value >> 8), out += char(value & 0xFF);
        else
            out += char(value & 0xFF), out += char(value >> 8);
    };
    auto u32 = [&](std::string& out, std::uint32_t value) {
        if (bigEndian)
            u16(out, int(value >> 16)), u16(out, int(value & 0xFFFF));
        else
            u16(out, int(value & 0xFFFF)), u16(out, int(value >> 16));
    };
    std::string tiff = bigEndian ? "MM" : "II";
    u16(tiff, 42);
    u32(tiff, 8);
    u16(tiff, 2); // two entries: an unrelated tag first, then the orientation
    u16(tiff, 0x010F), u16(tiff, 2), u32(tiff, 4), tiff += std::string("ACME", 4);
    u16(tiff, 0x0112), u16(tiff, 3), u32(tiff, 1), u16(tiff, orientation), u16(tiff, 0);
    u32(tiff, 0);
    std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    int length = int(payload.size()) + 2;
    segment += char(length >> 8), segment += char(length & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

RGBA8 pixelAt(const platform::Bitmap& bitmap, int x, int y) {
    std::uint32_t pixel;
    std::memcpy(&pixel, bitmap.pixels.data() + std::size_t(y) * bitmap.stride + x * 4, 4);
    return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF), int(pixel >> 24)};
}

bool near(const RGBA8& a, const RGBA8& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

} // namespace tftest
