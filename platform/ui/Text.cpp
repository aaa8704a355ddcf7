#include "platform/ui/Text.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Formatters.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextElement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr const char* objectReplacement = "\xEF\xBF\xBC";
constexpr CGFloat heightTolerance = 0.01;

bool isEmpty(const TextLayoutRequest& request) {
    for (const auto& run : request.runs)
        if (!run.text.empty())
            return false;
    return true;
}

std::string cased(const std::string& text, std::optional<TextCase> textCase) {
    if (!textCase)
        return text;
    return *textCase == TextCase::uppercase ? UnicodeText::uppercased(text) : UnicodeText::lowercased(text);
}

class TextNode : public ViewNode {
public:
    explicit TextNode(std::vector<TextRun> runs) : runs_(std::move(runs)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        TextLayoutRequest request;
        request.lineLimit = environment.lineLimit;
        request.alignment = environment.multilineTextAlignment;
        request.truncationMode = environment.truncationMode;
        request.monospacedDigits = environment.monospacedDigit;
        TextNodeInfo info;
        info.lineLimit = environment.lineLimit;
        info.alignment = environment.multilineTextAlignment;
        for (const auto& run : runs_)
            request.runs.push_back(resolveRun(run, environment, info));
        if (!request.runs.empty())
            info.font = request.runs.front().font;
        if (runs_.size() == 1 && runs_.front().localizable)
            info.localizationKey = runs_.front().text;
        info.text = request.plainText();
        RGBA foreground = request.runs.empty() ? RGBA{} : request.runs.front().color;
        return {std::make_shared<TextElement>(std::move(request), std::move(info),
                                              environment.minimumScaleFactor,
                                              environment.redactionReasons.placeholder, foreground)};
    }

private:
    static TextLayoutRun resolveRun(const TextRun& run, const EnvironmentValues& environment,
                                    TextNodeInfo& info) {
        TextLayoutRun resolved;
        Font font = run.font.value_or(environment.effectiveFont());
        font = font.weight(run.weight.value_or(environment.fontWeight.value_or(font.fontWeight())));
        if (run.italic)
            font = font.italic();
        resolved.font = ResolvedFont::of(font);
        Paint paint = environment.resolve(run.foreground.value_or(environment.foregroundStyle()));
        resolved.color = paint.representativeColor();
        resolved.baselineOffset = run.baselineOffset.value_or(environment.baselineOffset.value_or(0));
        resolved.tracking = run.tracking.value_or(environment.tracking.value_or(0));
        if (!info.baselineOffset && (run.baselineOffset || environment.baselineOffset))
            info.baselineOffset = resolved.baselineOffset;
        if (run.symbolName) {
            resolved.text = objectReplacement;
            RGBA secondary = environment.foregroundStyles.size() > 1
                                 ? environment.resolve(environment.foregroundStyles[1]).representativeColor()
                                 : resolved.color;
            resolved.symbol =
                InlineSymbol{*run.symbolName,
                             environment.symbolRenderingMode.value_or(SymbolRenderingMode::monochrome),
                             {resolved.color, secondary}};
            info.symbolNames.push_back(*run.symbolName);
        } else {
            resolved.text =
                cased(run.localizable ? localizedString(run.text) : run.text, environment.textCase);
        }
        return resolved;
    }

    std::vector<TextRun> runs_;
};

// Only symbols can stand inside a text; a picture gives an empty run.
TextRun symbolRun(const Image& image) {
    TextRun run;
    if (image.content().symbolName)
        run.symbolName = image.content().symbolName;
    else if (image.content().image && image.content().image->symbolName())
        run.symbolName = image.content().image->symbolName();
    return run;
}

using Table = std::map<std::string, std::string>;

Table loadTable(const std::filesystem::path& file) {
    Table table;
    std::ifstream in(file);
    if (!in)
        return table;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        JSON json = parseJSON(text);
        if (json.is_object())
            for (const auto& [key, value] : json.items())
                if (value.is_string())
                    table[key] = value.get<std::string>();
    } catch (const std::exception&) {
        // An unreadable table counts as empty: every key shows as itself.
    }
    return table;
}

} // namespace

