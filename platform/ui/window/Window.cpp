#include "Window.h"

#include "platform/foundation/MainQueue.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

int pixels(CGFloat points, double scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

} // namespace

Window::Window(View view, RenderOptions options) : view_(std::move(view)), options_(std::move(options)) {
    int width = pixels(options_.size.width, options_.scale),
        height = pixels(options_.size.height, options_.scale);
    // The window's pixels stay in memory (shared with the X server), not in a GL driver's
    // threads, which a software renderer has no use for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options_.label.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window_)
        throw std::runtime_error(std::string("The window could not be opened: ") + SDL_GetError());
    // Software rendering: a frame is one texture upload, and it works on any display.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("The window could not be drawn into: ") + SDL_GetError());
    }
}

Window::~Window() {
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Window::setContent(View view, RenderOptions options) {
    view_ = std::move(view);
    if (options.size != options_.size)
        SDL_SetWindowSize(window_, pixels(options.size.width, options.scale),
                          pixels(options.size.height, options.scale));
    options_ = std::move(options);
    dirty_->store(true);
}

void Window::redrawIfNeeded() {
    if (dirty_->exchange(false))
        draw();
}

void Window::draw() {
    HeadlessHost host;
    Rendering rendering;
    {
        ObservationScope scope;
        rendering = host.render(view_, options_);
        auto dirty = dirty_;
        subscriptions_ = scope.observeAll([dirty] {
            dirty->store(true);
            MainQueue::main().poke();
        });
    }
    const Bitmap& bitmap = rendering.bitmap;
    if (texture_) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture_, nullptr, nullptr, &width, &height);
        if (width != bitmap.width || height != bitmap.height) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
    }
    if (!texture_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     bitmap.width, bitmap.height);
    // Premultiplied pixels laid on black are their own colour channels, so the frame is copied as it
    // is: SDL's blending would take them for straight colours and darken every partly covered pixel.
    // Transparent corners show black: the window has no alpha of its own.
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_UpdateTexture(texture_, nullptr, bitmap.pixels.data(), bitmap.stride);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_)
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    tree_ = std::move(rendering.tree);
    ++frames_;
}

bool Window::click(CGPoint point) {
    return tree_ && HeadlessHost::tap(*tree_, point);
}

} // namespace platform
