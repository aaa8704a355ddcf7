#include "platform/ui/LayoutTree.h"

#include "platform/ui/Controls.h"

namespace platform {

const LayoutNode* LayoutTree::find(const std::string& identifier) const {
    for (const auto& node : nodes)
        if (node.identifier == identifier)
            return &node;
    return nullptr;
}

std::vector<const LayoutNode*> LayoutTree::withKind(const std::string& kind) const {
    std::vector<const LayoutNode*> result;
    for (const auto& node : nodes)
        if (node.kind == kind)
            result.push_back(&node);
    return result;
}

std::vector<const LayoutNode*> LayoutTree::texts() const {
    return withKind("Text");
}

const LayoutNode* LayoutTree::text(const std::string& shown) const {
    for (const auto& node : nodes)
        if (node.text && node.text->text == shown)
            return &node;
    return nullptr;
}

std::vector<const LayoutNode*> LayoutTree::children(const LayoutNode& node) const {
    std::vector<const LayoutNode*> result;
    int index = static_cast<int>(indexOf(node));
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < nodes.size() && nodes[i].depth > node.depth;
         ++i)
        if (nodes[i].parent == index)
            result.push_back(&nodes[i]);
    return result;
}

std::vector<const LayoutNode*> LayoutTree::descendants(const LayoutNode& node) const {
    std::vector<const LayoutNode*> result;
    for (std::size_t i = indexOf(node) + 1; i < nodes.size() && nodes[i].depth > node.depth; ++i)
        result.push_back(&nodes[i]);
    return result;
}

const LayoutNode* LayoutTree::parent(const LayoutNode& node) const {
    return node.parent < 0 ? nullptr : &nodes[static_cast<std::size_t>(node.parent)];
}

const LayoutNode* LayoutTree::buttonAt(CGPoint point) const {
    // Later nodes are drawn in front of earlier ones.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->buttonAction && it->frame.contains(point))
            return &*it;
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, const LayoutNode& node) {
    out << node.kind;
    if (!node.identifier.empty())
        out << " #" << node.identifier;
    out << " " << node.frame;
    if (node.text)
        out << " \"" << node.text->text << "\" " << node.text->font << " lines " << node.text->linesUsed
            << " scale " << node.text->scaleApplied << (node.text->truncated ? " truncated" : "");
    if (node.shapeName)
        out << " shape " << *node.shapeName;
    if (node.symbolName)
        out << " symbol " << *node.symbolName;
    if (node.imageName)
        out << " image " << *node.imageName;
    if (node.foreground)
        out << " foreground " << *node.foreground;
    if (node.fill)
        out << " fill " << *node.fill;
    if (node.opacity != 1)
        out << " opacity " << node.opacity;
    if (node.action)
        out << " action " << *node.action;
    for (const auto& [name, value] : node.attributes)
        out << " " << name << "=" << value;
    return out;
}

std::ostream& operator<<(std::ostream& out, const LayoutTree& tree) {
    out << "LayoutTree " << tree.canvasSize << " @" << tree.scale << "x\n";
    for (const auto& node : tree.nodes)
        out << std::string(static_cast<std::size_t>(node.depth) * 2, ' ') << node << "\n";
    return out;
}

} // namespace platform
