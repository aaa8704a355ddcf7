#include "platform/ui/Environment.h"

namespace platform {

std::ostream& operator<<(std::ostream& out, LayoutDirection direction) {
    return out << (direction == LayoutDirection::leftToRight ? "leftToRight" : "rightToLeft");
}

std::ostream& operator<<(std::ostream& out, TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::leading:
        return out << "leading";
    case TextAlignment::center:
        return out << "center";
    case TextAlignment::trailing:
        return out << "trailing";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, SymbolRenderingMode mode) {
    switch (mode) {
    case SymbolRenderingMode::monochrome:
        return out << "monochrome";
    case SymbolRenderingMode::hierarchical:
        return out << "hierarchical";
    case SymbolRenderingMode::palette:
        return out << "palette";
    case SymbolRenderingMode::multicolor:
        return out << "multicolor";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, ButtonStyle style) {
    switch (style) {
    case ButtonStyle::automatic:
        return out << "automatic";
    case ButtonStyle::plain:
        return out << "plain";
    case ButtonStyle::bordered:
        return out << "bordered";
    case ButtonStyle::borderedProminent:
        return out << "borderedProminent";
    }
    return out;
}

} // namespace platform
