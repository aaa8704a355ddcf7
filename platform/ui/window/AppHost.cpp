#include "AppHost.h"

#include "platform/ui/Interaction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// What the host renders with: the caller's presentation at the window's size and scale, in the
// desktop's appearance, over the system background unless another backdrop is given.
RenderOptions hostOptions(RenderOptions render, const AppWindow& window,
                          const std::shared_ptr<Appearance>& appearance) {
    render.size = window.size();
    render.scale = window.scale();
    render.colorScheme = appearance->colorScheme;
    if (!render.backdrop)
        render.backdrop = Color(UIColor::systemBackground());
    auto outer = std::move(render.environment);
    render.environment = [outer, appearance](EnvironmentValues& environment) {
        environment.reduceMotion = appearance->reduceMotion;
        if (outer)
            outer(environment);
    };
    return render;
}

// The focused view's caret, or its frame while it shows a selection; none unless it takes text.
std::optional<CGRect> caretRect(const LayoutTree& tree, const std::string& focused) {
    if (focused.empty())
        return std::nullopt;
    for (const auto& node : tree.nodes) {
        if (node.identity != focused || !node.interaction || !node.interaction->keyboard)
            continue;
        if (!node.interaction->keyboard->text)
            return std::nullopt;
        for (const LayoutNode* inside : tree.descendants(node))
            if (inside->kind == "Caret")
                return inside->frame;
        return node.frame;
    }
    return std::nullopt;
}

SDL_Rect windowRect(const CGRect& rect, double unitsPerPoint) {
    auto units = [unitsPerPoint](CGFloat points) {
        return static_cast<int>(std::lround(points * unitsPerPoint));
    };
    return {units(rect.origin.x), units(rect.origin.y), std::max(1, units(rect.size.width)),
            std::max(1, units(rect.size.height))};
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

AppHost::AppHost(View root, AppHostOptions options)
    : window_(AppWindowOptions{std::move(options.title), options.size, options.scale}),
      desktop_(std::move(options.busAddress)), appearance_(std::make_shared<Appearance>(desktop_.current())),
      host_(std::move(root), hostOptions(std::move(options.render), window_, appearance_)) {
    // SDL starts with text input on; it stays off until a text field takes the focus.
    SDL_StopTextInput();
    // A change made while the host lays out for a frame is in that frame already.
    host_.setOnNeedsDisplay([this] {
        if (!drawing_)
            window_.setNeedsDisplay();
    });
    window_.onEvent([this](const Event& event) { host_.send(event); });
    window_.onDraw([this](CGSize size, double scale) { return drawFrame(size, scale); });
    desktop_.onChange([this](const Appearance& appearance) { follow(appearance); });
}

AppHost::~AppHost() {
    desktop_.onChange({});
    host_.setOnNeedsDisplay({});
    window_.onEvent({});
    window_.onDraw({});
    SDL_StopTextInput();
}

void AppHost::run() {
    window_.run();
}

void AppHost::stop() {
    window_.stop();
}

void AppHost::runPending() {
    window_.runPending();
}

Bitmap AppHost::drawFrame(CGSize size, double scale) {
    struct Drawing {
        bool& flag;
        explicit Drawing(bool& flag) : flag(flag) { flag = true; }
        ~Drawing() { flag = false; }
    };
    Bitmap frame;
    {
        Drawing drawing(drawing_);
        if (host_.options().size != size)
            host_.setSize(size);
        if (host_.options().scale != scale)
            host_.setScale(scale);
        frame = host_.draw();
    }
    followTextInput();
    // A view that kept changing its own state through every pass of the update gets another frame.
    if (host_.needsUpdate())
        window_.setNeedsDisplay();
    return frame;
}

void AppHost::follow(const Appearance& appearance) {
    bool schemeChanged = appearance.colorScheme != appearance_->colorScheme;
    *appearance_ = appearance;
    if (schemeChanged)
        host_.setColorScheme(appearance.colorScheme);
    else
        host_.setNeedsUpdate();
}

void AppHost::followTextInput() {
    textInputRect_ = caretRect(host_.tree(), host_.focusedIdentity());
    if (!textInputRect_) {
        if (SDL_IsTextInputActive())
            SDL_StopTextInput();
        shownInputRect_.reset();
        return;
    }
    if (!SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        shownInputRect_.reset();
    }
    SDL_Rect rect = windowRect(*textInputRect_, window_.unitsPerPoint());
    if (!shownInputRect_ || !sameRect(*shownInputRect_, rect)) {
        SDL_SetTextInputRect(&rect);
        shownInputRect_ = rect;
    }
}

} // namespace platform