std::string localizedString(const std::string& key) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, Table> tables;
    std::filesystem::path file = Bundle::main()->assetsFolder() / "Localizable.json";
    std::lock_guard lock(mutex);
    auto found = tables.find(file);
    if (found == tables.end())
        found = tables.emplace(file, loadTable(file)).first;
    auto entry = found->second.find(key);
    return entry == found->second.end() ? key : entry->second;
}

Text::Text(std::vector<TextRun> runs) : View(std::make_shared<TextNode>(runs)), runs_(std::move(runs)) {}

Text::Text(std::string key)
    : Text(std::vector<TextRun>{TextRun{.text = std::move(key), .localizable = true}}) {}

Text Text::verbatim(std::string text) {
    return Text(std::vector<TextRun>{TextRun{.text = std::move(text), .localizable = false}});
}

Text::Text(const Image& image) : Text(std::vector<TextRun>{symbolRun(image)}) {}

template <class F> Text Text::withRuns(F change) const {
    std::vector<TextRun> runs = runs_;
    for (auto& run : runs)
        change(run);
    return Text(std::move(runs));
}

Text Text::font(std::optional<Font> font) const {
    return withRuns([&](TextRun& run) {
        if (!run.font)
            run.font = font;
    });
}

Text Text::fontWeight(std::optional<Font::Weight> weight) const {
    return withRuns([&](TextRun& run) {
        if (!run.weight)
            run.weight = weight;
    });
}

Text Text::bold(bool active) const {
    if (!active)
        return *this;
    return fontWeight(Font::Weight::bold);
}

Text Text::italic() const {
    return withRuns([](TextRun& run) { run.italic = true; });
}

Text Text::foregroundColor(std::optional<Color> color) const {
    return withRuns([&](TextRun& run) {
        if (!run.foreground && color)
            run.foreground = ShapeStyle(*color);
    });
}

Text Text::foregroundStyle(ShapeStyle style) const {
    return withRuns([&](TextRun& run) {
        if (!run.foreground)
            run.foreground = style;
    });
}

Text Text::baselineOffset(CGFloat offset) const {
    return withRuns([&](TextRun& run) {
        if (!run.baselineOffset)
            run.baselineOffset = offset;
    });
}

Text Text::tracking(CGFloat tracking) const {
    return withRuns([&](TextRun& run) {
        if (!run.tracking)
            run.tracking = tracking;
    });
}

Text operator+(const Text& first, const Text& second) {
    std::vector<TextRun> runs = first.runs_;
    runs.insert(runs.end(), second.runs_.begin(), second.runs_.end());
    return Text(std::move(runs));
}

