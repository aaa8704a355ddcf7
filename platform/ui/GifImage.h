#pragma once

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The frames of an animated GIF, ready to draw, and how long each one shows.
struct GifAnimation {
    std::vector<std::shared_ptr<const Bitmap>> frames;
    std::vector<double> durations; // seconds, one for each frame

    // The frames of the main bundle's resource "<name>.gif", decoded once per file and kept; none
    // when the bundle has no such file or its bytes are no GIF.
    static std::shared_ptr<const GifAnimation> named(const std::string& name);
    static std::shared_ptr<const GifAnimation> fromData(const Data& data);

    // How long a frame with this delay stays: delays under 2 centiseconds show for 10, as viewers do.
    static double duration(int delayCentiseconds);
    double totalDuration() const;
    // The frame showing `elapsed` seconds after the start, looping, and the time it ends.
    struct Position {
        std::size_t frame = 0;
        double endsAfter = 0; // seconds after the start
    };
    Position position(double elapsed) const;
};

// A GIF of the main bundle's resources ("<name>.gif"), scaled to fit its frame and played on the
// shared clock: each frame for its delay, looping, from the first frame each time the host builds
// the view anew (any pass other than the ones its own playback asked for). The file is read when the
// view appears, so a missing or unreadable file, and a render without an interactive host, leave its
// area empty. It takes no drags.
struct GifImage {
    std::string name; // without the ".gif"

    View body(ViewContext& context) const;
};

} // namespace platform
