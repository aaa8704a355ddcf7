#pragma once

#include "app/ViewModel.h"
#include "core/Colors.h"
#include "core/WidgetSettings.h"
#include "core/YouTubeChannel.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/ui/Views.h"

#include <memory>
#include <string>
#include <vector>

namespace tallyfern {

// The screen on which the user restyles one followed channel's widget: the paged preview, the
// milestone switch, three colour pickers with Reset, and the preset palettes; the bar's share
// button opens the share editor. Its own copy of the channel shows every change at once; the
// stored list changes only through the view model.
struct CustomizeWidgetView {
    std::shared_ptr<ViewModel> viewModel;
    // The list entry the screen was made for; the body keeps its copy in `channel` from then on.
    YouTubeChannel initialChannel;
    // The body puts the host's state here; on their own they hold values of their own.
    platform::State<YouTubeChannel> channel = platform::State<YouTubeChannel>();
    platform::State<WidgetPreviewPage> currentPage =
        platform::State<WidgetPreviewPage>(WidgetPreviewPage::subscribersSmall);
    platform::State<bool> showShareEditor = platform::State<bool>(false);
    std::vector<platform::GridItem> columns = {platform::GridItem::adaptive(80)};

    static constexpr platform::CGFloat maximumContentWidth = 650;

    // A single colour saves, and leaves the widgets to their next reload.
    void colorSelected(const platform::CGColor& color, ColorType type) const;
    // Three saves, then one reload of every widget.
    void paletteTapped(const Palette& palette) const;
    void resetTapped() const;
    // After the milestone section changed the copy's flag: saves it and reloads every widget.
    void milestoneChanged() const;
    // The "customize_widget_screen.opened" event.
    void screenOpened() const;
    // The channel's public page: the build's channel-page base and the channel ID.
    std::string channelUrl() const;

    platform::View body(platform::ViewContext& context) const;

private:
    platform::View form() const;
};

} // namespace tallyfern
