#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace platform {

// What a geometry reader's content is built from: the space the reader was given.
struct GeometryProxy {
    CGSize size;
};

// Takes the whole proposal (10 where a dimension has none) and builds its content from that size
// at layout, placing it at the top-leading corner. The content keeps its state under the reader.
class GeometryReader : public View {
public:
    explicit GeometryReader(std::function<View(const GeometryProxy&)> content);
};

} // namespace platform
