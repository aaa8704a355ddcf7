#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class UIWindow;

// One controller of a window's presentation chain. The window's root stands for the hosted view
// tree; the tree's own sheets, alerts and dialogs take part as controllers of the kind "Sheet",
// "Alert" and so on, mirrored on every pass; controllers presented in code (an alert, the mail
// composer) follow them. Main queue only.
class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    explicit UIViewController(std::string kind = "UIViewController") : kind_(std::move(kind)) {}
    virtual ~UIViewController() = default;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    const std::string& kind() const { return kind_; }
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    // The window whose chain holds this controller; none once it has left it.
    std::shared_ptr<UIWindow> window() const { return window_.lock(); }

    // Shows `controller` over this one. A controller that already presents another presents
    // nothing more, as on the phone. Transitions are not animated here: `animated` is accepted and
    // the completion runs on the main queue once the controller is in the chain.
    void present(std::shared_ptr<UIViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller itself when it presents
    // nothing, with everything above it.
    void dismiss(bool animated, std::function<void()> completion = {});

    // What the window lays over the tree for this controller; none when it shows nothing in the
    // window (the mail composer is another program).
    virtual std::optional<View> presentedView() { return std::nullopt; }

protected:
    // Runs once the controller has been presented.
    virtual void viewDidAppear() {}

private:
    friend class UIWindow;
    void attach(const std::shared_ptr<UIWindow>& window);
    void detachChain();

    std::string kind_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::weak_ptr<UIWindow> window_;
};

} // namespace platform
