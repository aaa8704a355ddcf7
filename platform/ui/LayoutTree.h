#pragma once

#include "platform/ui/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Preference.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/geometry/ProposedViewSize.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

struct ButtonAction;
struct Interaction;
struct DrawContent;
struct LayerEffects;

struct TextNodeInfo {
    std::string text;                           // as shown (localised); an inline symbol is U+FFFC
    std::optional<std::string> localizationKey; // the key of a single localisable run
    ResolvedFont font;                          // of the first run, before any shrinking
    std::optional<int> lineLimit;
    int linesUsed = 0;
    double scaleApplied = 1; // 1, or the factor the text was shrunk by to fit
    bool truncated = false;
    TextAlignment alignment = TextAlignment::leading;
    std::optional<CGFloat> baselineOffset; // of the first run that has one
    std::vector<std::string> symbolNames;  // images inside the text
};

// One laid-out view. Nodes are listed parent first, children in drawing order (back to front);
// `parent` is an index into the list.
struct LayoutNode {
    int parent = -1;
    int depth = 0;
    std::string kind;       // "VStack", "Text", "Image", "Frame", "Padding", "Shape", "Color", ...
    std::string identifier; // from accessibilityIdentifier
    std::string identity;   // the view's identity in its host (see ResolveContext)
    std::string accessibilityLabel;
    std::string accessibilityValue;
    CGRect frame; // points, in the root's coordinates (offsets applied, scale and rotation not)
    std::vector<ProposedViewSize> proposals; // every distinct proposal it was asked about, in order

    std::optional<TextNodeInfo> text;
    std::optional<RGBA> foreground;       // texts and symbols: the primary colour for the colour scheme
    std::optional<RGBA> fill;             // shapes and colours: the fill (a gradient's first stop)
    std::optional<RGBA> secondary;        // symbols: the secondary layer's colour
    double opacity = 1;                   // effective: the product of every enclosing opacity
    std::optional<std::string> shapeName; // "Circle", "RoundedRectangle", "Triangle"
    std::optional<std::string> symbolName;
    std::optional<std::string> imageName; // asset name, or "bitmap WxH"
    std::optional<std::string> action;    // buttons: the action's description
    std::shared_ptr<const ButtonAction> buttonAction;
    // Gestures, keyboard input and hit-testing rules of this node (see Interaction.h).
    std::shared_ptr<const Interaction> interaction;
    // Modifier details: "radius", "x", "y" (shadow), "blendMode", "clipShape", "scale", "rotation",
    // "desaturated", "resizable", "contentMode", "spacing", "alignment", "redacted".
    std::map<std::string, std::string> attributes;

    // What the draw list is made of.
    std::shared_ptr<const DrawContent> content;
    std::shared_ptr<const LayerEffects> effects;

    std::string attribute(const std::string& name) const {
        auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    }
};

// The result of a layout pass: the flat node list plus what the tree recorded for its host.
class LayoutTree {
public:
    std::vector<LayoutNode> nodes;
    CGSize canvasSize; // points
    double scale = 1;
    ColorScheme colorScheme = ColorScheme::light;
    PreferenceValues preferences; // what the views offered their host

    const LayoutNode* find(const std::string& identifier) const;
    std::vector<const LayoutNode*> withKind(const std::string& kind) const;
    std::vector<const LayoutNode*> texts() const;
    // The first text node showing exactly this text.
    const LayoutNode* text(const std::string& shown) const;
    std::vector<const LayoutNode*> children(const LayoutNode& node) const;
    std::vector<const LayoutNode*> descendants(const LayoutNode& node) const;
    const LayoutNode* parent(const LayoutNode& node) const;
    std::size_t indexOf(const LayoutNode& node) const {
        return static_cast<std::size_t>(&node - nodes.data());
    }
    // The front-most button under the point (root coordinates), if any.
    const LayoutNode* buttonAt(CGPoint point) const;
};

std::ostream& operator<<(std::ostream& out, const LayoutNode& node);
// One line per node, indented by depth.
std::ostream& operator<<(std::ostream& out, const LayoutTree& tree);

} // namespace platform
