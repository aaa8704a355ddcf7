#pragma once

#include <SDL.h>
#include <array>
#include <cstdint>

namespace tftest {

// What the window with this id shows at a pixel, as red, green and blue; -1s when it cannot be read.
inline std::array<int, 3> shownPixel(std::uint32_t windowID, int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(windowID));
    std::uint32_t pixel = 0;
    SDL_Rect rect{x, y, 1, 1};
    if (!renderer || SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
        return {-1, -1, -1};
    return {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
}

} // namespace tftest
