#pragma once

#include <cstdint>

namespace ZEPH
{
// The developer windows, drawn with Dear ImGui's OpenGL ES 3 back end. Its platform side (input
// and window size) comes with the client's window; until then, and headless, the display has a
// fixed size.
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
    // One frame of the windows; callers add their windows between begin and end.
    void beginFrame(float elapsedSeconds);
    void endFrame();
    void shutdown();

    bool isRunning() const { return m_bRendererStarted; }

private:
    bool m_bContext = false;
    bool m_bRendererStarted = false;
    bool m_bInFrame = false;
};
}
