#pragma once

#include "platform/ui/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/geometry/Color.h"
#include "platform/ui/geometry/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A symbol inside a text, drawn in a box of 1.2 times the text size, centred on the middle of the
// lower-case letters.
struct InlineSymbol {
    std::string name;
    SymbolRenderingMode mode = SymbolRenderingMode::monochrome;
    std::vector<RGBA> colors; // primary, secondary
    bool operator==(const InlineSymbol&) const = default;
};

// One run of a text as the text engine lays it out; everything resolved.
struct TextLayoutRun {
    std::string text; // UTF-8; an inline symbol's run holds U+FFFC
    ResolvedFont font;
    RGBA color;
    CGFloat baselineOffset = 0;
    CGFloat tracking = 0;
    std::optional<InlineSymbol> symbol;
    bool operator==(const TextLayoutRun&) const = default;
};

struct TextLayoutRequest {
    std::vector<TextLayoutRun> runs;
    std::optional<CGFloat> width; // none or infinity: no wrapping
    std::optional<int> lineLimit; // none: as many lines as it takes
    double scale = 1;             // every font size is multiplied by it
    TextAlignment alignment = TextAlignment::leading;
    TruncationMode truncationMode = TruncationMode::tail;
    bool monospacedDigits = false; // tabular figures
    bool operator==(const TextLayoutRequest&) const = default;

    std::size_t hash() const;
    std::string plainText() const;
};

struct TextMetrics {
    CGSize size; // the lines as laid out (at most the width asked for)
    int lineCount = 0;
    bool truncated = false;    // cut with an ellipsis
    bool wordBroken = false;   // a shown line starts inside a word too wide for the width
    CGFloat firstBaseline = 0; // from the top
    CGFloat lineHeight = 0;    // of one line, for fitting lines into a height
    bool operator==(const TextMetrics&) const = default;
};

// Measures text for layout. Implementations must be pure: the same request gives the same answer.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextMetrics measure(const TextLayoutRequest& request) const = 0;
};

// A measurer for layout tests: every character is `advance` times the font size wide (plus the
// tracking), every line `lineHeight` times the font size high; lines break at spaces, and inside a
// word only when the word alone is too wide. An inline symbol is 1.2 times the font size wide.
class FixedWidthTextMeasurer : public TextMeasurer {
public:
    explicit FixedWidthTextMeasurer(double advance = 0.5, double lineHeight = 1.2)
        : advance_(advance), lineHeight_(lineHeight) {}
    TextMetrics measure(const TextLayoutRequest& request) const override;

private:
    double advance_, lineHeight_;
};

std::ostream& operator<<(std::ostream& out, const TextLayoutRequest& request);
std::ostream& operator<<(std::ostream& out, const TextMetrics& metrics);

} // namespace platform
