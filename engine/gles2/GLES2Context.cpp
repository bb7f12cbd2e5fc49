/*
 * Brings up a GLES context for a window or an offscreen surface, presents its frames and tears it
 * down. For a window, create tries m_windowGL first and, when that works, returns before it makes
 * any EGL object. Otherwise it goes through display, config, context and surface, then makes them
 * current. The config step also settles the GLES major version, which the context attributes need,
 * so it has to come before the context. swapBuffers and destroy look at m_windowGL first as well.
 */
#include "engine/gles2/GLES2Context.h"

#include "engine/gles2/GLES2EGLCalls.h"
#include "engine/log/Log.h"

#include <EGL/eglext.h>

namespace ZEPH
{
namespace
{
constexpr EGLint kEGLOpenGLES3Bit = 0x40;

bool eglAtLeast15(EGLint major, EGLint minor) { return major == 1 && minor >= 5; }
}

std::vector<EGLint> GLES2Context::configAttributes(std::int32_t glesMajor, EGLint eglMajor, EGLint eglMinor, bool window)
{
    // The ES 2 bit is asked for in both cases. GLES 3 on EGL 1.5 gives 0x04 | 0x40 = 0x44, so a
    // config must then support both; on EGL 1.4 a GLES 3 request is matched by the ES 2 bit alone.
    EGLint renderable = EGL_OPENGL_ES2_BIT;
    if (glesMajor == 3 && eglAtLeast15(eglMajor, eglMinor))
        renderable |= kEGLOpenGLES3Bit;
    // Eight bits a channel: Mesa would otherwise pick RGB565 without alpha.
    return {EGL_BUFFER_SIZE,  0,
            EGL_RED_SIZE,     8,
            EGL_GREEN_SIZE,   8,
            EGL_BLUE_SIZE,    8,
            EGL_ALPHA_SIZE,   8,
            EGL_DEPTH_SIZE,   24,
            EGL_STENCIL_SIZE, 8,
            EGL_SURFACE_TYPE, window ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
            EGL_RENDERABLE_TYPE, renderable,
            EGL_SAMPLE_BUFFERS, 0,
            EGL_NONE};
}

std::vector<EGLint> GLES2Context::contextAttributes(std::int32_t glesMajor, EGLint eglMajor, EGLint eglMinor)
{
    std::vector<EGLint> attributes = {EGL_CONTEXT_CLIENT_VERSION, glesMajor};
    // GLES 3 on EGL 1.5 yields client version 3, minor version 0, EGL_NONE. On EGL 1.4 the minor
    // pair is left out, as that attribute entered core EGL with 1.5.
    if (eglAtLeast15(eglMajor, eglMinor))
        attributes.insert(attributes.end(), {EGL_CONTEXT_MINOR_VERSION, 0});
    attributes.push_back(EGL_NONE);
    return attributes;
}

// Tries GLES 3 when asked for it, then GLES 2. The config members are written only once a
// candidate has passed every query, so a failed candidate leaves no half-made choice behind.
bool GLES2Context::chooseConfig(std::int32_t glesVersion, bool window)
{
    const GLES2EGLCalls& egl = GLES2EGLCalls::get();
    const std::int32_t candidates[2] = {3, 2};
    for (std::int32_t candidate : candidates)
    {
        if (candidate == 3 && glesVersion != 3)
            continue;
        const std::vector<EGLint> attributes = configAttributes(candidate, m_nEGLMajor, m_nEGLMinor, window);
        EGLint available = 0;
        EGLint chosen = 0;
        EGLConfig config = nullptr;
        if (egl.getConfigs(m_display, nullptr, 0, &available) != EGL_TRUE)
            continue;
        // eglChooseConfig succeeds even when no config matches, so the count is checked as well.
        if (egl.chooseConfig(m_display, attributes.data(), &config, 1, &chosen) != EGL_TRUE || chosen < 1)
            continue;
        EGLint id = 0;
        if (egl.getConfigAttrib(m_display, config, EGL_CONFIG_ID, &id) != EGL_TRUE)
            continue;
        m_config = config;
        m_nConfigId = id;
        m_nGLESMajor = candidate;
        m_chosenConfigAttributes = attributes;
        return true;
    }
    return false;
}

bool GLES2Context::createWindowGL(const Platform::NativeWindow& window, std::int32_t glesVersion)
{
    for (std::int32_t candidate : {3, 2})
        if ((candidate == 2 || glesVersion == 3) && m_windowGL.create(window, candidate, 0))
        {
            m_nGLESMajor = candidate;
            return true;
        }
    return false;
}

bool GLES2Context::create(const Platform::NativeWindow& window, std::int32_t width, std::int32_t height,
                          std::int32_t glesVersion, std::int32_t glesMinorVersion)
{
    const GLES2EGLCalls& egl = GLES2EGLCalls::get();
    const bool onWindow = window.exists();
    m_nWidth = width;
    m_nHeight = height;
    // The window's client size takes the place of the requested one, which then counts only for
    // the pbuffer.
    if (onWindow)
        window.getClientSize(m_nWidth, m_nHeight);
    if (onWindow && createWindowGL(window, glesVersion))
    {
        ZEPH_LOG_DEBUG("OpenGLES Context created on the window through GLX (software GL), GL: %d.%d", m_nGLESMajor,
                       glesMinorVersion);
        return true;
    }

    // This is an extension entry point, so it is looked up at run time and may be absent.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return false;
    const EGLint noAttributes[] = {EGL_NONE};
    m_display = onWindow ? getPlatformDisplay(PlatformX11, window.x11Display, noAttributes)
                         : getPlatformDisplay(PlatformSurfaceless, EGL_DEFAULT_DISPLAY, noAttributes);
    if (m_display == EGL_NO_DISPLAY)
        return false;
    if (egl.initialize(m_display, &m_nEGLMajor, &m_nEGLMinor) != EGL_TRUE || egl.bindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return false;
    if (!chooseConfig(glesVersion, onWindow))
        return false;

    // A context left from an earlier create is destroyed before its handle is overwritten below.
    if (m_context != EGL_NO_CONTEXT)
    {
        egl.destroyContext(m_display, m_context);
        m_context = EGL_NO_CONTEXT;
    }
    m_chosenContextAttributes = contextAttributes(m_nGLESMajor, m_nEGLMajor, m_nEGLMinor);
    m_context = egl.createContext(m_display, m_config, EGL_NO_CONTEXT, m_chosenContextAttributes.data());
    if (m_context == EGL_NO_CONTEXT)
        return false;
    ZEPH_LOG_DEBUG("OpenGLES Context created, GL: %d.%d, EGL: %d.%d", m_nGLESMajor, glesMinorVersion, m_nEGLMajor,
                   m_nEGLMinor);

    if (onWindow)
        m_surface = egl.createWindowSurface(m_display, m_config, static_cast<EGLNativeWindowType>(window.x11Window),
                                            noAttributes);
    else
    {
        const EGLint pbuffer[] = {EGL_WIDTH, m_nWidth, EGL_HEIGHT, m_nHeight, EGL_NONE};
        m_surface = egl.createPbufferSurface(m_display, m_config, pbuffer);
    }
    if (m_surface == EGL_NO_SURFACE)
        return false;
    // The swap interval applies to the surface bound to the current context, so this has to come
    // before it is set.
    if (egl.makeCurrent(m_display, m_surface, m_surface, m_context) != EGL_TRUE)
        return false;
    // Frames are not held back for the vertical sync.
    egl.swapInterval(m_display, 0);
    return true;
}

bool GLES2Context::swapBuffers() const
{
    if (m_windowGL.exists())
        return m_windowGL.swapBuffers();
    if (m_display == EGL_NO_DISPLAY || m_surface == EGL_NO_SURFACE)
        return false;
    return GLES2EGLCalls::get().swapBuffers(m_display, m_surface) == EGL_TRUE;
}

void GLES2Context::destroy(bool finalSwap)
{
    if (m_windowGL.exists())
    {
        if (finalSwap)
            m_windowGL.swapBuffers();
        m_windowGL.destroy();
    }
    // Without a display there are no EGL objects to release, which is also how a second destroy
    // ends here.
    if (m_display == EGL_NO_DISPLAY)
        return;
    const GLES2EGLCalls& egl = GLES2EGLCalls::get();
    if (finalSwap)
        swapBuffers();
    // Nothing may stay current: EGL puts off destroying a context or surface for as long as it is
    // current.
    egl.makeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        egl.destroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE)
        egl.destroySurface(m_display, m_surface);
    egl.terminate(m_display);
    // With the handles cleared, isCurrent no longer counts the EGL side and the destructor's own
    // destroy finds no display.
    m_display = EGL_NO_DISPLAY;
    m_context = EGL_NO_CONTEXT;
    m_surface = EGL_NO_SURFACE;
    m_config = nullptr;
}
}
