#pragma once

#include "platform/window/NativeWindow.h"
#include "platform/window/WindowGLContext.h"

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

namespace ZEPH
{
// The EGL display, config, context and surface of the renderer. With a window: the X11 platform
// display and a window surface on it, or, where the GL is software, a GLX context on the window
// instead (Platform::WindowGLContext: its frames reach the X server through shared memory) and
// no EGL objects; without: Mesa's surfaceless platform and a pbuffer of the requested size.
// Main thread.
class GLES2Context
{
public:
    static constexpr EGLenum PlatformX11 = 0x31D5;
    static constexpr EGLenum PlatformSurfaceless = 0x31DD;

    GLES2Context() = default;
    ~GLES2Context() { destroy(false); }
    GLES2Context(const GLES2Context&) = delete;
    GLES2Context& operator=(const GLES2Context&) = delete;

    // GLES 3 then 2 for glesVersion 3, else 2 only. False at the first failing step; what was
    // made stays until destroy.
    bool create(const Platform::NativeWindow& window, std::int32_t width, std::int32_t height,
                std::int32_t glesVersion, std::int32_t glesMinorVersion);
    // Swaps once more (when asked), then releases context, surface and display.
    void destroy(bool finalSwap);
    bool swapBuffers() const;

    // The attribute lists of the chosen config and of the context (each ending with EGL_NONE).
    static std::vector<EGLint> configAttributes(std::int32_t glesMajor, EGLint eglMajor, EGLint eglMinor, bool window);
    static std::vector<EGLint> contextAttributes(std::int32_t glesMajor, EGLint eglMajor, EGLint eglMinor);

    bool isCurrent() const
    {
        return (m_context != EGL_NO_CONTEXT && m_surface != EGL_NO_SURFACE) || m_windowGL.exists();
    }
    // The window's frames go to the X server in a shared-memory image (the GLX context).
    bool presentsInSharedMemory() const { return m_windowGL.exists(); }
    EGLDisplay getDisplay() const { return m_display; }
    EGLConfig getConfig() const { return m_config; }
    EGLContext getContext() const { return m_context; }
    EGLSurface getSurface() const { return m_surface; }
    EGLint getConfigId() const { return m_nConfigId; }
    std::int32_t getGLESMajorVersion() const { return m_nGLESMajor; }
    EGLint getEGLMajor() const { return m_nEGLMajor; }
    EGLint getEGLMinor() const { return m_nEGLMinor; }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    const std::vector<EGLint>& getChosenConfigAttributes() const { return m_chosenConfigAttributes; }
    const std::vector<EGLint>& getChosenContextAttributes() const { return m_chosenContextAttributes; }

private:
    bool chooseConfig(std::int32_t glesVersion, bool window);
    bool createWindowGL(const Platform::NativeWindow& window, std::int32_t glesVersion);

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLint m_nConfigId = 0;
    EGLint m_nEGLMajor = 0;
    EGLint m_nEGLMinor = 0;
    std::int32_t m_nGLESMajor = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::vector<EGLint> m_chosenConfigAttributes;
    std::vector<EGLint> m_chosenContextAttributes;
    Platform::WindowGLContext m_windowGL;
};
}
