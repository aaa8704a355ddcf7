/*
 * Builds the share editor sheet: a live preview of the share card, the controls that edit a
 * ShareCardConfiguration kept in view state, and a button that exports the card as a PNG file for
 * the system share sheet. Each body call builds a Session over the context's named state, and the
 * callbacks hold copies of it. The first appearance and every change of the configuration schedule
 * a preview render after previewDelay, cancelling any pending one through the token in the
 * PreviewRenderTask. Export loads the avatar, renders with the same renderCard as the preview,
 * writes the file, then either raises the share sheet or sets the message behind the alert.
 */
#include "customize/ShareEditorView.h"

#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "customize/ShareBackgroundStyle.h"
#include "customize/ShareCardConfiguration.h"
#include "customize/ShareSheet.h"
#include "customize/ShareableWidgetCard.h"
#include "customize/WidgetShareRenderer.h"
#include "customize/WidgetShareRendererError.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"
#include "platform/imageio/PNGEncoder.h"
#include "platform/ui/host/ImageRenderer.h"

#include <algorithm>

namespace tallyfern {

using namespace platform;

namespace {

// The running preview task: only its token, so that keeping it never asks for a new pass.
struct PreviewRenderTask {
    // Empty while no render is pending. Each new schedule cancels the token held here before
    // storing its own, so an older pass stops at its next check of the token and only the latest
    // one writes the preview.
    std::optional<CancellationToken> token;
};

// Every rounded shape in the editor uses continuous corners; only the radius differs between
// callers.
RoundedRectangle continuousRectangle(CGFloat radius) {
    return RoundedRectangle(radius, RoundedCornerStyle::continuous);
}

// The card exactly as the preview and the export draw it: 1200 by 1200 points at scale 1.
std::optional<UIImage> renderCard(const YouTubeChannel& channel, WidgetPreviewPage page,
                                  std::optional<UIImage> avatar, const ShareCardConfiguration& configuration,
                                  ColorScheme scheme) {
    // The scheme goes into the card's environment, where widgetPlate reads it to choose a black or
    // white plate, and also onto the renderer below.
    auto card = View(ShareableWidgetCard{channel, page, std::move(avatar), configuration})
                    .environment(&EnvironmentValues::colorScheme, scheme)
                    .frame({.width = ShareableWidgetCard::side, .height = ShareableWidgetCard::side});
    ImageRenderer renderer(card);
    // At scale 1 there is one pixel per point, so both the preview and the exported PNG are 1200
    // by 1200 pixels.
    renderer.proposedSize = {ShareableWidgetCard::side, ShareableWidgetCard::side};
    renderer.scale = 1.0;
    renderer.colorScheme = scheme;
    // None when rendering fails: writeShareFile turns that into imageGenerationFailed, while the
    // preview stores it unchanged and so shows the progress view again.
    return renderer.uiImage();
}

// A card of the controls: an optional bold title over its content, on the grouped cell colour.
View shareControlCard(std::optional<std::string> title, View content) {
    // The title, when given, is the first row and the content follows it.
    std::vector<View> rows;
    if (title)
        rows.push_back(Text(*title).font(Font::subheadline()).bold());
    rows.push_back(std::move(content));
    // The unbounded width stretches every card to the column's width, so cards with short content
    // line up with the wider ones.
    return VStack(HorizontalAlignment::leading, 12, rows)
        .padding(14)
        .frame({.maxWidth = infinity, .alignment = Alignment::leading})
        .background(View(continuousRectangle(20).fill(UIColor::secondarySystemGroupedBackground())));
}

// A control card led by a switch; its content shows only while the switch is on.
View shareToggleCard(std::string title, Binding<bool> isOn, std::optional<View> content) {
    // The toggle has an empty label and a fixed size; the spacer pushes it to the trailing edge
    // and the bold title serves as its label.
    auto header = HStack(VerticalAlignment::center, std::nullopt,
                         {View(Text(title).font(Font::subheadline()).bold()), View(Spacer()),
                          View(Toggle(isOn, View(EmptyView())).tint(brandRed()).fixedSize())});
    std::vector<View> rows = {header};
    // The switch is read while the body is built: flipping it changes the configuration, the body
    // is built again and the rows appear or go. Glow passes no content, so its card is the header
    // alone.
    if (isOn.get() && content)
        rows.push_back(content->padding(Edge::top, 2));
    // No title is passed, because the header row already shows it.
    return shareControlCard(std::nullopt, VStack(HorizontalAlignment::leading, 12, rows));
}

// A small likeness of the card's background: the configured colour for solid, the style's gradient
// otherwise, with a blurred glow dot, an outline and, when selected, a checkmark badge.
View swatch(ShareBackgroundStyle style, bool selected, const Color& solidColor) {
    bool solid = style == ShareBackgroundStyle::solid;
    auto stops = gradientColors(style);
    View base =
        solid
            ? continuousRectangle(18).fill(solidColor)
            : continuousRectangle(18).fill(LinearGradient(std::vector<Color>(stops.begin(), stops.end()),
                                                          UnitPoint::topLeading, UnitPoint::bottomTrailing));
    // The glow dot is weaker on solid (opacity 0.18 against 0.28, blur 20 against 28), matching
    // the card's quieter solid glow.
    auto glow = Circle()
                    .fill(glowColor(style).opacity(solid ? 0.18 : 0.28))
                    .frame({.width = 36, .height = 36})
                    .blur(solid ? 20 : 28)
                    .offset(-8, 10);
    // Selection shows as a 2.5-point near-white outline; the others get a faint 1-point edge.
    auto outline = selected ? continuousRectangle(18).stroke(Color::white().opacity(0.9), 2.5)
                            : continuousRectangle(18).stroke(Color::white().opacity(0.08), 1);
    std::vector<View> layers = {base, glow, outline};
    if (selected)
        layers.push_back(
            Image::systemName("checkmark")
                .font(Font::system(12, Font::Weight::bold))
                .foregroundColor(Color::white())
                .frame({.width = 22, .height = 22})
                .background(View(Color::black().opacity(0.24)))
                .clipShape(Circle())
                .padding(6)
                .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topTrailing}));
    // The swatch takes the grid cell's width at a fixed 48-point height; clipping keeps the
    // blurred dot, offset by (-8, 10), inside the rounded tile.
    return ZStack(layers).frame({.maxWidth = infinity}).frame({.height = 48}).clipped();
}

