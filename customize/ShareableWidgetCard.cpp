/*
 * Builds the 1200-point share card as a stack of layers: the backdrop (gradient, with or without
 * glow), the widget's shadowed plate, the widget preview with an optional border, and the
 * watermark badge. The plate and the widget share scale() and cardOffsetY(page), so the plate lies
 * exactly under the widget. When reusesBackdrop and the glow are both on, the backdrop is drawn
 * once into a bitmap, kept in a program-wide cache keyed by style (and the hex on solid) and shown
 * as an image.
 */
#include "customize/ShareableWidgetCard.h"

#include "customize/ShareableWidgetPreview.h"
#include "customize/WidgetBackgroundModifier.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "settings/AppIcon.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace tallyfern {

using namespace platform;

namespace {

// One blurred circle of the glow layer; x and y offset it from the card's centre, where the ZStack
// places each circle.
struct GlowCircle {
    CGFloat diameter;
    bool secondColor; // the solid colour on a solid card, white on the others; else the glow colour
    double opacity;
    CGFloat blurRadius;
    CGFloat x, y;
};

// Fractions of the 1200-point side: diameters 0.54, 0.40, 0.78; offsets (-0.17, -0.16),
// (0.18, 0.19), (0, 0.06). A solid card gets a quieter, tighter glow.
constexpr GlowCircle styledGlow[] = {
    {648, false, 0.30, 220, -204, -192},
    {480, true, 0.16, 190, 216, 228},
    {936, false, 0.05, 120, 0, 72},
};
// The same sizes and offsets as styledGlow; only opacity and blur differ, e.g. the first circle is
// 0.18 at blur 150 instead of 0.30 at 220.
constexpr GlowCircle solidGlow[] = {
    {648, false, 0.18, 150, -204, -192},
    {480, true, 0.08, 120, 216, 228},
    {936, false, 0.08, 140, 0, 72},
};

// The blurred circles cost far more than everything else on the card, and the editor renders the
// card again on every change of a control. The backdrop depends only on the style (and the solid
// colour), so its picture is kept: two entries, enough for flipping between two swatches, and
// 5.8 MB each, so no more.
class BackdropPictures {
public:
    // Returns the bitmap stored under the key, or draws the backdrop and stores it; a hit becomes
    // the most recently used entry.
    std::shared_ptr<const Bitmap> picture(const std::string& key, const View& backdrop) {
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->key == key) {
                    // Splice moves the node to the front without copying the bitmap or the key.
                    entries_.splice(entries_.begin(), entries_, it);
                    return it->bitmap;
                }
        }
        // Drawn outside the lock, so a slow draw does not hold up lookups from other threads.
        auto bitmap = std::make_shared<const Bitmap>(draw(backdrop));
        std::lock_guard lock(mutex_);
        entries_.push_front({key, bitmap});
        // Example: after "ember" and "ocean" are stored, a third key such as "violet" evicts
        // whichever of the two was used least recently.
        if (entries_.size() > capacity)
            entries_.pop_back();
        return bitmap;
    }

private:
    static constexpr std::size_t capacity = 2;
    struct Entry {
        std::string key;
        std::shared_ptr<const Bitmap> bitmap;
    };

    // Lays the backdrop out on a headless host at 1200 by 1200 points, scale 1, and draws the
    // result into a bitmap with Cairo.
    static Bitmap draw(const View& backdrop) {
        // A single host, created on first use, serves every draw.
        static const HeadlessHost host;
        RenderOptions options{.size = {ShareableWidgetCard::side, ShareableWidgetCard::side}, .scale = 1};
        CairoRenderer canvas;
        canvas.render(DrawList::from(host.inspect(backdrop, options)));
        return canvas.takeBitmap();
    }

    std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
};

// A function-local static, so the program has one cache, created on first use; C++ makes that
// initialisation thread-safe.
BackdropPictures& backdropPictures() {
    static BackdropPictures pictures;
    return pictures;
}

// The same corner radius as the widget's own background, so plate, border and widget share one
// outline.
RoundedRectangle widgetShape() {
    return RoundedRectangle(WidgetBackgroundModifier::cornerRadius, RoundedCornerStyle::continuous);
}

} // namespace

// Example: zoom 1.2 makes plate and widget 20% larger than the page's own scale.
double ShareableWidgetCard::scale() const {
    return cardScale(page) * configuration.zoom;
}

// With strength s from 0 to 1 the colour's opacity runs from 0.24 to 0.58 and the two other
// non-zero values from 22 to 72 and from 16 to 44; at the default 0.75 they are 0.495, 59.5 and
// 37.
Shadow ShareableWidgetCard::plateShadow() const {
    double s = configuration.shadowStrength;
    return Shadow{Color::black().opacity(0.24 + 0.34 * s), 22 + 50 * s, 0, 16 + 28 * s};
}

// On solid the same colour fills all three stops, so the gradient is a flat fill.
View ShareableWidgetCard::background() const {
    bool solid = configuration.backgroundStyle == ShareBackgroundStyle::solid;
    Color flat = Color::initHex(configuration.solidBackgroundHex);
    auto stops =
        solid ? std::array<Color, 3>{flat, flat, flat} : gradientColors(configuration.backgroundStyle);
    return View(LinearGradient({stops[0], stops[1], stops[2]}, UnitPoint::topLeading,
                               UnitPoint::bottomTrailing))
        .accessibilityIdentifier("card.background");
}

