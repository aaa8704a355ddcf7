#pragma once

#include "platform/app/UIViewController.h"
#include "platform/ui/Observable.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A window of a scene: its root controller and whether it is the key window.
class UIWindow : public std::enable_shared_from_this<UIWindow> {
public:
    UIWindow() = default;
    UIWindow(const UIWindow&) = delete;
    UIWindow& operator=(const UIWindow&) = delete;

    bool isKeyWindow = false;

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<UIViewController> root);

    // The chain from the root, each controller presenting the next.
    std::vector<std::shared_ptr<UIViewController>> presentationChain() const;

    // The hosted tree's own presentations, by kind, outermost first: they stand between the root
    // and what code presents. Replaces the earlier ones; code-presented controllers move over.
    void mirrorTreePresentations(const std::vector<std::string>& kinds);
    std::size_t mirroredCount() const { return mirrored_.size(); }

    // Asks the host that draws this window for a new pass.
    void setNeedsDisplay() const { changes_.notifyChanged(); }
    // Read by the view that draws the chain, so that the host learns when to draw again.
    void accessChain() const { changes_.access(); }

private:
    std::shared_ptr<UIViewController> root_;
    std::vector<std::shared_ptr<UIViewController>> mirrored_;
    Observable changes_;
};

class UIScene {
public:
    virtual ~UIScene() = default;
};

// A scene with windows, in their order.
class UIWindowScene : public UIScene {
public:
    std::vector<std::shared_ptr<UIWindow>> windows;
};

// The view that joins a hosted root to the application: while it is on screen, a scene with one
// key window stands in `UIApplication::shared().connectedScenes()`, whose root controller is this
// view's tree, and the controllers presented in code are laid over the tree, in front of its own
// sheets and dialogs.
View keyWindowRoot(View content);
// The same for a scene made beforehand (its first window becomes the key window).
View keyWindowRoot(View content, std::shared_ptr<UIWindowScene> scene);

} // namespace platform
