/*
 * Runs the renderer against a real X11 window on a private Xvfb server and checks the result at
 * both ends. Pixels are first read back through GL, then the presented frame is fetched from the X
 * server itself. The server must run and the environment must name it before SDL starts, and the
 * renderer goes before the window it draws into.
 */
#include "GLES2DriverResidency.h"

#include "engine/gles2/GLES2Renderer.h"

#include "engine/render/RendererConfig.h"
#include "engine/render/Viewport.h"
#include "engine/stream/Buffer.h"
#include "tests/support/XvfbServer.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ZEPH
{
TEST(GLES2WindowTest, DrawsIntoAnX11WindowAndPresents)
{
    keepMesaDriverLoaded();
    if (!TestSupport::hasXvfb())
        GTEST_FAIL() << "Xvfb (package xvfb) is not installed: no X server for the window test";
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.start());
    // SDL reads both variables when its video part starts, so they are set before SDL_Init; the
    // final 1 replaces values already in the environment.
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Pelorin test", 0, 0, 96, 80, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    RendererConfig config;
    // No width or height is given here; the 96 x 80 expected below is the size of the window.
    config.window = Platform::NativeWindow::fromSdlWindow(window);
    ASSERT_TRUE(config.window.exists());
    {
        auto* renderer = Singleton<GLES2Renderer>::create();
        ASSERT_TRUE(renderer->initialize(config));
        EXPECT_EQ(renderer->getContext().getWidth(), 96);
        EXPECT_EQ(renderer->getContext().getHeight(), 80);
        EXPECT_EQ(renderer->getDefaultViewport()->getHeight(), 80u);
        // EGL attribute lists alternate names and values, so the odd index 15 holds a value, that
        // of the eighth pair.
        EXPECT_EQ(GLES2Context::configAttributes(3, 1, 5, true)[15], EGL_WINDOW_BIT);

        renderer->clear({Color(0.25f, 0.5f, 0.75f, 1.0f), true}, true, true, true);
        Buffer pixel;
        ASSERT_TRUE(renderer->readPixels(40, 40, 1, 1, pixel));
        // Each channel is scaled by 255 and rounded: 0.25 gives 63.75, so 64, and 0.75 gives
        // 191.25, so 191.
        EXPECT_EQ(std::vector<std::uint8_t>(pixel.getData(), pixel.getData() + 4),
                  (std::vector<std::uint8_t>{64, 128, 191, 255}));
        EXPECT_TRUE(renderer->getContext().swapBuffers());
        EXPECT_TRUE(renderer->doPresent());
        // Xvfb's GL is Mesa's software one: the frame goes through the GLX context, and what the
        // X server shows in the window is the frame, in its colours and the right way up.
        EXPECT_TRUE(renderer->getContext().presentsInSharedMemory());
        EXPECT_TRUE(renderer->getContext().isCurrent());
        renderer->clear({Color(0.0f, 0.0f, 1.0f, 1.0f), true}, true, true, true);
        // The scissor confines the red clear to GL rows 0 to 19, leaving rows 20 to 79 blue. Two
        // different bands reveal a frame shown upside down.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 96, 20);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(renderer->doPresent());
        Display* display = static_cast<Display*>(config.window.x11Display);
        XImage* shown = XGetImage(display, static_cast<Window>(config.window.x11Window), 0, 0, 96, 80, AllPlanes,
                                  ZPixmap);
        ASSERT_NE(shown, nullptr);
        // GL's first row is the window's last.
        EXPECT_EQ(XGetPixel(shown, 40, 70) & 0xffffffu, 0xff0000u);
        EXPECT_EQ(XGetPixel(shown, 40, 10) & 0xffffffu, 0x0000ffu);
        XDestroyImage(shown);
        renderer->destroy();
        renderer->releaseInstance();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}
}
