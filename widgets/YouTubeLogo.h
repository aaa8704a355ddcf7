#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The small red play badge of the home-screen widgets, drawn from shapes.
struct YouTubeLogo {
    // A play triangle pointing right, filling its rectangle.
    struct Triangle : platform::ShapeBase<Triangle> {
        platform::Path path(platform::CGRect rect) const override;
        std::string name() const override { return "Triangle"; }
    };

    // The rendering mode comes from the environment.
    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
