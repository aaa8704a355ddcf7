#pragma once

#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class TemplateRenderingMode { original, template_ };

// An image: decoded pixels (from a UIImage or the bundle's assets) or a system symbol. A plain
// image has its natural size (symbols: a square of 1.2 times the font size); a resizable image
// takes the space it is offered, and with `aspectRatio` keeps its proportions.
class Image : public View {
public:
    struct Content {
        std::optional<UIImage> image;
        std::optional<std::string> assetName;
        std::optional<std::string> symbolName;
        bool resizable = false;
        std::optional<TemplateRenderingMode> renderingMode;
        // Drawn grey in the environments where this holds (a host's monochrome presentation).
        std::function<bool(const EnvironmentValues&)> desaturatedWhen;
    };

    explicit Image(UIImage image);
    // A picture of the main bundle's asset catalogue; an unknown name draws nothing.
    explicit Image(std::string assetName);
    // An unknown symbol name draws nothing.
    static Image systemName(std::string symbolName);

    Image resizable() const;
    Image renderingMode(TemplateRenderingMode mode) const;
    Image desaturated(std::function<bool(const EnvironmentValues&)> when) const;

    const Content& content() const { return content_; }

private:
    explicit Image(Content content);
    Content content_;
};

} // namespace platform
