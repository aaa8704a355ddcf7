#include "platform/ui/DrawList.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

namespace {

CGRect unite(const CGRect& a, const CGRect& b) {
    double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

} // namespace

DrawList DrawList::from(const LayoutTree& tree) {
    DrawList list;
    list.canvasSize = tree.canvasSize;
    list.scale = tree.scale;
    std::vector<int> open; // depths of the nodes whose layers are pushed
    for (std::size_t index = 0; index < tree.nodes.size(); ++index) {
        const auto& node = tree.nodes[index];
        while (!open.empty() && open.back() >= node.depth) {
            list.commands.push_back(PopLayer{});
            open.pop_back();
        }
        if (node.effects) {
            PushLayer layer{*node.effects, node.frame, node.frame, false};
            for (std::size_t k = index + 1; k < tree.nodes.size() && tree.nodes[k].depth > node.depth; ++k) {
                layer.contentBounds = unite(layer.contentBounds, tree.nodes[k].frame);
                layer.transformed |= tree.nodes[k].effects && tree.nodes[k].effects->transform.has_value();
            }
            list.commands.push_back(std::move(layer));
            open.push_back(node.depth);
        }
        if (node.content)
            std::visit([&list](const auto& content) { list.commands.push_back(content); },
                       node.content->value);
    }
    for (std::size_t i = 0; i < open.size(); ++i)
        list.commands.push_back(PopLayer{});
    return list;
}

std::ostream& operator<<(std::ostream& out, const DrawList& list) {
    out << "DrawList " << list.canvasSize << " @" << list.scale << "x\n";
    int depth = 0;
    for (const auto& command : list.commands) {
        if (std::holds_alternative<PopLayer>(command))
            --depth;
        out << std::string(static_cast<std::size_t>(std::max(0, depth)) * 2, ' ');
        std::visit(
            [&out, &depth](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, PushLayer>) {
                    out << "push opacity " << value.effects.opacity << " blend " << value.effects.blendMode
                        << (value.effects.isolated ? " isolated" : "") << (value.effects.clip ? " clip" : "")
                        << (value.effects.shadow ? " shadow" : "") << " blur " << value.effects.blurRadius;
                    ++depth;
                } else if constexpr (std::is_same_v<T, PopLayer>) {
                    out << "pop";
                } else if constexpr (std::is_same_v<T, FillShape>) {
                    out << "fill " << value.bounds << " " << value.paint;
                } else if constexpr (std::is_same_v<T, StrokeShape>) {
                    out << "stroke " << value.bounds << " " << value.paint;
                } else if constexpr (std::is_same_v<T, DrawText>) {
                    out << "text " << value.origin << " " << value.request;
                } else if constexpr (std::is_same_v<T, DrawImage>) {
                    out << "image " << value.rect;
                } else if constexpr (std::is_same_v<T, DrawSymbol>) {
                    out << "symbol " << value.name << " " << value.rect;
                } else if constexpr (std::is_same_v<T, DrawProgress>) {
                    out << "progress " << value.rect << " phase " << value.phase;
                }
            },
            command);
        out << "\n";
    }
    return out;
}

void NoneRenderer::render(const DrawList& list) {
    int depth = 0;
    for (const auto& command : list.commands) {
        ++commands_;
        if (std::holds_alternative<PushLayer>(command))
            maxDepth_ = std::max(maxDepth_, ++depth);
        else if (std::holds_alternative<PopLayer>(command))
            --depth;
    }
}

} // namespace platform
