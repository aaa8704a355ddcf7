#pragma once

#include "platform/ui/Views.h"

#include <optional>
#include <string>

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

// The board's colours: primary for actions and vote counts, secondary for cards, tertiary for the
// screen behind them.
struct FeatureBoardTheme {
    UIColor primaryColor = UIColor::systemBlue();
    UIColor secondaryColor = UIColor::secondarySystemGroupedBackground();
    UIColor tertiaryColor = UIColor::systemGroupedBackground();
};

// The feature-request board: a small client of the board's HTTPS service, and its list view
// (requests with their votes, voting, adding a request). Main queue only.
class FeatureBoard {
public:
    static FeatureBoard& shared();

    // The board's key; no request is made without one.
    void configure(std::string apiKey);

    FeatureBoardConfiguration configuration() const;
    void setConfiguration(FeatureBoardConfiguration configuration);
    FeatureBoardTheme theme() const;
    void setTheme(FeatureBoardTheme theme);

    // The name the board shows for this user; setting it updates the user's record on the service.
    std::optional<std::string> userName() const;
    void setUserName(std::string name);

    // The list of requests in its own navigation stack.
    View listView() const;

private:
    std::string apiKey_;
    FeatureBoardConfiguration configuration_;
    FeatureBoardTheme theme_;
    std::optional<std::string> userName_;
};

} // namespace platform
