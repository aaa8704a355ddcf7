#pragma once

#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

// A run of text with its own attributes; a Text is one or more runs (`Text + Text`). Attributes a
// run leaves unset come from the modifiers of the whole text, then from the environment.
struct TextRun {
    std::string text = {}; // a key when `localizable`, else shown as it is
    bool localizable = false;
    std::optional<std::string> symbolName = {}; // an image inside the text (Text(Image::systemName(...)))
    std::optional<Font> font = {};
    std::optional<Font::Weight> weight = {};
    bool italic = false;
    std::optional<ShapeStyle> foreground = {};
    std::optional<CGFloat> baselineOffset = {};
    std::optional<CGFloat> tracking = {};
};

// Text shows a localisable key (`Text("Total views")`, looked up in the strings table) or text as
// it is (`Text::verbatim(channelName)`: use this for data, so that a name is never taken for a
// key). It wraps to the width it is offered, within its line limit, and shrinks down to its
// minimum scale factor before it is cut with an ellipsis.
class Text : public View {
public:
    explicit Text(std::string key);
    static Text verbatim(std::string text);
    // An image inside a text: a system symbol drawn at the text's size, in its colour.
    explicit Text(const Image& image);

    // Text-level attributes: they return a Text, so the result can still be concatenated.
    Text font(std::optional<Font> font) const;
    Text fontWeight(std::optional<Font::Weight> weight) const;
    Text bold(bool active = true) const;
    Text italic() const;
    Text foregroundColor(std::optional<Color> color) const;
    Text foregroundStyle(ShapeStyle style) const;
    Text baselineOffset(CGFloat offset) const;
    Text tracking(CGFloat tracking) const;
    using View::foregroundStyle;

    const std::vector<TextRun>& runs() const { return runs_; }

    friend Text operator+(const Text& first, const Text& second);

private:
    explicit Text(std::vector<TextRun> runs);
    template <class F> Text withRuns(F change) const;
    std::vector<TextRun> runs_;
};

// The strings table that localisable keys are looked up in: `<main bundle>/Assets/Localizable.json`,
// an object from key to text. A key without an entry shows as itself.
std::string localizedString(const std::string& key);

} // namespace platform
