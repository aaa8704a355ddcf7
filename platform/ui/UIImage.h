#pragma once

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"
#include "platform/ui/geometry/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// An image held by a view: either decoded pixels, or a symbol drawn from the symbol font.
class UIImage {
public:
    static std::optional<UIImage> fromData(const Data& data, double scale = 1); // JPEG, PNG, WebP, GIF
    static std::optional<UIImage> named(const std::string& assetName);          // the bundle's Assets
    static std::optional<UIImage> systemName(const std::string& symbolName);    // a symbol image
    static UIImage fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale = 1);

    CGSize size() const; // in points (pixels / scale)
    double scale() const;
    std::shared_ptr<const Bitmap> bitmap() const; // null for symbol images
    const std::optional<std::string>& symbolName() const;

private:
    UIImage() = default;

    std::shared_ptr<const Bitmap> bitmap_;
    std::optional<std::string> symbolName_;
    double scale_ = 1;
};

} // namespace platform
