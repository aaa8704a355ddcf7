#pragma once

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/cairo/BlurCache.h"

#include <filesystem>
#include <memory>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Draws a draw list into a Bitmap, antialiased, at `scale` pixels per point. Text goes through
// PangoCairo; shadows and blurs through a Gaussian whose standard deviation is half the
// radius. The pixels stay with the renderer from one list to the next, so
// that drawing frames of one size again and again allocates nothing, and so do the blurs, so that
// a shadow drawn again as before is not blurred again.
class CairoRenderer : public Renderer {
public:
    CairoRenderer();
    ~CairoRenderer() override;
    CairoRenderer(CairoRenderer&&) noexcept;
    CairoRenderer& operator=(CairoRenderer&&) noexcept;

    void render(const DrawList& list) override;
    const Bitmap& bitmap() const { return bitmap_; }
    // The pixels of the last list, handed over; the next render starts a new canvas.
    Bitmap takeBitmap();

private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const;
    };
    Bitmap bitmap_;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_; // over bitmap_'s pixels
    BlurCache blurs_;
};

// PNG encoding of premultiplied ARGB32 pixels. None when encoding fails.
std::optional<Data> encodePNG(const Bitmap& bitmap);
// Throws std::runtime_error when the file cannot be written.
void writePNG(const Bitmap& bitmap, const std::filesystem::path& file);

// A pixel of a bitmap as straight (not premultiplied) 8-bit RGBA, for tests and tools.
struct Pixel {
    int red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Pixel&) const = default;
};
Pixel pixelAt(const Bitmap& bitmap, int x, int y);
std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// Blurs premultiplied ARGB32 pixels in place with a Gaussian of standard deviation `sigma` (pixels)
// over everything drawn in them, however it got there (scaled, rotated or moved content reaches past
// its frame), and as far around it as the blur spreads; outside the pixels counts as transparent.
// Within a level of the exact blur everywhere, edges included: large deviations are blurred on a
// grid of blocks a sixth of the deviation wide and scaled back up, small ones at full resolution.
void gaussianBlurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace platform
