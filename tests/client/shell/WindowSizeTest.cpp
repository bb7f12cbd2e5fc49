/*
 * Checks the window size picked for a screen, and that a simulator configuration read afterwards
 * replaces it through g_windowWidth and g_windowHeight.
 */
#include "client/shell/ShellConfigFiles.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/WindowSize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Pelorin
{
TEST(WindowSize, TheLastSizeThatFitsStrictlyInsideTheScreen)
{
    struct Case
    {
        std::int32_t screenWidth;
        std::int32_t screenHeight;
        std::int32_t width;
        std::int32_t height;
    };
    // Both sides must be smaller than the screen's: 1920x1080 gives 1280x720, and one pixel more
    // each way gives 1920x1080. At 3840x720 the height 720 is not below 720, so 800x600 is taken.
    // That size is also the fallback when nothing fits, as for 0x0.
    const Case cases[] = {
        {1366, 768, 1280, 720}, {1920, 1080, 1280, 720}, {1024, 600, 800, 600}, {2560, 1440, 1920, 1080},
        {800, 600, 800, 600},   {0, 0, 800, 600},        {1921, 1081, 1920, 1080}, {3840, 720, 800, 600},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        const WindowSize size = chooseWindowSize(c.screenWidth, c.screenHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(WindowSize, TheSimulatorConfigurationTakesPrecedence)
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "window_size_simulator";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "simulatorconfig.json";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(file) << R"({"screenWidth": 1111, "screenHeight": 555})";

    const WindowSize chosen = chooseWindowSize(1920, 1080);
    g_windowWidth = chosen.width;
    g_windowHeight = chosen.height;
    readSimulatorConfig(file.string().c_str());
    EXPECT_EQ(g_windowWidth, 1111);
    EXPECT_EQ(g_windowHeight, 555);
    std::filesystem::remove_all(folder);
    // Later tests in this process share these globals.
    g_windowWidth = 800;
    g_windowHeight = 600;
}
}