// Circles are numbered from 1 in table order for their identifiers, "card.glow.1" to
// "card.glow.3".
View ShareableWidgetCard::glowLayer() const {
    bool solid = configuration.backgroundStyle == ShareBackgroundStyle::solid;
    Color glow = glowColor(configuration.backgroundStyle);
    Color second = solid ? Color::initHex(configuration.solidBackgroundHex) : Color::white();
    std::vector<View> circles;
    int number = 1;
    // A solid card uses its own table, and its second circle is tinted with the solid colour
    // instead of white.
    for (const GlowCircle& circle : solid ? solidGlow : styledGlow) {
        Color color = circle.secondColor ? second : glow;
        circles.push_back(Circle()
                              .fill(color.opacity(circle.opacity))
                              .frame(circle.diameter, circle.diameter)
                              .blur(circle.blurRadius)
                              .accessibilityIdentifier("card.glow." + std::to_string(number++))
                              .offset(circle.x, circle.y));
    }
    // Framed to the full card, so every offset is measured from the card's centre.
    return ZStack(std::move(circles)).frame(side, side);
}

// Filled with the channel's background colour when set, otherwise black in the dark scheme and
// white in the light one; the plate exists to cast the shadow under the widget.
View ShareableWidgetCard::widgetPlate(const EnvironmentValues& environment) const {
    bool dark = environment.colorScheme == ColorScheme::dark;
    Color fill = channel.bgColor ? Color(*channel.bgColor) : (dark ? Color::black() : Color::white());
    return widgetShape()
        .fill(fill)
        .frame(cardWidth(page), widgetCardHeight)
        .scaleEffect(scale())
        .shadow(plateShadow())
        .accessibilityIdentifier("card.plate")
        .offset(0, cardOffsetY(page));
}

// Sized like the unscaled widget and laid over it before scaleEffect in widget(), so the stroke
// grows with the zoom.
View ShareableWidgetCard::borderOverlay() const {
    return widgetShape()
        .stroke(Color::initHex(configuration.borderHex).opacity(0.9), configuration.borderWidth)
        .frame(cardWidth(page), widgetCardHeight)
        .accessibilityIdentifier("card.border");
}

// The preview is built in export mode; the border, when on, is added before scaling so both scale
// together.
View ShareableWidgetCard::widget() const {
    View preview = ShareableWidgetPreview{
        .channel = channel, .page = page, .channelImage = channelImage, .exportMode = true};
    if (configuration.showsBorder)
        preview = preview.overlay(borderOverlay());
    return preview.scaleEffect(scale()).accessibilityIdentifier("card.widget").offset(0, cardOffsetY(page));
}

// Spacers push the badge to the bottom trailing corner, 38 points from the bottom and 42 from the
// trailing edge.
View ShareableWidgetCard::watermark() const {
    auto badge = HStack(VerticalAlignment::center, 12,
                        {
                            View(AppIcon())
                                .clipShape(RoundedRectangle(12, RoundedCornerStyle::continuous))
                                .opacity(0.75)
                                .frame(36, 36)
                                .accessibilityIdentifier("card.badge.icon"),
                            Text("Made with Tallyfern")
                                .font(Font::system(24, Font::Weight::semibold, Font::Design::rounded))
                                .foregroundColor(Color::white().opacity(0.75)),
                        })
                     .padding(EdgeInsets{14, 18, 14, 18})
                     .background(Color::black().opacity(0.14))
                     .clipShape(RoundedRectangle(18, RoundedCornerStyle::continuous))
                     .accessibilityIdentifier("card.badge");
    return VStack({Spacer(), HStack({Spacer(), badge})}).padding(EdgeInsets{0, 0, 38, 42}).frame(side, side);
}

View ShareableWidgetCard::body(const EnvironmentValues& environment) const {
    View backdrop = configuration.showsGlow ? View(ZStack({background(), glowLayer()})) : background();
    // Only the glow is worth keeping: without it the backdrop is a single gradient and is drawn as
    // a view.
    if (reusesBackdrop && configuration.showsGlow) {
        // Example keys: "ocean", or "solid#0B0B0D" on solid, so a new solid colour is drawn afresh
        // instead of reusing a picture of another colour.
        std::string key = rawValue(configuration.backgroundStyle);
        if (configuration.backgroundStyle == ShareBackgroundStyle::solid)
            key += configuration.solidBackgroundHex;
        auto picture = backdropPictures().picture(key, View(backdrop).frame(side, side));
        backdrop = Image(UIImage::fromBitmap(picture))
                       .resizable()
                       .frame(side, side)
                       .accessibilityIdentifier("card.backdrop");
    }
    // Layers back to front; clipping cuts the glow, the shadow and a zoomed widget off at the
    // square's edge.
    return ZStack({
                      backdrop,
                      widgetPlate(environment),
                      widget(),
                      watermark(),
                  })
        .frame(side, side)
        .clipped();
}

} // namespace tallyfern
