#include "app/ChannelSearchView.h"

#include "app/ChannelSearchResultRow.h"
#include "app/ChannelTextField.h"
#include "app/HelpButton.h"
#include "app/HelpSettings.h"
#include "app/SubmitButton.h"
#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "core/TallyfernError.h"
#include "platform/foundation/Task.h"

namespace tallyfern {

using namespace platform;

namespace {

// The results of the last search. A list of records without equality of their own: every search
// sets it anew.
struct SearchResults {
    std::vector<Channel> channels;
};

} // namespace

// The sheet's state while it is shown, and what its search and add buttons do. Copies share the
// state, so the work that ends after a tap can still write its results.
class ChannelSearchView::Session {
public:
    Session(ViewContext& context, const ChannelSearchView& view)
        : viewModel(view.viewModel), onChannelAdded(view.onChannelAdded),
          dismiss(context.environment().presentationMode().dismissAction),
          searchText(context.state("searchText", std::string())),
          searchResults(context.state("searchResults", SearchResults{})),
          isSearching(context.state("isSearching", false)),
          showingNotFoundAlert(context.state("showingNotFoundAlert", false)),
          showNetworkError(context.state("showNetworkError", false)),
          isTextFieldFocused(context.state("isTextFieldFocused", false)) {}

    std::shared_ptr<ViewModel> viewModel;
    std::function<void(const YouTubeChannel&)> onChannelAdded;
    std::function<void()> dismiss;
    State<std::string> searchText;
    State<SearchResults> searchResults;
    State<bool> isSearching;
    State<bool> showingNotFoundAlert;
    State<bool> showNetworkError;
    State<bool> isTextFieldFocused;

    // Text made only of spaces is searched for; only an empty field is not.
    void submitSearch() const {
        if (searchText->empty())
            return;
        isTextFieldFocused.set(false);
        MainQueue::main().async([session = *this] { session.runSearch(); });
    }

    void runSearch() const {
        isSearching.set(true);
        viewModel->searchChannels(*searchText, [session = *this](Result<std::vector<Channel>> result) {
            session.searchEnded(result);
        });
    }

    void addResult(const Channel& result) const {
        Task::run<YouTubeChannel>([service = viewModel->youtubeService,
                                   channelId = result.channelId] { return service->fetchChannel(channelId); },
                                  [session = *this](Result<YouTubeChannel> fetched) {
                                      if (!fetched.hasValue())
                                          return session.showNetworkError.set(true);
                                      auto entry = session.viewModel->addChannel(fetched.value());
                                      if (session.dismiss)
                                          session.dismiss();
                                      if (session.onChannelAdded)
                                          session.onChannelAdded(entry);
                                  });
    }

private:
    void searchEnded(Result<std::vector<Channel>>& result) const {
        try {
            searchResults.set({std::move(result.value())});
        } catch (const TallyfernError& error) {
            if (error.value() == TallyfernError::channelNotfound) {
                searchResults.set(SearchResults{});
                AnalyticsService::shared().trackChannelSearchFailed(*searchText);
                showingNotFoundAlert.set(true);
            } else {
                showNetworkError.set(true); // earlier results stay and can still be added
            }
        } catch (...) {
            showNetworkError.set(true);
        }
        isSearching.set(false);
    }
};

namespace {

View placeholder(ColorScheme scheme) {
    return VStack(HorizontalAlignment::center, 12,
                  {View(Spacer()),
                   View(Image::systemName("magnifyingglass")
                            .font(Font::system(48))
                            .foregroundColor(Color::gray())),
                   View(Text("Search for your channel").font(Font::system(18, Font::Weight::semibold))),
                   View(Text("Enter a YouTube channel name or ID")
                            .font(Font::system(14))
                            .foregroundColor(scheme == ColorScheme::dark ? mutedGrayLight() : mutedGray())),
                   View(Spacer())})
        .padding();
}

} // namespace

View ChannelSearchView::body(ViewContext& context) const {
    Session session(context, *this);
    auto submit = [session] { session.submitSearch(); };
    auto scheme = context.environment().colorScheme;

    auto searchBar = HStack(VerticalAlignment::center, 8,
                            {View(ChannelTextField{session.searchText.binding(),
                                                   session.isTextFieldFocused.binding(), submit}),
                             View(SubmitButton{session.showingNotFoundAlert.binding(),
                                               session.isSearching.binding(), submit, channelIdFinderPage()}),
                             View(HelpButton{})})
                         .padding(Edge::Set::horizontal)
                         .padding(Edge::top, 4);

    View results;
    if (session.searchResults->channels.empty()) {
        results = placeholder(scheme);
    } else {
        std::vector<View> rows;
        for (const auto& result : session.searchResults->channels)
            rows.push_back(
                View(ChannelSearchResultRow{result, [session, result] { session.addResult(result); }})
                    .id(result.id.uuidString()));
        results = List(rows).listStyle(ListStyle::insetGrouped);
    }

    // In dark appearance there is no background of its own: the sheet's shows.
    View background = scheme == ColorScheme::light ? View(Color(UIColor::systemGray6())).ignoresSafeArea()
                                                   : View(EmptyView());
    auto column = VStack(HorizontalAlignment::center, 0, {View(searchBar), results, View(Spacer())})
                      .navigationTitle("Add Channel")
                      .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_)
                      .toolbar({ToolbarItem(ToolbarItemPlacement::navigationBarLeading,
                                            Button("Cancel", session.dismiss).tint(brandRed()))})
                      .background(background);
    return NavigationStack(ZStack({column}))
        .alert("Network error. Please try again later.", session.showNetworkError.binding(),
               {DialogButton{"OK", ButtonRole::cancel}});
}

} // namespace tallyfern