View backgroundSwatchPicker(const std::vector<ShareBackgroundStyle>& options,
                            Binding<ShareBackgroundStyle> selection, const Color& solidBackgroundColor) {
    std::vector<View> swatches;
    // Each style becomes a plain button named after its raw value, e.g. "select ocean" with the
    // identifier "swatch-ocean"; tapping writes the style through the binding.
    for (auto style : options)
        swatches.push_back(
            Button(ButtonAction{"select " + rawValue(style), [selection, style] { selection.set(style); }},
                   swatch(style, selection.get() == style, solidBackgroundColor))
                .buttonStyle(ButtonStyle::plain)
                .accessibilityIdentifier("swatch-" + rawValue(style)));
    // Adaptive columns put as many swatches in a row as the width allows.
    return LazyVGrid({GridItem::adaptive(48, 56, 10)}, swatches, 12);
}

// A bold 70-point label before a brand-red continuous slider.
View sliderRow(std::string title, Binding<double> value, SliderRange range) {
    // The fixed 70-point title width lines up the Zoom and Shadow sliders; the slider's identifier
    // is the title plus " slider", e.g. "Zoom slider".
    return HStack(VerticalAlignment::center, 14,
                  {View(Text(title)
                            .font(Font::subheadline())
                            .bold()
                            .frame({.width = 70, .alignment = Alignment::leading})),
                   View(Slider(value, range).tint(brandRed()).accessibilityIdentifier(title + " slider"))});
}

