#pragma once

#include <cstdint>

struct SDL_Window;

namespace Platform
{
// The window a renderer draws into: an SDL window with the X11 display and window under it, or
// a surfaceless one (SDL's offscreen driver, or no window at all), for which the renderer draws
// off-screen.
struct NativeWindow
{
    SDL_Window* sdlWindow = nullptr;
    // The X11 `Display*` and `Window` of the SDL window.
    void* x11Display = nullptr;
    std::uintptr_t x11Window = 0;

    bool exists() const { return x11Display != nullptr && x11Window != 0; }
    // No X11 window to make a surface on.
    bool isSurfaceless() const { return !exists(); }

    // The handles of an SDL window: the X11 ones when it lies on X11, else only the SDL window.
    static NativeWindow fromSdlWindow(SDL_Window* window);
    // The drawing area in pixels; false (and 0 x 0) without an SDL window.
    bool getClientSize(std::int32_t& width, std::int32_t& height) const;
};
}
