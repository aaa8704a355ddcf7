#include "app/main/WidgetListView.h"

#include "app/AddWidgetButton.h"
#include "app/ChannelListRow.h"
#include "app/ChannelSearchView.h"
#include "app/EmptyState.h"
#include "app/NetworkError.h"
#include "app/main/MainView.h"
#include "core/AnalyticsService.h"
#include "core/ReviewPromptService.h"
#include "customize/CustomizeWidgetView.h"
#include "onboarding/WhatsNewView.h"
#include "platform/app/FeatureBoard.h"
#include "platform/foundation/MainQueue.h"

namespace tallyfern {

using namespace platform;

namespace {

// The pause between an add and the question whether to ask for a review, so that the prompt
// comes over the customise screen rather than during its push.
constexpr double reviewPromptDelay = 1.0;

} // namespace

void WidgetListView::addChannelTapped() const {
    AnalyticsService::shared().trackAddNewChannelTapped();
    if (viewModel->channels->size() >= maximumChannelCount)
        tooManyChannels.set(true);
    else
        showSearch.set(true);
}

void WidgetListView::channelAdded(const YouTubeChannel& entry) const {
    navigateToChannelId.set(entry.id);
    MainQueue::main().asyncAfter(reviewPromptDelay, [model = viewModel, requestReview = requestReview] {
        auto count = static_cast<std::int64_t>(model->channels->size());
        ReviewPromptService::shared().requestReviewIfAppropriate(count, requestReview);
    });
}

void WidgetListView::initialLoad() const {
    viewModel->loadChannels([model = viewModel] {
        const auto& channels = *model->channels;
        if (!channels.empty() && channels.front().channelName != YouTubeChannel::previewName)
            FeatureBoard::shared().setUserName(channels.front().channelName);
    });
}

View WidgetListView::row(const YouTubeChannel& channel) const {
    auto model = viewModel;
    View destination = CustomizeWidgetView{model, channel};
    return NavigationLink(channel.id, navigateToChannelId.binding(), destination,
                          View(ChannelListRow{channel}))
        .contextMenu(
            {DialogButton{"Delete", ButtonRole::none, [model, channel] { model->deleteChannel(channel); }}});
}

View WidgetListView::channelList() const {
    auto rows = ForEach(
        *viewModel->channels, [](const YouTubeChannel& channel) { return channel.id; },
        [this](const YouTubeChannel& channel) { return row(channel); });
    // The gesture offers a set of positions; only its first is ever deleted.
    View deletable = rows.onDelete([model = viewModel](const std::vector<std::size_t>& positions) {
        if (!positions.empty())
            model->deleteChannelAt(positions.front());
    });
    return List({View(Section({deletable}, {.header = Text("Channels")}))})
        .listStyle(ListStyle::insetGrouped)
        .frame({.maxWidth = maximumListWidth})
        .accessibilityIdentifier("channelList");
}

View WidgetListView::content() const {
    switch (*viewModel->state) {
    case LoadingState::loading:
        return ProgressView().scaleEffect(1.5);
    case LoadingState::loaded:
        if (viewModel->channels->empty())
            return View(EmptyState{[screen = *this] { screen.addChannelTapped(); }});
        return channelList();
    case LoadingState::error:
        break;
    }
    return View(NetworkError{[model = viewModel] { model->retryLoading(); }});
}

View WidgetListView::body(ViewContext& context) const {
    WidgetListView screen = *this;
    screen.navigateToChannelId = context.state("navigateToChannelId", std::optional<std::string>());
    screen.showSearch = context.state("showSearch", false);
    screen.tooManyChannels = context.state("tooManyChannels", false);
    screen.showWhatsNew = context.state("showWhatsNew", false);
    screen.requestReview = context.environment().requestReview;

    std::vector<View> layers;
    if (context.environment().colorScheme == ColorScheme::light)
        layers.push_back(
            View(Color(UIColor::systemGray6())).ignoresSafeArea().accessibilityIdentifier("homeBackground"));
    layers.push_back(screen.content());

    std::vector<ToolbarItem> toolbar;
    if (!screen.viewModel->channels->empty())
        toolbar.emplace_back(ToolbarItemPlacement::navigationBarTrailing,
                             View(AddWidgetButton{[screen] { screen.addChannelTapped(); }}));

    View stack =
        ZStack(Alignment::center, layers)
            .navigationTitle("Tallyfern")
            .toolbar(std::move(toolbar))
            .sheet(screen.showSearch.binding(),
                   [screen] {
                       return View(ChannelSearchView{screen.viewModel, [screen](const YouTubeChannel& entry) {
                                                         screen.channelAdded(entry);
                                                     }});
                   })
            .sheet(screen.showWhatsNew.binding(),
                   [isPresented = screen.showWhatsNew.binding()] { return View(WhatsNewView{isPresented}); })
            .alert(tooManyChannelsTitle, screen.tooManyChannels.binding(), {{"OK", ButtonRole::cancel}});

    return NavigationStack(stack)
        .onReceive(std::string(addWidgetRequested),
                   [screen](const Notification&) { screen.addChannelTapped(); })
        .task([screen](
                  const CancellationToken&) { MainQueue::main().async([screen] { screen.initialLoad(); }); },
              TaskPriority::userInitiated);
}

} // namespace tallyfern
