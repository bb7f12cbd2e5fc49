#include "platform/window/GameWindow.h"

#include "platform/window/TextInputClaim.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace Platform
{
namespace
{
bool hasDisplayToOpen()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The game takes no dropped files or text: the window offers the desktop no drop, or every file
// or text dragged onto it would stay allocated in an event that nobody frees.
void refuseDrops()
{
    for (const Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
        SDL_EventState(type, SDL_DISABLE);
}

bool startSdlVideo()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    refuseDrops();
    // SDL starts with text input on: with an input method in a composing mode, the game's keys
    // would start compositions until a field had been typed into once.
    TextInputClaim::apply();
    return true;
}
}

GameWindow::~GameWindow() { destroy(); }

bool GameWindow::startVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((asked == nullptr || *asked == '\0') && !hasDisplayToOpen())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A touch screen gives touches only: the window's mouse input is the real mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The shell decides itself what Ctrl+C does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (startSdlVideo())
        return true;
    std::fprintf(stderr, "SDL video start failed: %s\n", SDL_GetError());
    // A display that is named but cannot be opened is no display either.
    if (asked != nullptr && *asked != '\0')
        return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (startSdlVideo())
        return true;
    std::fprintf(stderr, "SDL offscreen video start failed: %s\n", SDL_GetError());
    return false;
}

void GameWindow::stopVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool GameWindow::isOffscreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "offscreen") == 0;
}

bool GameWindow::getDisplaySize(std::int32_t& width, std::int32_t& height)
{
    width = height = 0;
    SDL_Rect bounds;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayBounds(0, &bounds) != 0)
        return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

bool GameWindow::create(const std::string& title, std::int32_t width, std::int32_t height, bool maximised)
{
    destroy();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (maximised)
        flags |= SDL_WINDOW_MAXIMIZED;
    m_pWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                 width, height, flags);
    if (m_pWindow == nullptr)
        return false;
    m_nId = SDL_GetWindowID(m_pWindow);
    return true;
}

void GameWindow::destroy()
{
    if (m_pWindow == nullptr)
        return;
    SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    m_nId = 0;
}

bool GameWindow::getUsableBounds(ScreenRect& bounds) const
{
    bounds = {};
    const int display = m_pWindow != nullptr ? SDL_GetWindowDisplayIndex(m_pWindow) : 0;
    SDL_Rect rect;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &rect) != 0)
        return false;
    bounds = {rect.x, rect.y, rect.w, rect.h};
    return true;
}

void GameWindow::placeFixed(const ScreenRect& rect)
{
    if (m_pWindow == nullptr)
        return;
    SDL_RestoreWindow(m_pWindow);
    SDL_SetWindowResizable(m_pWindow, SDL_FALSE);
    SDL_SetWindowSize(m_pWindow, rect.width, rect.height);
    SDL_SetWindowPosition(m_pWindow, rect.x, rect.y);
}

bool GameWindow::getClientSize(std::int32_t& width, std::int32_t& height) const
{
    width = height = 0;
    if (m_pWindow == nullptr)
        return false;
    SDL_GetWindowSize(m_pWindow, &width, &height);
    return true;
}
}
