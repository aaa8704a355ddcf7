#include "AppWindow.h"

#include "EventTranslation.h"
#include "SDLClipboard.h"
#include "WindowScale.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

// TALLYFERN_SCALE: pixels per point, for a display whose density the window system misreports.
std::optional<double> scaleFromEnvironment() {
    const char* text = std::getenv("TALLYFERN_SCALE");
    auto scale = parseScale(text);
    if (!scale && text && *text)
        std::fprintf(stderr, "TALLYFERN_SCALE=%s is not a scale above 0 and at most 8; it is ignored.\n",
                     text);
    return scale;
}

int units(CGFloat points, double unitsPerPoint) {
    return std::max(1, static_cast<int>(std::lround(points * unitsPerPoint)));
}

// SDL's blending takes colours that are not premultiplied, so the frame is laid on the window's white
// here; what it leaves transparent shows white, as an empty screen does.
void compositeOverWhite(const Bitmap& bitmap, std::vector<std::uint32_t>& opaque) {
    opaque.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(bitmap.pixels.data() + std::size_t(y) * bitmap.stride);
        std::uint32_t* out = opaque.data() + std::size_t(y) * bitmap.width;
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint32_t pixel = row[x];
            std::uint32_t uncovered = 255 - (pixel >> 24);
            // Premultiplied channels never exceed alpha, so adding the white left uncovered stays in range.
            out[x] = 0xff000000u | ((pixel & 0x00ffffffu) + (uncovered << 16 | uncovered << 8 | uncovered));
        }
    }
}

} // namespace

AppWindow::AppWindow(AppWindowOptions options) : options_(std::move(options)), size_(options_.size) {
    if (!options_.scale)
        options_.scale = scaleFromEnvironment();
    // Until the window tells how its coordinates relate to its pixels, assume they are pixels.
    density_ = EventLoop::displayDensityScale();
    auto assumed = windowScale(1, options_.scale, density_);
    scale_ = assumed.pixelsPerPoint;
    unitsPerPoint_ = assumed.unitsPerPoint;
    // The window's pixels stay in memory (shared with the X server), not in a GL driver's
    // threads, which a software renderer has no use for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               units(size_.width, unitsPerPoint_), units(size_.height, unitsPerPoint_),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_)
        throw std::runtime_error(std::string("The window could not be opened: ") + SDL_GetError());
    // Software rendering: a frame is one texture upload, and it works on any display.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("The window could not be drawn into: ") + SDL_GetError());
    }
    measure();
    previousClipboard_ = Clipboard::general().install(std::make_shared<SDLClipboard>());
}

AppWindow::~AppWindow() {
    Clipboard::general().install(previousClipboard_);
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void AppWindow::measure() {
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(renderer_, &pixelWidth, &pixelHeight) != 0 || windowWidth <= 0)
        return;
    auto measured = windowScale(static_cast<double>(pixelWidth) / windowWidth, options_.scale, density_);
    scale_ = measured.pixelsPerPoint;
    if (std::abs(measured.unitsPerPoint - unitsPerPoint_) > 1e-9) {
        unitsPerPoint_ = measured.unitsPerPoint;
        SDL_SetWindowSize(window_, units(size_.width, unitsPerPoint_), units(size_.height, unitsPerPoint_));
    }
}

void AppWindow::raise() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void AppWindow::onEvent(EventHandler handler) {
    eventHandler_ = std::move(handler);
}

void AppWindow::onDraw(DrawHandler handler) {
    drawHandler_ = std::move(handler);
    setNeedsDisplay();
}

void AppWindow::setNeedsDisplay() {
    if (!needsDisplay_.exchange(true))
        MainQueue::main().poke();
}

void AppWindow::run() {
    while (open_ && !stopping_)
        turn(true);
    stopping_ = false;
}

void AppWindow::stop() {
    stopping_ = true;
    MainQueue::main().poke();
}

void AppWindow::runPending() {
    turn(false);
}

void AppWindow::turn(bool wait) {
    if (needsDisplay_.exchange(false))
        draw();
    loop_.turn(wait, [this](const SDL_Event& event) { handle(event); });
    if (needsDisplay_.exchange(false))
        draw();
}

void AppWindow::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        open_ = false;
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.windowID == windowID())
            handleWindowEvent(event.window);
        return;
    }
    if (auto translated = translate(event, unitsPerPoint_))
        deliver(*translated);
}

void AppWindow::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        open_ = false;
        SDL_HideWindow(window_);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        cancelPress();
        if (active_) {
            active_ = false;
            NotificationCenter::defaultCenter().post(NotificationNames::applicationWillResignActive);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The first focus is the launch, not a return to the foreground.
        if (!active_) {
            active_ = true;
            NotificationCenter::defaultCenter().post(NotificationNames::applicationWillEnterForeground);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        NotificationCenter::defaultCenter().post(NotificationNames::applicationDidEnterBackground);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        size_ = {std::max(1, event.data1) / unitsPerPoint_, std::max(1, event.data2) / unitsPerPoint_};
        needsDisplay_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        present();
        break;
    default:
        break;
    }
}

void AppWindow::deliver(const Event& event) {
    if (auto* pointer = std::get_if<PointerEvent>(&event)) {
        bool pressing = pointer->phase == PointerEvent::Phase::began;
        if (pressing ? press_.has_value() : !press_ || press_->button != pointer->button)
            return;
        if (pointer->phase == PointerEvent::Phase::ended)
            press_.reset();
        else
            press_ = *pointer;
    }
    if (eventHandler_)
        eventHandler_(event);
}

void AppWindow::cancelPress() {
    if (!press_)
        return;
    PointerEvent cancelled = *press_;
    cancelled.phase = PointerEvent::Phase::cancelled;
    cancelled.time = Clock::shared()->now().timeIntervalSince1970;
    press_.reset();
    if (eventHandler_)
        eventHandler_(cancelled);
}

void AppWindow::draw() {
    if (drawHandler_) {
        Bitmap bitmap = drawHandler_(size_, scale_);
        if (texture_) {
            int width = 0, height = 0;
            SDL_QueryTexture(texture_, nullptr, nullptr, &width, &height);
            if (width != bitmap.width || height != bitmap.height) {
                SDL_DestroyTexture(texture_);
                texture_ = nullptr;
            }
        }
        if (!texture_ && bitmap.width > 0 && bitmap.height > 0)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         bitmap.width, bitmap.height);
        if (texture_ && bitmap.pixels.size() >= static_cast<std::size_t>(bitmap.stride) * bitmap.height) {
            compositeOverWhite(bitmap, opaque_);
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            SDL_UpdateTexture(texture_, nullptr, opaque_.data(), bitmap.width * 4);
        }
    }
    present();
    ++frames_;
}

void AppWindow::present() {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    if (texture_)
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

} // namespace platform
