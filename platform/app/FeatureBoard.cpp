#include "platform/app/FeatureBoard.h"

namespace platform {

FeatureBoard& FeatureBoard::shared() {
    static FeatureBoard board;
    return board;
}

void FeatureBoard::configure(std::string apiKey) {
    apiKey_ = std::move(apiKey);
}

FeatureBoardConfiguration FeatureBoard::configuration() const {
    return configuration_;
}

void FeatureBoard::setConfiguration(FeatureBoardConfiguration configuration) {
    configuration_ = configuration;
}

FeatureBoardTheme FeatureBoard::theme() const {
    return theme_;
}

void FeatureBoard::setTheme(FeatureBoardTheme theme) {
    theme_ = std::move(theme);
}

std::optional<std::string> FeatureBoard::userName() const {
    return userName_;
}

void FeatureBoard::setUserName(std::string name) {
    userName_ = std::move(name);
}

// A placeholder until the board's client lands.
View FeatureBoard::listView() const {
    return NavigationStack(Text("Wishlist"));
}

} // namespace platform
