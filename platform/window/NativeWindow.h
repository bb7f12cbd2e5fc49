#pragma once

#include <cstdint>

struct SDL_Window;

namespace Platform
{
// The window a renderer draws into: an SDL window with the X11 display and window under it, or
// none at all (the renderer then draws off-screen).
struct NativeWindow
{
    SDL_Window* sdlWindow = nullptr;
    // The X11 `Display*` and `Window` of the SDL window.
    void* x11Display = nullptr;
    std::uintptr_t x11Window = 0;

    bool exists() const { return x11Display != nullptr && x11Window != 0; }

    // The X11 handles of an SDL window; none when the window is null or not on X11.
    static NativeWindow fromSdlWindow(SDL_Window* window);
    // The drawing area in pixels; false (and 0 x 0) without a window.
    bool getClientSize(std::int32_t& width, std::int32_t& height) const;
};
}
