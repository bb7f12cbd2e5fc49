#pragma once

#include "platform/window/NativeWindow.h"

#include <cstdint>

namespace Platform
{
// An OpenGL ES context drawing straight into an X11 window through GLX, taken only where the GL
// is software (Mesa's llvmpipe or softpipe): there Mesa's GLX path hands each frame to the X
// server in a shared-memory image (MIT-SHM), where its EGL X11 platform writes every frame's
// pixels down the X socket. Hardware GL keeps EGL, whose X11 path shares buffers already.
// Main thread.
class WindowGLContext
{
public:
    WindowGLContext() = default;
    ~WindowGLContext() { destroy(); }
    WindowGLContext(const WindowGLContext&) = delete;
    WindowGLContext& operator=(const WindowGLContext&) = delete;

    // A context of OpenGL ES glesMajor.glesMinor on the window, current on return, with eight
    // bits a colour channel, 24 of depth and 8 of stencil, double-buffered on the window's own
    // visual, frames not held back for the vertical sync. False, leaving nothing made, when the
    // window is not on X11, when the X server lacks GLX or MIT-SHM, when GLX cannot make an
    // OpenGL ES context there or renders indirectly, or when the GL is hardware.
    bool create(const NativeWindow& window, std::int32_t glesMajor, std::int32_t glesMinor);
    void destroy();
    bool exists() const { return m_pContext != nullptr; }
    bool swapBuffers() const;

private:
    void* m_pDisplay = nullptr;
    // GLXContext and GLXWindow.
    void* m_pContext = nullptr;
    std::uintptr_t m_nDrawable = 0;
};
}
