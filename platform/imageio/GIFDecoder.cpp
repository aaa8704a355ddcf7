#include "platform/imageio/Decoders.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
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

// The transparent colour index of a graphic control extension, or -1.
int transparentIndex(GifByteType* extension) {
    GraphicsControlBlock block;
    if (extension && extension[0] >= 4 && DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK)
        return block.TransparentColor;
    return -1;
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

// Reads the first image, painted onto a transparent canvas of the screen's size.
std::optional<Bitmap> readFirstImage(GifFileType* file) {
    if (!acceptableSize(file->SWidth, file->SHeight))
        return std::nullopt;
    int transparent = -1;
    GifRecordType record;
    do {
        if (DGifGetRecordType(file, &record) != GIF_OK)
            return std::nullopt;
        if (record == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(file, &code, &extension) != GIF_OK)
                return std::nullopt;
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = transparentIndex(extension);
            while (extension)
                if (DGifGetExtensionNext(file, &extension) != GIF_OK)
                    return std::nullopt;
        } else if (record == TERMINATE_RECORD_TYPE) {
            return std::nullopt;
        }
    } while (record != IMAGE_DESC_RECORD_TYPE);

    if (DGifGetImageDesc(file) != GIF_OK)
        return std::nullopt;
    const auto& frame = file->Image;
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!colors || frame.Width <= 0 || frame.Height <= 0 || frame.Width > maximumDimension ||
        frame.Height > maximumDimension)
        return std::nullopt;

    Bitmap bitmap = makeBitmap(file->SWidth, file->SHeight);
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    for (int row : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(file, line.data(), frame.Width) != GIF_OK)
            return std::nullopt;
        int y = frame.Top + row;
        if (y < 0 || y >= bitmap.height)
            continue;
        auto* out = bitmap.pixels.data() + std::size_t(y) * bitmap.stride;
        for (int column = 0; column < frame.Width; ++column) {
            int x = frame.Left + column, index = line[column];
            if (x < 0 || x >= bitmap.width || index == transparent || index >= colors->ColorCount)
                continue;
            const auto& color = colors->Colors[index];
            std::uint32_t pixel =
                0xFF000000u | std::uint32_t(color.Red) << 16 | color.Green << 8 | color.Blue;
            std::memcpy(out + x * 4, &pixel, 4);
        }
    }
    return bitmap;
}

} // namespace

std::optional<Bitmap> decodeGIF(const Data& data) {
    Reader reader{data};
    int error = 0;
    std::unique_ptr<GifFileType, CloseGIF> file(DGifOpen(&reader, readBytes, &error));
    if (!file)
        return std::nullopt;
    return readFirstImage(file.get());
}

} // namespace platform::imageio
