/*
 * Builds GIF bytes in memory for the tests with giflib's callback writer. encodeAnimatedGIF opens
 * an encoder whose output function, appendBytes, appends every block giflib emits to a
 * platform::Data. It then writes one 256-entry global palette and, for each frame, a graphic
 * control extension followed by the frame's rows of palette indices. solidFrame supplies frames
 * that cover the whole screen with a single index. Any giflib failure is reported as a
 * std::runtime_error only after the encoder has been closed.
 */
#include "tests/whatsnew/TestGIF.h"

#include <gif_lib.h>
#include <memory>
#include <stdexcept>

namespace tftest {

namespace {

// giflib passes the UserData given to EGifOpen, here the Data being filled; returning count tells
// it every byte was taken.
int appendBytes(GifFileType* file, const GifByteType* bytes, int count) {
    static_cast<platform::Data*>(file->UserData)
        ->append(reinterpret_cast<const char*>(bytes), std::size_t(count));
    return count;
}

} // namespace

platform::Data encodeAnimatedGIF(int screenWidth, int screenHeight, const std::vector<GIFColor>& palette,
                                 const std::vector<AnimatedGIFFrame>& frames) {
    // The map always has 256 entries, matching the 8 bits of colour resolution in the screen
    // description; palette entries past 256 are dropped and unused slots stay zero.
    std::vector<GifColorType> colors(256);
    for (std::size_t i = 0; i < palette.size() && i < colors.size(); ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    platform::Data out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    // The unique_ptr frees the colour map on every path, including the throws below.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colors.data()),
                                                                   GifFreeMapObject);
    // ok accumulates: once a call fails, the && chains skip the remaining writes, but the file is
    // still closed below.
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map.get()) == GIF_OK;
    EGifSetGifVersion(gif, true);
    for (const auto& frame : frames) {
        // The fields are, in giflib's order, disposal, user-input flag, delay in centiseconds and
        // transparent index (-1 for none).
        GraphicsControlBlock control{frame.disposal, false, frame.delayCentiseconds, frame.transparentIndex};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok =
            ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
            EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr) == GIF_OK;
        // Row-major copy; the frame's indices must hold width * height entries.
        std::vector<GifPixelType> row(std::size_t(frame.width));
        for (int y = 0; ok && y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x)
                row[std::size_t(x)] = frame.indices[std::size_t(y * frame.width + x)];
            ok = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
        }
    }
    // The file is closed even after a failed write, so the encoder is released before the throw.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error("writing the GIF failed");
    return out;
}

// disposal and transparentIndex keep their defaults, 0 and -1. For example, solidFrame(8, 8, 1, 1)
// gives 64 indices of 1 with a delay of 1.
AnimatedGIFFrame solidFrame(int width, int height, std::uint8_t index, int delayCentiseconds) {
    return {0,
            0,
            width,
            height,
            std::vector<std::uint8_t>(std::size_t(width * height), index),
            delayCentiseconds};
}

} // namespace tftest
