#pragma once

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform {

enum class ImageFormat { jpeg, png, webp, gif };

// The format that the data's first bytes announce, if it is one we read.
std::optional<ImageFormat> sniffImageFormat(const Data& data);

// Encoded image data and the means to decode it. It keeps only the encoded bytes: every image
// asked for is decoded afresh, so a thumbnail never holds the full-size pixels longer than needed.
class ImageSource {
public:
    // None when the data is not in a format we read. Only the signature is checked here.
    static std::optional<ImageSource> createWithData(Data data);

    ImageFormat format() const { return format_; }
    // One image per source: for an animated GIF or WebP, its first frame.
    std::size_t count() const { return 1; }

    // The image at full size, turned upright as its orientation tag asks. None for bad data.
    std::optional<Bitmap> createImage(std::size_t index = 0) const;
    // The image scaled so that its longer side is at most maxPixelSize (never enlarged; 0 or less
    // means full size), always decoded from the image itself and turned upright. JPEG data is
    // decoded at the smallest DCT scale that still reaches maxPixelSize.
    std::optional<Bitmap> createThumbnail(std::size_t index, int maxPixelSize) const;

private:
    ImageSource(Data data, ImageFormat format) : data_(std::move(data)), format_(format) {}

    Data data_;
    ImageFormat format_;
};

// Decodes data of any format we read at full size, upright. None for bad or truncated data.
std::optional<Bitmap> decodeImage(const Data& data);

// One frame of an animation as a viewer shows it: composed onto the full canvas, with the frames
// before it left, cleared or restored as their disposal methods ask.
struct AnimationFrame {
    Bitmap image;
    int delayCentiseconds = 0; // as written in the file; players treat tiny delays their own way
};

// Every frame of a GIF. Frames after a damaged one are dropped; none when not even the first
// frame can be read.
std::optional<std::vector<AnimationFrame>> decodeGIFAnimation(const Data& data);

} // namespace platform