// Binds one member of the configuration state. The getter reads the current value; the setter
// replaces only that member through update, so the configuration changes as a whole and the body's
// onChange schedules a new preview.
template <class T>
Binding<T> field(State<ShareCardConfiguration> configuration, T ShareCardConfiguration::*member) {
    // The State handle and the member pointer are captured by value, so the binding stays usable
    // after this call returns.
    return Binding<T>([configuration, member] { return (*configuration).*member; },
                      [configuration, member](T value) {
                          configuration.update(
                              [&](ShareCardConfiguration& changed) { changed.*member = value; });
                      });
}

// The colour a hex text stands for; a pick stores "#" and six upper-case digits.
Binding<Color> colorBinding(State<ShareCardConfiguration> configuration,
                            std::string ShareCardConfiguration::*member) {
    // Reading parses the stored text on every access, so the picker shows whatever text is stored,
    // starting with the defaults "#0B0B0D" and "#FFFFFF".
    auto hex = field(configuration, member);
    return Binding<Color>([hex] { return Color::initHex(hex.get()); },
                          [hex](Color picked) { hex.set(picked.uiColor().hexString()); });
}

// A "Color" picker without opacity over a hex text; assistive tools read the text as its value.
View hexColorPicker(const State<ShareCardConfiguration>& configuration,
                    std::string ShareCardConfiguration::*member, std::string identifier) {
    // The false argument leaves out the opacity control; the stored hex text is read at build time
    // and given as the accessibility value.
    return ColorPicker("Color", colorBinding(configuration, member), false)
        .accessibilityIdentifier(std::move(identifier))
        .accessibilityValue((*configuration).*member);
}

} // namespace

// The sheet's state while it is shown, and the work of its preview and its export. Copies share the
// state, so work that ends later still writes into the sheet that started it.
class ShareEditorView::Session {
public:
    // Channel, page and colour scheme are copied from the view; every other member is a handle
    // looked up by name in the context, with the value given here as its start.
    Session(ViewContext& context, const ShareEditorView& view)
        : channel(view.channel), page(view.page), colorScheme(view.colorScheme),
          dismiss(context.environment().dismiss),
          configuration(context.state("configuration", ShareCardConfiguration{})),
          isSharing(context.state("isSharing", false)),
          previewImage(context.state("previewImage", std::optional<UIImage>())),
          shareItems(context.state("shareItems", std::vector<URL>())),
          showShareSheet(context.state("showShareSheet", false)),
          errorMessage(context.state("errorMessage", std::optional<std::string>())),
          previewRenderTask(context.stateObject<PreviewRenderTask>(
              "previewRenderTask", [] { return std::make_shared<PreviewRenderTask>(); })) {}

    YouTubeChannel channel;
    WidgetPreviewPage page;
    ColorScheme colorScheme;
    // Called by the toolbar's Close button.
    std::function<void()> dismiss;
    State<ShareCardConfiguration> configuration;
    State<bool> isSharing;
    State<std::optional<UIImage>> previewImage;
    State<std::vector<URL>> shareItems;
    State<bool> showShareSheet;
    State<std::optional<std::string>> errorMessage;
    // Copies of the session hold the same task, so a cancel from one copy reaches a token stored
    // by another.
    std::shared_ptr<PreviewRenderTask> previewRenderTask;

    // Waits 120 ms on the shared clock, then draws the card; a newer change cancels the wait, and a
    // cancelled task never writes the image. The last image stays up meanwhile.
    void schedulePreviewRender() const {
        // Drops any render still waiting, so a burst of changes leads to one render.
        cancelPreviewRender();
        // A fresh token for each schedule, kept in the shared task so the next change or
        // disappearance can cancel it.
        CancellationToken token;
        previewRenderTask->token = token;
        // Example: a slider dragged with changes every 50 ms cancels each wait in turn, and the
        // card is drawn 120 ms after the last change.
        MainQueue::main().asyncAfter(previewDelay, [session = *this, token] {
            // Checked again when the delay ends, since a cancel can arrive after the closure was
            // queued.
            if (!token.isCancelled())
                session.renderPreview(token);
        });
    }

