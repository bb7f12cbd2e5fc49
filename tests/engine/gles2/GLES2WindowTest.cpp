#include "GLES2DriverResidency.h"

#include "engine/gles2/GLES2Renderer.h"

#include "engine/render/RendererConfig.h"
#include "engine/render/Viewport.h"
#include "engine/stream/Buffer.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ZEPH
{
namespace
{
// An Xvfb server of the test's own on a free display number; none when Xvfb is not installed.
class XvfbServer
{
public:
    XvfbServer()
    {
        for (int display = 57; display < 90 && m_pid == 0; ++display)
        {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
                continue;
            const std::string name = ":" + std::to_string(display);
            char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>(name.c_str()),
                            const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("320x240x24"),
                            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv, environ) != 0)
                return;
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!std::filesystem::exists(socket))
            {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                continue;
            }
            m_pid = pid;
            m_name = name;
        }
    }
    ~XvfbServer()
    {
        if (m_pid == 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    bool running() const { return m_pid != 0; }
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};
}

TEST(GLES2WindowTest, DrawsIntoAnX11WindowAndPresents)
{
    keepMesaDriverLoaded();
    XvfbServer server;
    if (!server.running())
        GTEST_FAIL() << "Xvfb (package xvfb) is not installed: no X server for the window test";
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Pelorin test", 0, 0, 96, 80, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    RendererConfig config;
    config.window = Platform::NativeWindow::fromSdlWindow(window);
    ASSERT_TRUE(config.window.exists());
    {
        auto* renderer = Singleton<GLES2Renderer>::create();
        ASSERT_TRUE(renderer->initialize(config));
        EXPECT_EQ(renderer->getContext().getWidth(), 96);
        EXPECT_EQ(renderer->getContext().getHeight(), 80);
        EXPECT_EQ(renderer->getDefaultViewport()->getHeight(), 80u);
        EXPECT_EQ(GLES2Context::configAttributes(3, 1, 5, true)[15], EGL_WINDOW_BIT);

        renderer->clear({Color(0.25f, 0.5f, 0.75f, 1.0f), true}, true, true, true);
        Buffer pixel;
        ASSERT_TRUE(renderer->readPixels(40, 40, 1, 1, pixel));
        EXPECT_EQ(std::vector<std::uint8_t>(pixel.getData(), pixel.getData() + 4),
                  (std::vector<std::uint8_t>{64, 128, 191, 255}));
        EXPECT_TRUE(renderer->getContext().swapBuffers());
        EXPECT_TRUE(renderer->doPresent());
        // Xvfb's GL is Mesa's software one: the frame goes through the GLX context, and what the
        // X server shows in the window is the frame, in its colours and the right way up.
        EXPECT_TRUE(renderer->getContext().presentsInSharedMemory());
        EXPECT_TRUE(renderer->getContext().isCurrent());
        renderer->clear({Color(0.0f, 0.0f, 1.0f, 1.0f), true}, true, true, true);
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
