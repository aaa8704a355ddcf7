#include "platform/app/UIWindow.h"

#include "platform/app/UIApplication.h"
#include "platform/ui/Element.h"
#include "platform/ui/Presentation.h"

namespace platform {

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> root) {
    if (root_)
        root_->detachChain();
    mirrored_.clear();
    root_ = std::move(root);
    if (root_)
        root_->attach(shared_from_this());
    setNeedsDisplay();
}

std::vector<std::shared_ptr<UIViewController>> UIWindow::presentationChain() const {
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto controller = root_; controller; controller = controller->presentedViewController())
        chain.push_back(controller);
    return chain;
}

void UIWindow::mirrorTreePresentations(const std::vector<std::string>& kinds) {
    if (!root_)
        return;
    bool same = kinds.size() == mirrored_.size();
    for (std::size_t index = 0; same && index < kinds.size(); ++index)
        same = mirrored_[index]->kind() == kinds[index];
    if (same)
        return;

    // Take what code presented off the old mirrored chain, then hang it on the new one.
    auto& last = mirrored_.empty() ? root_ : mirrored_.back();
    auto presentedInCode = last->presented_;
    if (presentedInCode)
        presentedInCode->presenting_.reset();
    last->presented_.reset();
    if (!mirrored_.empty()) {
        root_->presented_.reset();
        for (auto& controller : mirrored_) {
            controller->presented_.reset();
            controller->presenting_.reset();
            controller->window_.reset();
        }
    }
    mirrored_.clear();

    auto self = shared_from_this();
    std::shared_ptr<UIViewController> presenter = root_;
    for (const auto& kind : kinds) {
        auto controller = std::make_shared<UIViewController>(kind);
        presenter->presented_ = controller;
        controller->presenting_ = presenter;
        controller->window_ = self;
        mirrored_.push_back(controller);
        presenter = controller;
    }
    if (presentedInCode) {
        presenter->presented_ = presentedInCode;
        presentedInCode->presenting_ = presenter;
    }
}

namespace {

// "root|…|sheet" → "Sheet": the kind of a layer that the tree registered.
std::string layerKind(const std::string& identity) {
    auto bar = identity.rfind('|');
    std::string kind = bar == std::string::npos ? identity : identity.substr(bar + 1);
    if (!kind.empty())
        kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    return kind;
}

const std::string chainLayerIdentity = "|presentationChain";

// The last layer of a pass: it waits until every sheet and dialog of the tree, however deeply
// presented, has registered (by registering itself again behind them), mirrors them into the chain,
// and then lays the views of the controllers presented in code in front of them all.
class PresentationChainNode : public ViewNode {
public:
    explicit PresentationChainNode(std::shared_ptr<UIWindow> window) : window_(std::move(window)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        auto identities = presentedLayerIdentities(context);
        std::size_t position = identities.size();
        while (position > 0 && !identities[position - 1].ends_with(chainLayerIdentity))
            --position;
        if (position < identities.size()) {
            // Layers were registered after this one: come again behind them.
            registerLayer(context, environment, window_, identities[position - 1]);
            return {};
        }
        std::vector<std::string> kinds;
        for (const auto& identity : identities)
            if (!identity.ends_with(chainLayerIdentity))
                kinds.push_back(layerKind(identity));
        window_->mirrorTreePresentations(kinds);
        return presentedInCode(environment, context, kinds.size());
    }
    std::string_view identityKind() const override { return "PresentationChain"; }

    static void registerLayer(ResolveContext& context, const EnvironmentValues& environment,
                              const std::shared_ptr<UIWindow>& window, std::string identity) {
        presentLayer(context,
                     {.identity = std::move(identity), .environment = environment, .make = [window](CGSize) {
                          return View(std::make_shared<PresentationChainNode>(window));
                      }});
    }

private:
    ElementList presentedInCode(const EnvironmentValues& environment, ResolveContext& context,
                                std::size_t mirrored) const {
        ElementList elements;
        auto chain = window_->presentationChain();
        for (std::size_t index = 1 + mirrored; index < chain.size(); ++index) {
            auto view = chain[index]->presentedView();
            if (!view)
                continue;
            auto scope = context.explicitChild("presented" + std::to_string(index - mirrored));
            for (auto& element : view->resolve(environment, context))
                elements.push_back(std::move(element));
        }
        return elements;
    }

    std::shared_ptr<UIWindow> window_;
};

// The hosted tree, and the chain's layer after it when anything is presented.
class KeyWindowNode : public ViewNode {
public:
    KeyWindowNode(View content, std::shared_ptr<UIWindow> window)
        : content_(std::move(content)), window_(std::move(window)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        window_->accessChain();
        auto elements = content_.resolve(environment, context);
        bool presentsInCode = window_->presentationChain().size() > 1 + window_->mirroredCount();
        if (!presentedLayerIdentities(context).empty() || presentsInCode)
            PresentationChainNode::registerLayer(context, environment, window_,
                                                 context.identity() + chainLayerIdentity);
        else
            window_->mirrorTreePresentations({});
        return elements;
    }
    std::string_view identityKind() const override { return "KeyWindow"; }

private:
    View content_;
    std::shared_ptr<UIWindow> window_;
};

std::shared_ptr<UIWindowScene> makeScene() {
    auto window = std::make_shared<UIWindow>();
    window->isKeyWindow = true;
    window->setRootViewController(std::make_shared<UIViewController>("HostingController"));
    auto scene = std::make_shared<UIWindowScene>();
    scene->windows.push_back(window);
    return scene;
}

struct KeyWindowRoot {
    View content;
    std::shared_ptr<UIWindowScene> given;

    View body(ViewContext& context) const {
        // The host keeps the scene as long as this view is on screen; the application holds it weakly.
        auto scene = context.state<std::shared_ptr<UIWindowScene>>("scene", nullptr);
        if (!*scene)
            scene.set(given && !given->windows.empty() ? given : makeScene());
        UIApplication::shared().connect(*scene);
        return View(std::make_shared<KeyWindowNode>(content, (*scene)->windows.front()));
    }
};

} // namespace

View keyWindowRoot(View content) {
    return View(KeyWindowRoot{std::move(content), nullptr});
}

View keyWindowRoot(View content, std::shared_ptr<UIWindowScene> scene) {
    if (scene && !scene->windows.empty())
        scene->windows.front()->isKeyWindow = true;
    return View(KeyWindowRoot{std::move(content), std::move(scene)});
}

} // namespace platform
