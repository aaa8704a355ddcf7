#include "platform/imageio/BitmapScaling.h"
#include "platform/imageio/Decoders.h"

#include <cstring>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>

namespace platform::imageio {

namespace {

// Premultiplied output in native ARGB32 order.
constexpr WEBP_CSP_MODE nativeMode = littleEndian ? MODE_bgrA : MODE_Argb;

std::optional<Bitmap> decodeStill(const Data& data, const WebPBitstreamFeatures& features,
                                  int minimumPixelSize) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::nullopt;
    // The decoder's own rescaler reaches the thumbnail size in one step.
    auto size = fittedSize(features.width, features.height, minimumPixelSize);
    if (size.width != features.width || size.height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width;
        config.options.scaled_height = size.height;
    }
    Bitmap bitmap = makeBitmap(size.width, size.height);
    config.output.colorspace = nativeMode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = bitmap.pixels.data();
    config.output.u.RGBA.stride = bitmap.stride;
    config.output.u.RGBA.size = bitmap.pixels.size();
    auto status = WebPDecode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return std::nullopt;
    return bitmap;
}

std::optional<Bitmap> decodeFirstFrame(const Data& data) {
    WebPData webp{reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return std::nullopt;
    options.color_mode = nativeMode;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&webp, &options), WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) || info.frame_count < 1)
        return std::nullopt;
    if (!acceptableSize(info.canvas_width, info.canvas_height))
        return std::nullopt;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || !frame)
        return std::nullopt;
    Bitmap bitmap = makeBitmap(int(info.canvas_width), int(info.canvas_height));
    std::memcpy(bitmap.pixels.data(), frame, bitmap.pixels.size());
    return bitmap;
}

} // namespace

std::optional<Bitmap> decodeWebP(const Data& data, int minimumPixelSize) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), &features) !=
        VP8_STATUS_OK)
        return std::nullopt;
    if (!acceptableSize(features.width, features.height))
        return std::nullopt;
    if (features.has_animation)
        return decodeFirstFrame(data);
    return decodeStill(data, features, minimumPixelSize);
}

} // namespace platform::imageio
