#pragma once

#include "UIImage.h"
#include "View.h"

#include <optional>
#include <string>

namespace platform {

enum class TemplateRenderingMode { original, template_ };
// How a full-colour image is drawn in the accented widget rendering mode.
enum class WidgetAccentedRenderingMode { accented, desaturated, accentedDesaturated, fullColor };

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
        std::optional<WidgetAccentedRenderingMode> accentedRenderingMode;
    };

    explicit Image(UIImage image);
    // A picture of the main bundle's asset catalogue; an unknown name draws nothing.
    explicit Image(std::string assetName);
    // An unknown symbol name draws nothing.
    static Image systemName(std::string symbolName);

    Image resizable() const;
    Image renderingMode(TemplateRenderingMode mode) const;
    Image widgetAccentedRenderingMode(WidgetAccentedRenderingMode mode) const;

    const Content& content() const { return content_; }

private:
    explicit Image(Content content);
    Content content_;
};

} // namespace platform
