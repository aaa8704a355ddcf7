#include "platform/ui/Image.h"

#include "platform/ui/DrawList.h"
#include "platform/ui/Element.h"
#include "platform/ui/SymbolTable.h"

#include <sstream>

namespace platform {

namespace {

// A symbol's box is a square of 1.2 times the font size, so that its disc or outline (drawn at
// five sixths of the box) is about as large as the font size.
constexpr CGFloat symbolBoxFactor = 1.2;

class BitmapImageElement : public Element {
public:
    BitmapImageElement(std::shared_ptr<const Bitmap> bitmap, CGSize natural, bool resizable, bool desaturated,
                       bool redacted, std::optional<RGBA> tint, std::string name)
        : bitmap_(std::move(bitmap)), natural_(natural), resizable_(resizable), desaturated_(desaturated),
          redacted_(redacted), tint_(tint), name_(std::move(name)) {}

    std::string kind() const override { return "Image"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return resizable_ ? proposal.replacingUnspecifiedDimensions(natural_) : natural_;
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        node.imageName = name_;
        node.attributes["resizable"] = resizable_ ? "true" : "false";
        node.attributes["desaturated"] = desaturated_ ? "true" : "false";
        if (redacted_)
            node.attributes["redacted"] = "placeholder";
        if (!bitmap_)
            return;
        auto content = std::make_shared<DrawContent>();
        content->value = DrawImage{bitmap_, frame, desaturated_, redacted_, tint_};
        node.content = std::move(content);
    }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    CGSize natural_;
    bool resizable_, desaturated_, redacted_;
    std::optional<RGBA> tint_;
    std::string name_;
};

class SymbolImageElement : public Element {
public:
    SymbolImageElement(std::string name, bool known, CGFloat side, bool resizable, SymbolRenderingMode mode,
                       RGBA primary, RGBA secondary, bool redacted)
        : name_(std::move(name)), known_(known), side_(known ? side : 0), resizable_(resizable), mode_(mode),
          primary_(primary), secondary_(secondary), redacted_(redacted) {}

    std::string kind() const override { return "Image"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        CGSize natural{side_, side_};
        return resizable_ ? proposal.replacingUnspecifiedDimensions(natural) : natural;
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        node.symbolName = name_;
        node.foreground = primary_;
        node.secondary = secondary_;
        node.attributes["resizable"] = resizable_ ? "true" : "false";
        std::ostringstream mode;
        mode << mode_;
        node.attributes["symbolRenderingMode"] = mode.str();
        if (!known_)
            node.attributes["unknownSymbol"] = "true";
        if (redacted_)
            node.attributes["redacted"] = "placeholder";
        if (!known_)
            return;
        auto content = std::make_shared<DrawContent>();
        content->value = DrawSymbol{name_, frame, mode_, primary_, secondary_, redacted_};
        node.content = std::move(content);
    }

private:
    std::string name_;
    bool known_;
    CGFloat side_;
    bool resizable_;
    SymbolRenderingMode mode_;
    RGBA primary_, secondary_;
    bool redacted_;
};

class ImageNode : public ViewNode {
public:
    explicit ImageNode(Image::Content content) : content_(std::move(content)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        bool redacted = environment.redactionReasons.placeholder;
        std::optional<std::string> symbol = content_.symbolName;
        if (!symbol && content_.image)
            symbol = content_.image->symbolName();
        if (symbol)
            return {symbolElement(*symbol, environment, redacted)};

        std::optional<UIImage> image = content_.image;
        std::string name = content_.assetName.value_or("");
        if (!image && content_.assetName)
            image = UIImage::named(*content_.assetName);
        std::shared_ptr<const Bitmap> bitmap = image ? image->bitmap() : nullptr;
        if (name.empty() && bitmap)
            name = "bitmap " + std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height);
        bool desaturated = content_.desaturatedWhen && content_.desaturatedWhen(environment);
        std::optional<RGBA> tint;
        if (content_.renderingMode == TemplateRenderingMode::template_)
            tint = environment.resolve(environment.foregroundStyle()).representativeColor();
        return {std::make_shared<BitmapImageElement>(bitmap, image ? image->size() : CGSize{},
                                                     content_.resizable, desaturated, redacted, tint, name)};
    }

private:
    ElementPtr symbolElement(const std::string& name, const EnvironmentValues& environment,
                             bool redacted) const {
        bool known = symbolDefinition(name).has_value();
        CGFloat side = environment.effectiveFont().pointSize() * symbolBoxFactor;
        auto mode = environment.symbolRenderingMode.value_or(SymbolRenderingMode::monochrome);
        RGBA primary = environment.resolve(environment.foregroundStyle()).representativeColor();
        RGBA secondary = primary;
        if (environment.foregroundStyles.size() > 1)
            secondary = environment.resolve(environment.foregroundStyles[1]).representativeColor();
        else if (mode == SymbolRenderingMode::hierarchical)
            secondary.alpha *= 0.5;
        return std::make_shared<SymbolImageElement>(name, known, side, content_.resizable, mode, primary,
                                                    secondary, redacted);
    }

    Image::Content content_;
};

Image::Content imageContent(UIImage image) {
    Image::Content content;
    content.image = std::move(image);
    return content;
}

Image::Content assetContent(std::string name) {
    Image::Content content;
    content.assetName = std::move(name);
    return content;
}

} // namespace

Image::Image(Content content) : View(std::make_shared<ImageNode>(content)), content_(std::move(content)) {}
Image::Image(UIImage image) : Image(imageContent(std::move(image))) {}
Image::Image(std::string assetName) : Image(assetContent(std::move(assetName))) {}

Image Image::systemName(std::string symbolName) {
    Content content;
    content.symbolName = std::move(symbolName);
    return Image(std::move(content));
}

Image Image::resizable() const {
    Content content = content_;
    content.resizable = true;
    return Image(std::move(content));
}

Image Image::renderingMode(TemplateRenderingMode mode) const {
    Content content = content_;
    content.renderingMode = mode;
    return Image(std::move(content));
}

Image Image::desaturated(std::function<bool(const EnvironmentValues&)> when) const {
    Content content = content_;
    content.desaturatedWhen = std::move(when);
    return Image(std::move(content));
}

} // namespace platform
