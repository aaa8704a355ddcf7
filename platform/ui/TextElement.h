#pragma once

#include "platform/ui/Element.h"

namespace platform {

// A text, resolved: its runs with fonts and colours, and the rules that fit it into a proposal.
class TextElement : public Element {
public:
    TextElement(TextLayoutRequest base, TextNodeInfo info, double minimumScaleFactor, bool redacted,
                RGBA foreground)
        : base_(std::move(base)), info_(std::move(info)), minimumScaleFactor_(minimumScaleFactor),
          redacted_(redacted), foreground_(foreground) {
        answersGuides = true;
    }

    std::string kind() const override { return "Text"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override;
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override;
    // The first and last baselines of the lines as laid out.
    std::optional<CGFloat> explicitGuide(VerticalAlignment alignment, CGSize size,
                                         const ProposedViewSize& proposal,
                                         LayoutContext& context) const override;
    using Element::explicitGuide;

    struct Fit {
        TextLayoutRequest request;
        TextMetrics metrics;
    };
    // The text laid out for a proposal: wrapped at the width within the line limit, shrunk by
    // steps of 1 % down to the minimum scale factor while it is cut, too tall or has a word split
    // between characters, then cut.
    Fit fit(const ProposedViewSize& proposal, const TextMeasurer& measurer) const;

private:
    TextLayoutRequest base_;
    TextNodeInfo info_;
    double minimumScaleFactor_;
    bool redacted_;
    RGBA foreground_;
};

} // namespace platform
