#pragma once

#include "platform/window/GameWindow.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace TestSupport
{
// SDL's X11 video on an X server of the test's own (Xvfb), the process's DISPLAY naming it; at the
// end the video stops, the variables go and the server stops.
class X11Video
{
public:
    X11Video() = default;
    X11Video(const X11Video&) = delete;
    X11Video& operator=(const X11Video&) = delete;
    ~X11Video()
    {
        if (!m_bStarted)
            return;
        Platform::GameWindow::stopVideo();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
    }

    ::testing::AssertionResult start()
    {
        if (!hasXvfb())
            return ::testing::AssertionFailure() << "Xvfb is not installed";
        if (!m_server.start())
            return ::testing::AssertionFailure() << "Xvfb did not start";
        setenv("DISPLAY", m_server.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        m_bStarted = true;
        if (!Platform::GameWindow::startVideo())
            return ::testing::AssertionFailure() << "SDL's X11 video did not start";
        return ::testing::AssertionSuccess();
    }

private:
    XvfbServer m_server;
    bool m_bStarted = false;
};
}
