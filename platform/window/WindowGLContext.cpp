/*
 * Makes a direct OpenGL ES context on an existing X11 window through GLX when the screen's
 * renderer is software, and refuses otherwise. create goes from plain queries to the extension and
 * renderer checks, picks the framebuffer config of the window's own visual, then makes context and
 * drawable with X errors caught. The handles it stores are what swapBuffers and destroy work on,
 * and a create that fails while making them ends in destroy.
 */
#include "platform/window/WindowGLContext.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstring>

namespace Platform
{
namespace
{
// Finds the name as a whole word of the space-separated list; a null list holds nothing. A plain
// substring search would take GLX_EXT_swap_control_tear for GLX_EXT_swap_control: there
// found[length] is '_', so the search goes on.
bool hasExtension(const char* list, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* found = list != nullptr ? std::strstr(list, name) : nullptr; found != nullptr;
         found = std::strstr(found + length, name))
    {
        const bool starts = found == list || found[-1] == ' ';
        if (starts && (found[length] == ' ' || found[length] == '\0'))
            return true;
    }
    return false;
}

// An address can come back non-null for a function the display does not support, so create checks
// the extension's name before it relies on an entry.
template <typename Entry>
Entry glxEntry(const char* name)
{
    return reinterpret_cast<Entry>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The renderer of the screen's direct contexts is software.
bool softwareRenderer(Display* display, int screen)
{
    const auto queryRenderer = glxEntry<PFNGLXQUERYRENDERERINTEGERMESAPROC>("glXQueryRendererIntegerMESA");
    unsigned int accelerated = 1;
    // Without an answer the screen counts as hardware: accelerated starts at 1, and software needs
    // a successful query that sets it to 0.
    return queryRenderer != nullptr &&
           queryRenderer(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated) == True && accelerated == 0;
}

// The double-buffered RGBA8, depth 24, stencil 8 config on the window's visual, without caveat.
GLXFBConfig configOnVisual(Display* display, int screen, VisualID visual)
{
    const int attributes[] = {GLX_X_RENDERABLE, True,     GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE,     8,        GLX_GREEN_SIZE,    8,              GLX_BLUE_SIZE,   8,
                              GLX_DEPTH_SIZE,   24,       GLX_STENCIL_SIZE,  8,              GLX_DOUBLEBUFFER, True,
                              GLX_CONFIG_CAVEAT, GLX_NONE, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    GLXFBConfig chosen = nullptr;
    // A GLX window needs a config whose visual is the X window's, so the first match is taken; no
    // match leaves null, which create refuses.
    for (int index = 0; index < count && chosen == nullptr; ++index)
    {
        int id = 0;
        if (glXGetFBConfigAttrib(display, configs[index], GLX_VISUAL_ID, &id) == Success &&
            static_cast<VisualID>(id) == visual)
            chosen = configs[index];
    }
    // Frees the array alone; the chosen handle stays usable.
    if (configs != nullptr)
        XFree(configs);
    return chosen;
}

// A request GLX refuses raises an X error, whose default handler ends the process: the context
// is made under a handler that only notes it.
bool g_bXErrorSeen = false;
int noteXError(Display*, XErrorEvent*)
{
    g_bXErrorSeen = true;
    return 0;
}
}

bool WindowGLContext::create(const NativeWindow& window, std::int32_t glesMajor, std::int32_t glesMinor)
{
    destroy();
    if (!window.exists())
        return false;
    Display* display = static_cast<Display*>(window.x11Display);
    const Window xWindow = static_cast<Window>(window.x11Window);
    XWindowAttributes windowAttributes;
    if (XGetWindowAttributes(display, xWindow, &windowAttributes) == 0)
        return false;
    const int screen = XScreenNumberOfScreen(windowAttributes.screen);
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase) || !XShmQueryExtension(display))
        return false;
    const char* extensions = glXQueryExtensionsString(display, screen);
    if (!hasExtension(extensions, "GLX_ARB_create_context") ||
        !hasExtension(extensions, "GLX_EXT_create_context_es2_profile") ||
        !hasExtension(extensions, "GLX_MESA_query_renderer") || !softwareRenderer(display, screen))
        return false;
    const GLXFBConfig config = configOnVisual(display, screen, XVisualIDFromVisual(windowAttributes.visual));
    const auto createContext = glxEntry<PFNGLXCREATECONTEXTATTRIBSARBPROC>("glXCreateContextAttribsARB");
    if (config == nullptr || createContext == nullptr)
        return false;

    const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, glesMajor, GLX_CONTEXT_MINOR_VERSION_ARB, glesMinor,
                                     GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_ES2_PROFILE_BIT_EXT, None};
    // Errors of earlier requests arrive now, under the old handler, and are not blamed on the
    // context.
    XSync(display, False);
    g_bXErrorSeen = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&noteXError);
    GLXContext context = createContext(display, config, nullptr, True, contextAttributes);
    GLXWindow drawable = context != nullptr ? glXCreateWindow(display, config, xWindow, nullptr) : 0;
    // X reports errors late: without this wait a refusal could arrive after the old handler is
    // back, and the flag would be read too early.
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool made = !g_bXErrorSeen && context != nullptr && drawable != 0 && glXIsDirect(display, context) &&
                      glXMakeContextCurrent(display, drawable, drawable, context);
    // Stored even after a failure, so that destroy releases whichever of the two was made.
    m_pDisplay = display;
    m_pContext = context;
    m_nDrawable = drawable;
    if (!made)
    {
        destroy();
        return false;
    }
    if (hasExtension(extensions, "GLX_EXT_swap_control"))
        if (const auto swapInterval = glxEntry<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT"))
            swapInterval(display, drawable, 0);
    return true;
}

void WindowGLContext::destroy()
{
    Display* display = static_cast<Display*>(m_pDisplay);
    if (display == nullptr)
        return;
    // A context still current is only marked for deletion, so it is unbound first. The display and
    // the X window came from the caller and stay open.
    if (m_pContext != nullptr && glXGetCurrentContext() == static_cast<GLXContext>(m_pContext))
        glXMakeContextCurrent(display, None, None, nullptr);
    if (m_nDrawable != 0)
        glXDestroyWindow(display, static_cast<GLXWindow>(m_nDrawable));
    if (m_pContext != nullptr)
        glXDestroyContext(display, static_cast<GLXContext>(m_pContext));
    m_pDisplay = nullptr;
    m_pContext = nullptr;
    m_nDrawable = 0;
}

bool WindowGLContext::swapBuffers() const
{
    if (m_pContext == nullptr)
        return false;
    glXSwapBuffers(static_cast<Display*>(m_pDisplay), static_cast<GLXWindow>(m_nDrawable));
    return true;
}
}
