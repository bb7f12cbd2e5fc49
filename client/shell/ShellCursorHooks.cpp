#include "client/shell/ShellCursorHooks.h"

#include <SDL2/SDL.h>

#include <memory>

namespace Pelorin
{
GameClient::MouseCursorHooks makeCursorHooks(SDL_Window* window)
{
    GameClient::MouseCursorHooks hooks;
    hooks.clientOrigin = [window](std::int32_t& x, std::int32_t& y) { SDL_GetWindowPosition(window, &x, &y); };
    hooks.setCursorPos = [](std::int32_t x, std::int32_t y) { SDL_WarpMouseGlobal(x, y); };
    auto showCount = std::make_shared<std::int32_t>(0);
    hooks.showCursor = [showCount](bool show) {
        *showCount += show ? 1 : -1;
        SDL_ShowCursor(*showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return *showCount;
    };
    hooks.clipCursor = [window](std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        const SDL_Rect rect{left - x, top - y, width, height};
        SDL_SetWindowMouseRect(window, &rect);
    };
    hooks.clearClip = [window] { SDL_SetWindowMouseRect(window, nullptr); };
    hooks.isGameWindowActive = [window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; };
    return hooks;
}
}
