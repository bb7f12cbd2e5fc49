#include "platform/window/NativeWindow.h"

#include <gtest/gtest.h>

namespace Platform
{
TEST(NativeWindow, NoWindowGivesAnEmptyRecord)
{
    const NativeWindow none = NativeWindow::fromSdlWindow(nullptr);
    EXPECT_FALSE(none.exists());
    EXPECT_EQ(none.sdlWindow, nullptr);
    std::int32_t width = 5;
    std::int32_t height = 5;
    EXPECT_FALSE(none.getClientSize(width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
}
