#pragma once

#include "platform/app/FeatureBoardClient.h"
#include "platform/ui/Views.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How the board's screens behave; each option is the board's own.
struct FeatureBoardConfiguration {
    enum class EmailField { off, optional, required };
    enum class Padding { small, medium, large };

    bool showStatusBadge = true;
    bool showCommentSection = true;
    EmailField emailField = EmailField::optional;
    Padding addButtonBottomPadding = Padding::medium;
    bool showSegmentedControl = true;
    bool allowUndoVote = false;
};

// Points between the add button and the bottom of the screen's safe area.
CGFloat bottomPadding(FeatureBoardConfiguration::Padding padding);

// The board's colours: primary for actions and vote counts, secondary for cards, tertiary for the
// screen behind them.
struct FeatureBoardTheme {
    UIColor primaryColor = UIColor::systemBlue();
    UIColor secondaryColor = UIColor::secondarySystemGroupedBackground();
    UIColor tertiaryColor = UIColor::systemGroupedBackground();
};

// Where the list stands: not asked for yet, on its way, shown, or failed (with a retry).
enum class FeatureBoardPhase { idle, loading, loaded, failed };

// The feature-request board: a small client of the board's HTTPS service, and its list view
// (requests with their votes, voting, adding a request). The service's address is the build
// setting TALLYFERN_BOARD_ENDPOINT, read at every request; the user is a stable id made once per
// install and kept in the standard defaults. Main queue only: the service is called on the task
// pool and every answer lands back on the main queue.
class FeatureBoard {
public:
    static FeatureBoard& shared();

    // A board of its own (the shared one is the app's).
    FeatureBoard();

    // The board's key; no request is made without one.
    void configure(std::string apiKey);

    FeatureBoardConfiguration configuration() const;
    void setConfiguration(FeatureBoardConfiguration configuration);
    FeatureBoardTheme theme() const;
    void setTheme(FeatureBoardTheme theme);

    // The name the board shows for this user; setting it updates the user's record on the service
    // (again at the next load when that failed).
    std::optional<std::string> userName() const;
    void setUserName(std::string name);

    // The list of requests in its own navigation stack, titled "Wishlist".
    View listView() const;

    // What the list view shows and does.
    FeatureBoardPhase phase() const;
    // Most votes first.
    std::vector<FeatureRequest> requests() const;
    // Why the last load failed.
    std::string failure() const;
    void reload();
    // Votes for the request, or takes the vote back when the user voted and that is allowed.
    void toggleVote(const std::string& requestId);
    // Adds a request; `finished` gets none on success, else the reason for the user.
    void submit(std::string title, std::string description, std::optional<std::string> email,
                std::function<void(std::optional<std::string>)> finished);
    // The install's user id (made on first use).
    std::string userId() const;

    struct Model;

private:
    std::shared_ptr<Model> model_;
};

} // namespace platform
