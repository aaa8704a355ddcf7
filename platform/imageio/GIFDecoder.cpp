#include "platform/imageio/Decoders.h"
#include "platform/imageio/ImageSource.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <limits>
#include <memory>
#include <vector>

namespace platform::imageio {

namespace {

struct Reader {
    const Data& data;
    std::size_t offset = 0;
};

int readBytes(GifFileType* file, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<Reader*>(file->UserData);
    std::size_t count =
        std::min<std::size_t>(std::size_t(std::max(wanted, 0)), reader->data.size() - reader->offset);
    std::memcpy(buffer, reader->data.data() + reader->offset, count);
    reader->offset += count;
    return int(count);
}

struct CloseGIF {
    void operator()(GifFileType* file) const {
        int error;
        DGifCloseFile(file, &error);
    }
};

// What a graphic control extension says about the image after it.
struct FrameControl {
    int transparent = -1;
    int disposal = DISPOSAL_UNSPECIFIED;
    int delayCentiseconds = 0;
};

FrameControl frameControl(GifByteType* extension) {
    GraphicsControlBlock block;
    if (!extension || extension[0] < 4 || DGifExtensionToGCB(extension[0], extension + 1, &block) != GIF_OK)
        return {};
    return {block.TransparentColor, block.DisposalMode, block.DelayTime};
}

// Rows of an interlaced image arrive in four passes.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    static constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            order.push_back(y);
    return order;
}

// Reads the image whose descriptor comes next and paints its opaque pixels onto the canvas. False
// for a damaged image.
bool paintImage(GifFileType* file, int transparent, Bitmap& canvas) {
    if (DGifGetImageDesc(file) != GIF_OK)
        return false;
    const auto& frame = file->Image;
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!colors || frame.Width <= 0 || frame.Height <= 0 || frame.Width > maximumDimension ||
        frame.Height > maximumDimension)
        return false;

    std::vector<GifPixelType> line(std::size_t(frame.Width));
    for (int row : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(file, line.data(), frame.Width) != GIF_OK)
            return false;
        int y = frame.Top + row;
        if (y < 0 || y >= canvas.height)
            continue;
        auto* out = canvas.pixels.data() + std::size_t(y) * canvas.stride;
        for (int column = 0; column < frame.Width; ++column) {
            int x = frame.Left + column, index = line[column];
            if (x < 0 || x >= canvas.width || index == transparent || index >= colors->ColorCount)
                continue;
            const auto& color = colors->Colors[index];
            std::uint32_t pixel =
                0xFF000000u | std::uint32_t(color.Red) << 16 | color.Green << 8 | color.Blue;
            std::memcpy(out + x * 4, &pixel, 4);
        }
    }
    return true;
}

// Makes the canvas transparent inside the last image's rectangle.
void clearImageArea(const GifFileType* file, Bitmap& canvas) {
    const auto& frame = file->Image;
    int left = std::clamp(frame.Left, 0, canvas.width),
        right = std::clamp(frame.Left + frame.Width, 0, canvas.width);
    int top = std::clamp(frame.Top, 0, canvas.height),
        bottom = std::clamp(frame.Top + frame.Height, 0, canvas.height);
    for (int y = top; y < bottom; ++y)
        std::memset(canvas.pixels.data() + std::size_t(y) * canvas.stride + std::size_t(left) * 4, 0,
                    std::size_t(right - left) * 4);
}

// Reads up to `limit` frames, each composed onto a canvas of the screen's size that starts
// transparent. Stops at the end, at a damaged record, or once the frames hold as many pixels as one
// image may, so that a long animation cannot take the memory of many.
std::vector<AnimationFrame> readFrames(GifFileType* file, std::size_t limit) {
    std::vector<AnimationFrame> frames;
    if (!acceptableSize(file->SWidth, file->SHeight))
        return frames;
    long long canvasPixels = (long long)file->SWidth * file->SHeight;
    std::size_t budget = std::size_t(std::max(1LL, maximumPixelCount / std::max(1LL, canvasPixels)));
    Bitmap canvas = makeBitmap(file->SWidth, file->SHeight);
    FrameControl control;
    GifRecordType record;
    while (frames.size() < std::min(limit, budget) && DGifGetRecordType(file, &record) == GIF_OK) {
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(file, &code, &extension) != GIF_OK)
                break;
            if (code == GRAPHICS_EXT_FUNC_CODE)
                control = frameControl(extension);
            while (extension)
                if (DGifGetExtensionNext(file, &extension) != GIF_OK)
                    return frames;
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            std::optional<Bitmap> before;
            if (control.disposal == DISPOSE_PREVIOUS)
                before = canvas;
            if (!paintImage(file, control.transparent, canvas))
                break;
            frames.push_back({canvas, control.delayCentiseconds});
            if (control.disposal == DISPOSE_BACKGROUND)
                clearImageArea(file, canvas);
            else if (before)
                canvas = std::move(*before);
            control = {};
        }
    }
    return frames;
}

std::unique_ptr<GifFileType, CloseGIF> openGIF(Reader& reader) {
    int error = 0;
    return std::unique_ptr<GifFileType, CloseGIF>(DGifOpen(&reader, readBytes, &error));
}

} // namespace

std::optional<Bitmap> decodeGIF(const Data& data) {
    Reader reader{data};
    auto file = openGIF(reader);
    if (!file)
        return std::nullopt;
    auto frames = readFrames(file.get(), 1);
    if (frames.empty())
        return std::nullopt;
    return std::move(frames.front().image);
}

} // namespace platform::imageio

namespace platform {

std::optional<std::vector<AnimationFrame>> decodeGIFAnimation(const Data& data) {
    imageio::Reader reader{data};
    auto file = imageio::openGIF(reader);
    if (!file)
        return std::nullopt;
    auto frames = imageio::readFrames(file.get(), std::numeric_limits<std::size_t>::max());
    if (frames.empty())
        return std::nullopt;
    return frames;
}

} // namespace platform
