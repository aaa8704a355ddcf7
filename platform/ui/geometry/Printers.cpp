#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/ProposedViewSize.h"

namespace platform {

std::ostream& operator<<(std::ostream& out, Axis axis) {
    return out << (axis == Axis::horizontal ? "horizontal" : "vertical");
}

std::ostream& operator<<(std::ostream& out, Edge::Set edges) {
    if (edges == Edge::Set::all)
        return out << "all";
    const char* names[] = {"top", "leading", "bottom", "trailing"};
    out << "[";
    bool first = true;
    for (unsigned i = 0; i < 4; ++i) {
        if (edges.bits & (1u << i)) {
            out << (first ? "" : ", ") << names[i];
            first = false;
        }
    }
    return out << "]";
}

std::ostream& operator<<(std::ostream& out, const UnitPoint& point) {
    return out << "UnitPoint(" << point.x << ", " << point.y << ")";
}

std::ostream& operator<<(std::ostream& out, HorizontalAlignment alignment) {
    switch (alignment.guide) {
    case HorizontalAlignment::Guide::leading:
        return out << "leading";
    case HorizontalAlignment::Guide::center:
        return out << "center";
    case HorizontalAlignment::Guide::trailing:
        return out << "trailing";
    case HorizontalAlignment::Guide::custom:
        return out << alignment.id->name;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, VerticalAlignment alignment) {
    switch (alignment.guide) {
    case VerticalAlignment::Guide::top:
        return out << "top";
    case VerticalAlignment::Guide::center:
        return out << "center";
    case VerticalAlignment::Guide::bottom:
        return out << "bottom";
    case VerticalAlignment::Guide::firstTextBaseline:
        return out << "firstTextBaseline";
    case VerticalAlignment::Guide::lastTextBaseline:
        return out << "lastTextBaseline";
    case VerticalAlignment::Guide::custom:
        return out << alignment.id->name;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Alignment& alignment) {
    return out << "Alignment(" << alignment.horizontal << ", " << alignment.vertical << ")";
}

std::ostream& operator<<(std::ostream& out, const Angle& angle) {
    return out << angle.degreesValue() << "°";
}

std::ostream& operator<<(std::ostream& out, const ProposedViewSize& proposal) {
    auto write = [&out](const std::optional<CGFloat>& value) -> std::ostream& {
        if (value)
            return out << *value;
        return out << "nil";
    };
    out << "Proposal(";
    write(proposal.width) << " x ";
    return write(proposal.height) << ")";
}

} // namespace platform