    void cancelPreviewRender() const {
        // Cancelling and then clearing leaves the task empty while idle, so the next schedule has
        // nothing stale to cancel.
        if (previewRenderTask->token)
            previewRenderTask->token->cancel();
        previewRenderTask->token.reset();
    }

    void shareImage() const {
        // Raised before any work, so the button is disabled and shows its spinner at once; both
        // outcome handlers lower it.
        isSharing.set(true);
        AnalyticsService::shared().trackWidgetShareTapped(slug(page), channel.channelName);
        // Not tracked: closing the sheet lets a running export finish.
        MainQueue::main().async([session = *this] { session.exportImage(); });
    }

private:
    // Loads the channel's avatar, then draws the card from the configuration as it stands when the
    // avatar arrives.
    void renderPreview(const CancellationToken& token) const {
        WidgetShareRenderer::loadImage(
            channel.profileImage, [session = *this, token](std::optional<UIImage> avatar) {
                // A change during the avatar load has cancelled this pass, so the costly render is
                // skipped.
                if (token.isCancelled())
                    return;
                auto image = renderCard(session.channel, session.page, std::move(avatar),
                                        *session.configuration, session.colorScheme);
                // Checked again after the render, so a pass cancelled while drawing never replaces
                // a newer image.
                if (!token.isCancelled())
                    session.previewImage.set(std::move(image));
            });
    }

    // Holds no token, so nothing cancels an export. Any exception from writeShareFile, including
    // one from writing the file, ends in handleShareFailure with its description.
    void exportImage() const {
        WidgetShareRenderer::loadImage(
            channel.profileImage, [session = *this](std::optional<UIImage> avatar) {
                try {
                    session.handleShareSuccess(session.writeShareFile(std::move(avatar)));
                } catch (const std::exception& error) {
                    session.handleShareFailure(localizedDescription(error));
                }
            });
    }

    // Reads the configuration at call time, so a change made while the avatar loaded is in the
    // exported picture.
    URL writeShareFile(std::optional<UIImage> avatar) const {
        auto image = renderCard(channel, page, std::move(avatar), *configuration, colorScheme);
        // Either a failed render or an image without a bitmap is reported as
        // imageGenerationFailed.
        if (!image || !image->bitmap())
            throw WidgetShareRendererError(WidgetShareRendererError::imageGenerationFailed);
        auto png = PNGEncoder::encode(*image->bitmap());
        if (!png)
            throw WidgetShareRendererError(WidgetShareRendererError::imageGenerationFailed);
        // The file goes in the temporary directory under a name built from the channel name and
        // the page's slug.
        auto file = FileLocations::temporaryDirectory() /
                    WidgetShareRenderer::shareFileName(channel.channelName, slug(page));
        WidgetShareRenderer::writeFile(file, Data(png->begin(), png->end()));
        return URL::fileURL(file.string());
    }

    // The file is stored before the sheet flag is raised, so the sheet built after the flag is set
    // already holds it; the button is released only after both.
    void handleShareSuccess(const URL& file) const {
        shareItems.set({file});
        showShareSheet.set(true);
        isSharing.set(false);
        AnalyticsService::shared().trackWidgetShareSucceeded(slug(page), channel.channelName);
    }

    // Setting the message raises the alert, whose text is this message; the OK button clears it
    // again.
    void handleShareFailure(const std::string& message) const {
        errorMessage.set(message);
        isSharing.set(false);
        AnalyticsService::shared().trackWidgetShareFailed(slug(page), channel.channelName, message);
    }
};

