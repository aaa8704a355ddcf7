#include "customize/CustomizeWidgetView.h"

#include "core/AnalyticsService.h"
#include "customize/ColorPalette.h"
#include "customize/MilestoneNotificationsSection.h"
#include "customize/ResetButton.h"
#include "customize/ShareEditorView.h"
#include "customize/WidgetColorPicker.h"
#include "customize/WidgetPreview.h"
#include "platform/foundation/Bundle.h"
#include "platform/widgetkit/WidgetCenter.h"

namespace tallyfern {

using namespace platform;

namespace {

// The picker reports sRGB or grey components; any other space is no colour to store.
std::optional<UIColor> uiColorOf(const CGColor& color) {
    const auto& c = color.components;
    if (color.space == CGColor::Space::sRGB && c.size() == 4)
        return UIColor(c[0], c[1], c[2], c[3]);
    if (color.space == CGColor::Space::gray && c.size() == 2)
        return UIColor::white(c[0], c[1]);
    return std::nullopt;
}

UIColor uiColorOf(const Color& color) {
    RGBA rgba = color.resolved(ColorScheme::light);
    return UIColor(rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

void setColor(const State<YouTubeChannel>& channel, std::optional<UIColor> YouTubeChannel::*field,
              std::optional<UIColor> value) {
    channel.update([&](YouTubeChannel& copy) { copy.*field = std::move(value); });
}

} // namespace

void CustomizeWidgetView::colorSelected(const CGColor& color, ColorType type) const {
    auto picked = uiColorOf(color);
    if (!picked)
        return;
    const std::string& id = channel->id;
    switch (type) {
    case ColorType::background:
        viewModel->updateBgColor(id, *picked);
        setColor(channel, &YouTubeChannel::bgColor, *picked);
        break;
    case ColorType::accent:
        viewModel->updateAccentColor(id, *picked);
        setColor(channel, &YouTubeChannel::accentColor, *picked);
        break;
    case ColorType::number:
        viewModel->updateNumberColor(id, *picked);
        setColor(channel, &YouTubeChannel::numberColor, *picked);
        break;
    }
}

void CustomizeWidgetView::paletteTapped(const Palette& palette) const {
    AnalyticsService::shared().trackColorPaletteTapped(localizedString(palette.name));
    UIColor background = uiColorOf(palette.background), accent = uiColorOf(palette.accent),
            number = uiColorOf(palette.number);
    viewModel->updateColors(channel->id, background, accent, number);
    setColor(channel, &YouTubeChannel::bgColor, background);
    setColor(channel, &YouTubeChannel::accentColor, accent);
    setColor(channel, &YouTubeChannel::numberColor, number);
    WidgetCenter::shared().reloadAllTimelines();
}

void CustomizeWidgetView::resetTapped() const {
    AnalyticsService::shared().trackResetColorTapped();
    viewModel->resetColors(channel->id);
    setColor(channel, &YouTubeChannel::bgColor, std::nullopt);
    setColor(channel, &YouTubeChannel::accentColor, std::nullopt);
    setColor(channel, &YouTubeChannel::numberColor, std::nullopt);
}

void CustomizeWidgetView::milestoneChanged() const {
    viewModel->setMilestoneEnabled(channel->id, channel->milestoneEnabled);
    WidgetCenter::shared().reloadAllTimelines();
}

std::string CustomizeWidgetView::channelUrl() const {
    return Bundle::main()->setting("TALLYFERN_CHANNEL_PAGE_URL") + channel->channelId;
}

void CustomizeWidgetView::screenOpened() const {
    AnalyticsService::shared().trackCustomizeScreenOpened(channel->channelName, channelUrl(),
                                                          channel->subCount);
}

View CustomizeWidgetView::form() const {
    auto screen = *this;
    Binding<YouTubeChannel> bound = channel.binding();
    auto onSelect = [screen](const CGColor& color, ColorType type) { screen.colorSelected(color, type); };

    View header = HStack(
        {View(Text("Colors")), View(Spacer()), View(ResetButton{[screen] { screen.resetTapped(); }, bound})});
    std::vector<View> pickers;
    for (auto [title, type] :
         {std::pair{"Background", ColorType::background}, std::pair{"Accent", ColorType::accent},
          std::pair{"Number", ColorType::number}})
        pickers.push_back(View(WidgetColorPicker{title, type, onSelect, bound}));

    std::vector<View> swatches;
    for (const auto& palette : Palette::all())
        swatches.push_back(View(ColorPalette{palette, [screen, palette] { screen.paletteTapped(palette); }})
                               .id(palette.name));
    View grid = View(LazyVGrid(columns, std::move(swatches), 16)).accessibilityIdentifier("paletteGrid");

    return Form({
        View(MilestoneNotificationsSection{bound, [screen] { screen.milestoneChanged(); }}),
        View(Section(std::move(pickers), {.headerContent = header})),
        View(Section({grid}, {.header = Text("Palettes")})),
    });
}

View CustomizeWidgetView::body(ViewContext& context) const {
    auto screen = *this;
    screen.channel = context.state("channel", initialChannel);
    screen.currentPage = context.state("currentPage", WidgetPreviewPage::subscribersSmall);
    screen.showShareEditor = context.state("showShareEditor", false);
    bool dark = context.environment().colorScheme == ColorScheme::dark;

    // The stack fills the whole screen, as a geometry reader's full size would give it; the
    // platform's reader builds its content at layout, where the colour pickers' sheets and the
    // milestone alert could no longer be presented.
    View content = VStack(HorizontalAlignment::center, 16,
                          {
                              View(Spacer()).frame(std::nullopt, 8),
                              View(WidgetPreview{screen.channel.binding(), screen.currentPage.binding()})
                                  .frame({.maxWidth = maximumContentWidth})
                                  .accessibilityIdentifier("customizePreview"),
                              screen.form()
                                  .padding(Edge::top, -24)
                                  .scrollContentBackground(Visibility::hidden)
                                  .frame({.maxWidth = maximumContentWidth})
                                  .accessibilityIdentifier("customizeForm"),
                              View(Spacer()),
                          })
                       .frame({.maxWidth = infinity, .maxHeight = infinity});

    View shareButton = Button(ButtonAction{"Share Widget", [screen] { screen.showShareEditor.set(true); }},
                              Image::systemName("square.and.arrow.up"))
                           .accessibilityLabel("Share Widget")
                           .accessibilityIdentifier("shareWidget");
    // The sheet is built when it opens, so the editor gets the page shown at that moment. The
    // platform's sheet is the full-height one, the only size this one may take.
    ColorScheme scheme = context.environment().colorScheme;
    auto makeEditor = [screen, scheme] {
        return View(ShareEditorView{*screen.channel, *screen.currentPage, scheme});
    };
    return content.navigationTitle(screen.channel->channelName)
        .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_)
        .background(View(dark ? Color::black() : Color(UIColor::systemGray6())).ignoresSafeArea())
        .toolbar({ToolbarItem(ToolbarItemPlacement::navigationBarTrailing, shareButton)})
        .sheet(screen.showShareEditor.binding(), makeEditor)
        .onAppear([screen] { screen.screenOpened(); })
        .accessibilityIdentifier("customizeScreen");
}

} // namespace tallyfern
