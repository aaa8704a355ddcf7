#include "platform/imageio/ImageSource.h"

#include <cstddef>
#include <cstdint>

// Decodes the input at full size and as a small thumbnail, as downloaded avatars are.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source =
        platform::ImageSource::createWithData(platform::Data(reinterpret_cast<const char*>(data), size));
    if (!source)
        return 0;
    auto image = source->createImage();
    auto thumbnail = source->createThumbnail(0, 64);
    if (image && thumbnail && (thumbnail->width > 64 || thumbnail->height > 64))
        __builtin_trap();
    return 0;
}
