#pragma once

#include "platform/app/UIViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct UIAlertAction {
    enum class Style { default_, cancel, destructive };
    std::string title;
    Style style = Style::default_;
    std::function<void(const UIAlertAction&)> handler = {};
};

// An alert presented in code: drawn by the view layer's own alert over the window's tree.
class UIAlertController : public UIViewController {
public:
    UIAlertController(std::string title, std::optional<std::string> message)
        : UIViewController("UIAlertController"), title_(std::move(title)), message_(std::move(message)) {}

    void addAction(UIAlertAction action) { actions_.push_back(std::move(action)); }

    const std::string& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::vector<UIAlertAction>& actions() const { return actions_; }

    std::optional<View> presentedView() override;

private:
    std::string title_;
    std::optional<std::string> message_;
    std::vector<UIAlertAction> actions_;
};

} // namespace platform
