#include "platform/ui/TextMeasurer.h"

#include "platform/foundation/Hash.h"
#include "platform/foundation/UTF8.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

struct Glyph {
    double width;
    bool space, newline;
};

} // namespace

std::size_t TextLayoutRequest::hash() const {
    std::size_t seed = runs.size();
    for (const auto& run : runs) {
        hashCombine(seed, run.text);
        hashCombine(seed, run.font.family);
        hashCombine(seed, run.font.size);
        hashCombine(seed, run.font.weight);
        hashCombine(seed, run.font.italic);
        hashCombine(seed, run.tracking);
        hashCombine(seed, run.baselineOffset);
        if (run.symbol)
            hashCombine(seed, run.symbol->name);
    }
    hashCombine(seed, width.value_or(-1.0));
    hashCombine(seed, lineLimit.value_or(-1));
    hashCombine(seed, scale);
    hashCombine(seed, static_cast<int>(alignment));
    hashCombine(seed, static_cast<int>(truncationMode));
    hashCombine(seed, monospacedDigits);
    return seed;
}

std::string TextLayoutRequest::plainText() const {
    std::string text;
    for (const auto& run : runs)
        text += run.text;
    return text;
}

TextMetrics FixedWidthTextMeasurer::measure(const TextLayoutRequest& request) const {
    std::vector<Glyph> glyphs;
    double largest = 0;
    for (const auto& run : request.runs) {
        double size = run.font.size * request.scale;
        largest = std::max(largest, size);
        double advance = run.symbol ? size * 1.2 : size * advance_ + run.tracking * request.scale;
        for (char32_t c : codePoints(run.text))
            glyphs.push_back({c == '\n' ? 0 : advance, c == ' ', c == '\n'});
    }
    TextMetrics metrics;
    if (glyphs.empty())
        return metrics;
    double lineHeight = largest * lineHeight_;
    std::optional<double> width;
    if (request.width && std::isfinite(*request.width))
        width = std::max(0.0, *request.width);

    // Greedy lines: a word that does not fit goes to the next line, and a word longer than a whole
    // line is broken between characters. Spaces at the end of a line take no room.
    std::vector<double> lines{0};
    std::vector<bool> startsInsideWord{false};
    auto newLine = [&](bool insideWord) {
        lines.push_back(0);
        startsInsideWord.push_back(insideWord);
    };
    double pendingSpace = 0;
    for (std::size_t i = 0; i < glyphs.size();) {
        if (glyphs[i].newline) {
            newLine(false);
            pendingSpace = 0;
            ++i;
            continue;
        }
        if (glyphs[i].space) {
            pendingSpace += glyphs[i].width;
            ++i;
            continue;
        }
        std::size_t end = i;
        double word = 0;
        while (end < glyphs.size() && !glyphs[end].space && !glyphs[end].newline)
            word += glyphs[end++].width;
        double& line = lines.back();
        if (!width || line + pendingSpace + word <= *width + 1e-9) {
            line += (line > 0 ? pendingSpace : 0) + word;
        } else if (word <= *width + 1e-9) {
            newLine(false);
            lines.back() = word;
        } else {
            if (line > 0)
                newLine(false);
            for (std::size_t k = i; k < end; ++k) {
                if (lines.back() > 0 && lines.back() + glyphs[k].width > *width + 1e-9)
                    newLine(true);
                lines.back() += glyphs[k].width;
            }
        }
        pendingSpace = 0;
        i = end;
    }

    metrics.lineCount = static_cast<int>(lines.size());
    if (request.lineLimit && width && metrics.lineCount > *request.lineLimit) {
        metrics.lineCount = std::max(1, *request.lineLimit);
        metrics.truncated = true;
    }
    double widest = 0;
    for (int i = 0; i < metrics.lineCount; ++i) {
        widest = std::max(widest, lines[static_cast<std::size_t>(i)]);
        metrics.wordBroken = metrics.wordBroken || startsInsideWord[static_cast<std::size_t>(i)];
    }
    if (metrics.truncated)
        widest = std::min(*width, std::max(widest, lines[static_cast<std::size_t>(metrics.lineCount - 1)] +
                                                       largest * advance_));
    if (width)
        widest = std::min(widest, *width);
    metrics.size = {widest, lineHeight * metrics.lineCount};
    metrics.lineHeight = lineHeight;
    metrics.firstBaseline = lineHeight * 0.8;
    return metrics;
}

std::ostream& operator<<(std::ostream& out, const TextLayoutRequest& request) {
    out << "TextLayoutRequest(\"" << request.plainText() << "\"";
    if (request.width)
        out << ", width " << *request.width;
    if (request.lineLimit)
        out << ", lineLimit " << *request.lineLimit;
    return out << ", scale " << request.scale << ")";
}

std::ostream& operator<<(std::ostream& out, const TextMetrics& metrics) {
    return out << "TextMetrics(" << metrics.size << ", lines " << metrics.lineCount
               << (metrics.truncated ? ", truncated" : "") << (metrics.wordBroken ? ", word broken" : "")
               << ")";
}

} // namespace platform
