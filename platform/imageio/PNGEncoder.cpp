#include "PNGEncoder.h"

#include "platform/foundation/TaskPool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <latch>
#include <new>
#include <zlib.h>

namespace platform {

namespace {

// Runs only, at zlib's fastest level: after the "up" filter a render is mostly runs of zeros and
// small steps, which this packs smaller and faster than the general match search.
constexpr int compressionLevel = 1;
// Bands this tall are deflated in parallel; each costs a few hundred bytes of restarted dictionary.
constexpr int rowsPerBand = 96;
// Runs look only one byte back, so a window of 8 KiB and a small hash table give the same stream
// as zlib's defaults from a quarter of their memory, which counts with a band on every thread.
constexpr int windowBits = 13;
constexpr int memoryLevel = 6;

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

// One band of rows, deflated on its own: raw deflate ending on a byte boundary (a sync flush, or
// the final block for the last band), so that the bands joined in order are one stream.
struct Band {
    std::vector<std::uint8_t> deflated;
    std::uint32_t adler = 0;
    std::size_t length = 0;
    bool ok = false;
};

// Feeds the stream's input to deflate with `flush`, growing the output as it fills. False when
// deflate fails.
bool pump(z_stream& stream, std::vector<std::uint8_t>& out, int flush) {
    while (true) {
        if (out.size() - stream.total_out < 4096)
            out.resize(out.size() * 2 + 65536);
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        int status = deflate(&stream, flush);
        if (flush == Z_FINISH && status == Z_STREAM_END)
            return true;
        if (status != Z_OK && status != Z_BUF_ERROR)
            return false;
        if (flush != Z_FINISH && stream.avail_in == 0 && stream.avail_out > 0)
            return true;
    }
}

// The band's rows as PNG wants them before compression, each led by its filter type, "up" (the
// difference to the row above), then its bytes; deflated row by row, so that no copy of the band
// is ever held.
Band deflateBand(const Bitmap& bitmap, int first, int last) {
    Band band;
    z_stream stream{};
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -windowBits, memoryLevel, Z_RLE) != Z_OK)
        return band;
    std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 4;
    std::vector<std::uint8_t> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
    auto source = [&bitmap](int y) {
        return bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.stride;
    };
    if (first > 0)
        unpremultiplyRow(source(first - 1), bitmap.width, previous.data());
    band.adler = static_cast<std::uint32_t>(adler32_z(0, nullptr, 0));
    band.ok = true;
    filtered[0] = 2; // up
    for (int y = first; y < last && band.ok; ++y) {
        unpremultiplyRow(source(y), bitmap.width, current.data());
        for (std::size_t k = 0; k < rowBytes; ++k)
            filtered[k + 1] = static_cast<std::uint8_t>(current[k] - previous[k]);
        std::swap(previous, current);
        band.adler = static_cast<std::uint32_t>(adler32_z(band.adler, filtered.data(), filtered.size()));
        band.length += filtered.size();
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        band.ok = pump(stream, band.deflated, Z_NO_FLUSH);
    }
    band.ok = band.ok && pump(stream, band.deflated, last == bitmap.height ? Z_FINISH : Z_SYNC_FLUSH);
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    return band;
}

// The zlib stream of the whole image: header, the bands' deflate data, the combined Adler-32. The
// bands are deflated on the shared task pool and on this thread at once.
std::optional<std::vector<std::uint8_t>> zlibStream(const Bitmap& bitmap) {
    int bandCount = std::max(1, bitmap.height / rowsPerBand);
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    auto rowAt = [&](int band) {
        return static_cast<int>(static_cast<long long>(bitmap.height) * band / bandCount);
    };
    std::latch done(bandCount - 1);
    for (int i = 1; i < bandCount; ++i)
        TaskPool::shared().submit([&, i] {
            try {
                bands[static_cast<std::size_t>(i)] = deflateBand(bitmap, rowAt(i), rowAt(i + 1));
            } catch (const std::bad_alloc&) {
                // The band stays not ok, and so the encoding fails.
            }
            done.count_down();
        });
    bands[0] = deflateBand(bitmap, 0, rowAt(1));
    done.wait();

    std::vector<std::uint8_t> stream{0x78, 0x01}; // deflate, 32 KiB window, fastest
    std::uint32_t adler = static_cast<std::uint32_t>(adler32_z(0, nullptr, 0));
    for (const Band& band : bands) {
        if (!band.ok)
            return std::nullopt;
        stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
        adler =
            static_cast<std::uint32_t>(adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length)));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    return stream;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

} // namespace

std::optional<std::vector<std::uint8_t>> PNGEncoder::encode(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.stride < bitmap.width * 4 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.stride) * bitmap.height)
        return std::nullopt;

    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> out(signature.begin(), signature.end());
    std::array<std::uint8_t, 13> header{};
    auto width = static_cast<std::uint32_t>(bitmap.width), height = static_cast<std::uint32_t>(bitmap.height);
    for (int i = 0; i < 4; ++i) {
        header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        header[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA; compression, filter method and interlacing stay 0
    appendChunk(out, "IHDR", header.data(), header.size());

    auto compressed = zlibStream(bitmap);
    if (!compressed)
        return std::nullopt;
    appendChunk(out, "IDAT", compressed->data(), compressed->size());
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace platform
