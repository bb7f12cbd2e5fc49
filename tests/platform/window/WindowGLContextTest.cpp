#include "platform/window/WindowGLContext.h"

#include <gtest/gtest.h>

namespace Platform
{
// The made path (an X server with software GL) is shown by the renderer's window test.
TEST(WindowGLContext, RefusesAWindowWithoutX11)
{
    WindowGLContext context;
    EXPECT_FALSE(context.create(NativeWindow{}, 3, 0));
    EXPECT_FALSE(context.exists());
    EXPECT_FALSE(context.swapBuffers());
    context.destroy();
    EXPECT_FALSE(context.exists());
}
}
