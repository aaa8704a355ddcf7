#include "platform/imageio/Decoders.h"
#include "platform/imageio/ExifOrientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace platform::imageio {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return; we jump back to the
// decoder. A missing end of data is only a warning to libjpeg, but a truncated image is one we
// refuse, so that warning jumps back as well.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Progressive files can hold thousands of tiny scans that take minutes to decode; no real image
// needs this many.
constexpr int maximumScans = 500;
constexpr long maximumWorkingMemory = 512L * 1024 * 1024;

void onProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maximumScans)
        std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// The DCT scale numerator (over 8) that keeps the longer side at least minimumPixelSize.
unsigned scaleNumerator(unsigned width, unsigned height, int minimumPixelSize) {
    unsigned longer = std::max(width, height);
    if (minimumPixelSize <= 0 || longer <= unsigned(minimumPixelSize))
        return 8;
    for (unsigned numerator = 1; numerator < 8; ++numerator)
        if ((longer * numerator + 7) / 8 >= unsigned(minimumPixelSize))
            return numerator;
    return 8;
}

ExifOrientation orientationOf(const jpeg_decompress_struct& info) {
    for (auto* marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1)
            return exifOrientation(marker->data, marker->data_length);
    return ExifOrientation::up;
}

// CMYK and YCCK files come out as CMYK; Adobe's files store the inks inverted.
void cmykRowToARGB(const JSAMPLE* cmyk, int width, bool inverted, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, cmyk += 4) {
        std::uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        std::uint32_t pixel = 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (y * k / 255);
        std::memcpy(out + x * 4, &pixel, 4);
    }
}

// Everything with a destructor lives in the caller, so that a jump back here skips none.
bool decodeInto(const Data& data, int minimumPixelSize, Bitmap& bitmap, std::vector<JSAMPLE>& cmykRow,
                ExifOrientation& orientation) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = maximumWorkingMemory;
    progress.progress_monitor = onProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : (littleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    info.scale_num = scaleNumerator(info.image_width, info.image_height, minimumPixelSize);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (!acceptableSize(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    orientation = orientationOf(info);

    jpeg_start_decompress(&info);
    bitmap = makeBitmap(int(info.output_width), int(info.output_height));
    if (cmyk)
        cmykRow.resize(std::size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        auto* row = bitmap.pixels.data() + std::size_t(info.output_scanline) * bitmap.stride;
        JSAMPROW target = cmyk ? cmykRow.data() : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (cmyk)
            cmykRowToARGB(cmykRow.data(), bitmap.width, info.saw_Adobe_marker, row);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<Bitmap> decodeJPEG(const Data& data, int minimumPixelSize) {
    Bitmap bitmap;
    std::vector<JSAMPLE> cmykRow;
    auto orientation = ExifOrientation::up;
    if (!decodeInto(data, minimumPixelSize, bitmap, cmykRow, orientation))
        return std::nullopt;
    return applyOrientation(bitmap, orientation);
}

} // namespace platform::imageio
