#include "platform/app/UIViewController.h"

#include "platform/app/UIWindow.h"
#include "platform/foundation/MainQueue.h"

namespace platform {

void UIViewController::present(std::shared_ptr<UIViewController> controller, bool,
                               std::function<void()> completion) {
    if (!controller || presented_ || controller->presentingViewController())
        return;
    presented_ = controller;
    controller->presenting_ = weak_from_this();
    auto window = window_.lock();
    controller->attach(window);
    if (window)
        window->setNeedsDisplay();
    MainQueue::main().async([controller, completion = std::move(completion)] {
        controller->viewDidAppear();
        if (completion)
            completion();
    });
}

void UIViewController::dismiss(bool, std::function<void()> completion) {
    std::shared_ptr<UIViewController> presenter = presented_ ? shared_from_this() : presenting_.lock();
    if (!presenter || !presenter->presented_)
        return;
    auto window = window_.lock();
    presenter->presented_->detachChain();
    presenter->presented_.reset();
    if (window)
        window->setNeedsDisplay();
    if (completion)
        MainQueue::main().async(std::move(completion));
}

void UIViewController::attach(const std::shared_ptr<UIWindow>& window) {
    for (auto* controller = this; controller; controller = controller->presented_.get())
        controller->window_ = window;
}

void UIViewController::detachChain() {
    if (presented_)
        presented_->detachChain();
    presented_.reset();
    presenting_.reset();
    window_.reset();
}

} // namespace platform
