#pragma once

#include "platform/window/NativeWindow.h"

#include <cstdint>
#include <string>

namespace Platform
{
// A rectangle of the desktop in screen pixels.
struct ScreenRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The program's main window over SDL2. The video start picks SDL's offscreen driver when there
// is no display (neither DISPLAY nor WAYLAND_DISPLAY, or one that does not open) and no driver
// was asked for through SDL_VIDEODRIVER: the window then exists for SDL's event queue and
// sizes, and the renderer draws surfaceless. Main thread only.
class GameWindow
{
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // SDL's video and events, without drag and drop and with text input off until something claims
    // it; again is harmless. False, with SDL's error on standard error, when no driver starts.
    static bool startVideo();
    static void stopVideo();
    // The offscreen driver runs: nobody sees the window or could close a dialog.
    static bool isOffscreen();
    // The size of display 0; false before startVideo or without a display.
    static bool getDisplaySize(std::int32_t& width, std::int32_t& height);

    // A window with a client area of width x height, centred on display 0, shown maximised when
    // asked; touches make no mouse events. False when SDL cannot make it.
    bool create(const std::string& title, std::int32_t width, std::int32_t height, bool maximised);
    void destroy();

    SDL_Window* handle() const { return m_pWindow; }
    std::uint32_t id() const { return m_nId; }
    // What the renderer makes its surface from.
    NativeWindow record() const { return NativeWindow::fromSdlWindow(m_pWindow); }
    // The usable area (the display without panels) of the display that holds the window.
    bool getUsableBounds(ScreenRect& bounds) const;
    // Restored, no longer resizable, moved to the rectangle (client area).
    void placeFixed(const ScreenRect& rect);
    bool getClientSize(std::int32_t& width, std::int32_t& height) const;

private:
    SDL_Window* m_pWindow = nullptr;
    std::uint32_t m_nId = 0;
};
}
