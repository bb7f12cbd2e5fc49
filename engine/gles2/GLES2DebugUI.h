#pragma once

#include "platform/window/TextInputClaim.h"

#include <cstdint>

namespace ZEPH
{
// The developer windows, drawn with Dear ImGui's OpenGL ES 3 back end. The window's owner feeds
// it the display size and the pointer; headless the display keeps the size it was made with.
class GLES2DebugUI
{
public:
    GLES2DebugUI() = default;
    ~GLES2DebugUI() { shutdown(); }
    GLES2DebugUI(const GLES2DebugUI&) = delete;
    GLES2DebugUI& operator=(const GLES2DebugUI&) = delete;

    // Checks the library's version and layout, makes its context with the default style.
    bool createContext(std::int32_t width, std::int32_t height);
    // Once a GL context is current.
    bool startRenderer();
    // One frame of the windows; callers add their windows between begin and end. Text input is
    // claimed while a field of theirs is being typed into (from the frame after it became so).
    void beginFrame(float elapsedSeconds);
    void endFrame();
    void shutdown();

    bool isRunning() const { return m_bRendererStarted; }

    // Sizes below 1 pixel are taken as 1.
    void setDisplaySize(std::int32_t width, std::int32_t height);
    // The pointer in window pixels; buttons 0 left, 1 right, 2 middle (others are ignored); the
    // wheel in notches, positive away from the user.
    void addMousePosition(float x, float y);
    void addMouseButton(std::int32_t button, bool down);
    void addMouseWheel(float notches);
    void addText(const char* utf8);

    // Whether the pointer lies over a developer window: the windows write it every frame, and
    // the window procedure keeps pointer motion and presses away from the game while it is set.
    void setPointerOverWindows(bool over) { m_bPointerOverWindows = over; }
    bool isPointerOverWindows() const { return m_bPointerOverWindows; }

private:
    bool m_bContext = false;
    bool m_bRendererStarted = false;
    bool m_bInFrame = false;
    bool m_bPointerOverWindows = false;
    Platform::TextInputClaim m_textInput;
};
}