namespace {

// A progress view until the first image exists, then the image as a square inset 18 points from
// the box's shorter side.
View previewBox(const std::optional<UIImage>& image) {
    View content = View(ProgressView());
    if (image)
        // The renderer always scales pictures with a high-quality filter.
        content = GeometryReader([image = *image](const GeometryProxy& proxy) {
            // Example: in a box 343 wide and 270 high the side is 270 − 18 = 252; a box shorter
            // than 18 points gives 0 rather than a negative size.
            CGFloat side = std::max<CGFloat>(0, std::min(proxy.size.width, proxy.size.height) - 18);
            return View(Image(image).resizable().aspectRatio(1, ContentMode::fit))
                .frame({.width = side, .height = side})
                .clipShape(continuousRectangle(22))
                .accessibilityIdentifier("preview image")
                .frame({.maxWidth = infinity, .maxHeight = infinity});
        });
    // The fill, a faint hairline and the content are stacked, always at a fixed height of 270.
    return ZStack({View(continuousRectangle(28).fill(UIColor::secondarySystemGroupedBackground())),
                   View(continuousRectangle(28).stroke(Color::white().opacity(0.08), 1)), content})
        .frame({.height = 270, .maxWidth = infinity});
}

View previewSection(const std::optional<UIImage>& image) {
    return VStack(
        HorizontalAlignment::leading, 10,
        {View(Text("Preview").font(Font::headline()).padding(Edge::Set::horizontal, 2)), previewBox(image)});
}

// Reads the configuration once per build. The background card gains a colour picker only while
// solid is selected, and the border's thickness slider and colour picker show only while its
// switch is on; the slider ranges match the ones noted on ShareCardConfiguration.
View controls(const State<ShareCardConfiguration>& configuration) {
    const auto& current = *configuration;
    std::vector<View> background = {backgroundSwatchPicker(
        allShareBackgroundStyles(), field(configuration, &ShareCardConfiguration::backgroundStyle),
        Color::initHex(current.solidBackgroundHex))};
    // Selecting solid adds this picker on the next build; selecting any other style removes it.
    if (current.backgroundStyle == ShareBackgroundStyle::solid)
        background.push_back(
            hexColorPicker(configuration, &ShareCardConfiguration::solidBackgroundHex, "solidColorPicker"));
    auto border =
        VStack(HorizontalAlignment::center, 14,
               {View(HStack(VerticalAlignment::center, 24,
                            {View(Text("Thickness").font(Font::body())),
                             View(Slider(field(configuration, &ShareCardConfiguration::borderWidth), {1, 8})
                                      .tint(brandRed())
                                      .accessibilityIdentifier("Thickness slider"))})),
                hexColorPicker(configuration, &ShareCardConfiguration::borderHex, "borderColorPicker")});
    // The bottom padding lets the last card scroll up from under the bottom fade.
    return VStack(HorizontalAlignment::center, 12,
                  {shareControlCard("Background", VStack(HorizontalAlignment::leading, 14, background)),
                   shareControlCard(
                       std::nullopt,
                       sliderRow("Zoom", field(configuration, &ShareCardConfiguration::zoom), {0.85, 1.2})),
                   shareControlCard(std::nullopt,
                                    sliderRow("Shadow",
                                              field(configuration, &ShareCardConfiguration::shadowStrength),
                                              {0, 1})),
                   shareToggleCard("Glow", field(configuration, &ShareCardConfiguration::showsGlow),
                                   std::nullopt),
                   shareToggleCard("Border", field(configuration, &ShareCardConfiguration::showsBorder),
                                   border)})
        .padding(Edge::bottom, 28);
}

// A 38-point fade from clear to 95% of the grouped background over the bottom of the scrolling
// controls; it ignores touches so controls under it still respond.
View bottomFade() {
    return Rectangle()
        .fill(LinearGradient({Color(UIColor::systemGroupedBackground()).opacity(0),
                              Color(UIColor::systemGroupedBackground()).opacity(0.95)},
                             UnitPoint::top, UnitPoint::bottom))
        .frame({.height = 38})
        .allowsHitTesting(false);
}

// The label is replaced by a white spinner while sharing, and the button is disabled then, so a
// second export cannot start while one runs.
View shareButton(bool isSharing, std::function<void()> share) {
    View label =
        isSharing
            ? View(ProgressView().tint(Color::white()))
            : View(Label("Share Image", "square.and.arrow.up").font(Font::headline()).layoutPriority(1));
    auto row = HStack({View(Spacer()), label, View(Spacer())})
                   .padding(Edge::Set::vertical, 18)
                   .background(View(brandRed()))
                   .foregroundColor(Color::white())
                   .clipShape(continuousRectangle(18));
    // A backdrop from clear to the grouped background, reaching into the safe area, so content
    // behind the button fades out.
    auto backdrop = Rectangle()
                        .fill(LinearGradient({Color(UIColor::systemGroupedBackground()).opacity(0),
                                              Color(UIColor::systemGroupedBackground()),
                                              Color(UIColor::systemGroupedBackground())},
                                             UnitPoint::top, UnitPoint::bottom))
                        .ignoresSafeArea();
    return Button(ButtonAction{"shareImage", std::move(share)}, row)
        .buttonStyle(ButtonStyle::plain)
        .disabled(isSharing)
        .accessibilityIdentifier("Share Image button")
        .padding(EdgeInsets{12, 16, 16, 16})
        .background(View(backdrop));
}

} // namespace

