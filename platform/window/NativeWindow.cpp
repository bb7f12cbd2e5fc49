/*
 * Reads an SDL window's X11 handles into a plain record, which then answers for its own drawing
 * size.
 */
#include "platform/window/NativeWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace Platform
{
NativeWindow NativeWindow::fromSdlWindow(SDL_Window* window)
{
    NativeWindow record;
    if (window == nullptr)
        return record;
    record.sdlWindow = window;
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout the caller was built with, so it is set before
    // the query.
    SDL_VERSION(&info.version);
    // Off X11 the record keeps its SDL window, so getClientSize still works.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return record;
    record.x11Display = info.info.x11.display;
    record.x11Window = static_cast<std::uintptr_t>(info.info.x11.window);
    return record;
}

bool NativeWindow::getClientSize(std::int32_t& width, std::int32_t& height) const
{
    width = height = 0;
    if (sdlWindow == nullptr)
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(sdlWindow, &w, &h);
    width = w;
    height = h;
    return true;
}
}