namespace {

// A text that stays on one line: limited to one, or one word, which fits only unbroken.
bool staysOnOneLine(const TextLayoutRequest& request) {
    return request.lineLimit == 1 ||
           std::none_of(request.runs.begin(), request.runs.end(),
                        [](const auto& run) { return run.text.find_first_of(" \t\n") != std::string::npos; });
}

// Where a single line's shrinking should end: its width and height scale with the font size, so
// the ratio of the room to its natural size is within a step or two of the answer. None for text
// that wraps, whose line breaks move as it shrinks.
std::optional<int> firstGuess(const TextLayoutRequest& request, std::optional<CGFloat> height,
                              const TextMeasurer& measurer) {
    if (!staysOnOneLine(request))
        return std::nullopt;
    TextLayoutRequest natural = request;
    natural.width.reset();
    natural.scale = 1;
    CGSize size = measurer.measure(natural).size;
    double ratio = 1;
    if (request.width && size.width > 0)
        ratio = std::min(ratio, *request.width / size.width);
    if (height && size.height > 0)
        ratio = std::min(ratio, *height / size.height);
    return static_cast<int>(std::floor(ratio * 100));
}

// The largest step of 1 % from `low` to 99 at which the whole text fits, -1 when none does;
// fitting only gets easier as the text gets smaller. Each step measured is a font size of its
// own, which the text stack keeps for the rest of the process, so few are tried: for a single
// line the first guess and its neighbour, then a halving search of what is left.
int largestFittingStep(TextLayoutRequest request, std::optional<CGFloat> height, int low,
                       const TextMeasurer& measurer, const std::function<bool(const TextMetrics&)>& fits) {
    auto fitsAt = [&](int step) {
        request.scale = step / 100.0;
        return fits(measurer.measure(request));
    };
    int high = 99, best = -1;
    // The guess and its neighbour usually settle it; if not, they still narrow the search.
    if (auto guess = firstGuess(request, height, measurer)) {
        int step = std::clamp(*guess, low, high);
        if (fitsAt(step)) {
            best = step;
            if (step == high || !fitsAt(step + 1))
                return best;
            best = step + 1;
            low = step + 2;
        } else {
            high = step - 1;
            if (high >= low && fitsAt(high))
                return high;
            high -= 1;
        }
    }
    while (low <= high) {
        int middle = (low + high) / 2;
        if (fitsAt(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

} // namespace

TextElement::Fit TextElement::fit(const ProposedViewSize& proposal, const TextMeasurer& measurer) const {
    TextLayoutRequest request = base_;
    if (isEmpty(request))
        return {request, {}};
    if (proposal.width && std::isfinite(*proposal.width))
        request.width = std::max<CGFloat>(0, *proposal.width);
    std::optional<CGFloat> height;
    if (proposal.height && std::isfinite(*proposal.height))
        height = std::max<CGFloat>(0, *proposal.height);
    // A height limits the number of lines, never below one; with a minimum scale factor the text
    // shrinks to fit the height too, a single line included, as it does for the width.
    auto linesInHeight = [&](const TextMetrics& metrics) -> std::optional<int> {
        if (!height || metrics.lineHeight <= 0)
            return std::nullopt;
        return std::max(1, static_cast<int>(std::floor((*height + heightTolerance) / metrics.lineHeight)));
    };
    // Splitting a word between characters counts as not fitting, so that the text shrinks first;
    // it is left as the last resort at the minimum scale.
    auto fits = [&](const TextMetrics& metrics) {
        auto lines = linesInHeight(metrics);
        return !metrics.truncated && !metrics.wordBroken && (!lines || metrics.lineCount <= *lines) &&
               (!height || metrics.size.height <= *height + heightTolerance);
    };

    TextMetrics metrics = measurer.measure(request);
    if (fits(metrics))
        return {request, metrics};

    if (minimumScaleFactor_ < 1) {
        int low = static_cast<int>(std::ceil(minimumScaleFactor_ * 100 - 1e-9));
        int best = largestFittingStep(request, height, low, measurer, fits);
        request.scale = best >= 0 ? best / 100.0 : minimumScaleFactor_;
        metrics = measurer.measure(request);
        if (best >= 0)
            return {request, metrics};
    }

    // Cut with an ellipsis after the last line that the line limit and the height allow.
    if (auto lines = linesInHeight(metrics); lines && metrics.lineCount > *lines) {
        request.lineLimit = std::min(request.lineLimit.value_or(INT_MAX), *lines);
        metrics = measurer.measure(request);
    }
    return {request, metrics};
}

CGSize TextElement::sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const {
    return fit(proposal, context.measurer()).metrics.size;
}

std::optional<CGFloat> TextElement::explicitGuide(VerticalAlignment alignment, CGSize,
                                                  const ProposedViewSize& proposal,
                                                  LayoutContext& context) const {
    if (!alignment.isTextBaseline())
        return std::nullopt;
    TextMetrics metrics = fit(proposal, context.measurer()).metrics;
    if (metrics.lineCount == 0)
        return std::nullopt;
    if (alignment == VerticalAlignment::firstTextBaseline)
        return metrics.firstBaseline;
    return metrics.firstBaseline + metrics.lineHeight * (metrics.lineCount - 1);
}

void TextElement::describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                           LayoutContext& context) const {
    Fit laidOut = fit(proposal, context.measurer());
    TextNodeInfo info = info_;
    info.linesUsed = laidOut.metrics.lineCount;
    info.scaleApplied = laidOut.request.scale;
    info.truncated = laidOut.metrics.truncated;
    node.text = std::move(info);
    node.foreground = foreground_;
    if (redacted_)
        node.attributes["redacted"] = "placeholder";
    auto content = std::make_shared<DrawContent>();
    content->value = DrawText{laidOut.request, frame.origin, redacted_, laidOut.metrics.size};
    node.content = std::move(content);
}

} // namespace platform