// A new Session is built on every call; the configuration is read once here for the onChange
// triggers below.
View ShareEditorView::body(ViewContext& context) const {
    Session session(context, *this);
    const auto& current = *session.configuration;

    // The preview stays on top while only the controls scroll, with the fade laid over their
    // bottom edge.
    auto upper =
        VStack(HorizontalAlignment::center, 14,
               {previewSection(*session.previewImage),
                View(ScrollView(controls(session.configuration))).overlay(bottomFade(), Alignment::bottom)})
            .padding(Edge::Set::horizontal, 16)
            .padding(Edge::top, 12)
            // The controls take the height the button leaves; the spacer below only fills what
            // they do not need.
            .layoutPriority(1);
    // The zero-length spacer takes only the height the upper part leaves, keeping the share button
    // at the bottom.
    auto content =
        VStack(HorizontalAlignment::center, 0,
               {upper, View(Spacer(0)), shareButton(*session.isSharing, [session] { session.shareImage(); })})
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .background(View(UIColor::systemGroupedBackground()).ignoresSafeArea())
            .navigationTitle("Share")
            .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_)
            .toolbar({ToolbarItem(ToolbarItemPlacement::navigationBarLeading,
                                  Button("Close", session.dismiss).tint(brandRed()))});

    // A boolean view of the error message for the alert: shown while a message is set; setting
    // false clears it and setting true stores the generic text.
    auto errorShown = session.errorMessage.binding().map<bool>(
        [](const std::optional<std::string>& message) { return message.has_value(); },
        [](bool shown) -> std::optional<std::string> {
            return shown
                       ? std::optional<std::string>("Something went wrong while generating the widget image.")
                       : std::nullopt;
        });
    // The share items are copied when the body is built and handed to the sheet's content.
    auto items = *session.shareItems;
    // The alert shows the stored message, or the generic text when none is set; its OK button
    // clears the message and so hides it.
    return View(NavigationStack(content))
        .background(View(UIColor::systemGroupedBackground()).ignoresSafeArea())
        .sheet(session.showShareSheet.binding(), [items] { return View(ShareSheet{items}); })
        .alert(
            "Couldn't Share Widget", errorShown,
            {DialogButton{"OK", ButtonRole::cancel, [session] { session.errorMessage.set(std::nullopt); }}},
            session.errorMessage->value_or("Something went wrong while generating the widget image."))
        .onAppear([session] { session.schedulePreviewRender(); })
        .onDisappear([session] { session.cancelPreviewRender(); })
        .onChange(current, std::function<void(const ShareCardConfiguration&)>(
                               [session](const ShareCardConfiguration&) { session.schedulePreviewRender(); }))
        .onChange(rawValue(current.backgroundStyle),
                  std::function<void(const std::string&)>([](const std::string& name) {
                      // Fires only when the style's name changes, so editing the solid colour,
                      // zoom or other settings is not tracked as a background choice.
                      AnalyticsService::shared().trackShareBackgroundSelected(name);
                  }));
}

} // namespace tallyfern
