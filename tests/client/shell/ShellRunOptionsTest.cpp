/*
 * Feeds command lines to readShellRunOptions and checks the options it fills in or the refusal it
 * words. Each table row becomes a full argument list through withProgram, and options start from a
 * marker value so that both outcomes can be told apart. A refusal must change nothing and must
 * name the option at fault.
 */
#include "client/shell/ShellRunOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Pelorin
{
namespace
{
struct RunOptionsCase
{
    // The arguments come without the program name. In a refused row the expected values after
    // accepted are not compared.
    std::vector<std::string> arguments;
    bool accepted;
    std::uint32_t frames;
    std::string screenshot;
    std::uint32_t frameRate = ShellRunOptions::DefaultFrameRate;
};

// Puts a program name at index 0, as in a real argument list. The parameter is a copy, so the
// table row stays unchanged for the label.
std::vector<std::string> withProgram(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "pelorin");
    return arguments;
}
}

TEST(ShellRunOptionsTest, FrameCountsAndScreenshotsAreReadOrRefusedWithAReason)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string inFolder = folder + "/shot.png";
    const std::string missing = folder + "/no-such-folder-of-the-shell-test/shot.png";
    // Frames run from 1 to 1000000000 and the rate from 1 to 1000, both in plain digits. A
    // screenshot or a rate without --frames is refused, as is a screenshot path whose folder is
    // absent or which is itself a folder.
    const RunOptionsCase cases[] = {
        {{}, true, 0, ""},
        {{"--frames", "5"}, true, 5, ""},
        {{"--frames", "1000000000"}, true, 1000000000, ""},
        {{"--frames", "5", "--screenshot", "shot.png"}, true, 5, "shot.png"},
        {{"--screenshot", inFolder, "--frames", "2", "--lang", "en_US"}, true, 2, inFolder},
        {{"--frames", "0"}, false, 0, ""},
        {{"--frames", "-3"}, false, 0, ""},
        {{"--frames", "+3"}, false, 0, ""},
        {{"--frames", "3x"}, false, 0, ""},
        {{"--frames", "1000000001"}, false, 0, ""},
        {{"--frames", "99999999999999999999"}, false, 0, ""},
        // RunParam's rule: the next argument is the value, whatever it looks like.
        {{"--frames", "--screenshot", "shot.png"}, false, 0, ""},
        {{"--frames"}, false, 0, ""},
        {{"--screenshot", "shot.png"}, false, 0, ""},
        {{"--frames", "5", "--screenshot"}, false, 0, ""},
        {{"--frames", "5", "--screenshot", missing}, false, 0, ""},
        {{"--frames", "5", "--screenshot", folder}, false, 0, ""},
        {{"--frames", "5", "--frame-rate", "30"}, true, 5, "", 30},
        {{"--frame-rate", "1000", "--frames", "5"}, true, 5, "", 1000},
        {{"--frames", "5", "--frame-rate", "0"}, false, 0, ""},
        {{"--frames", "5", "--frame-rate", "1001"}, false, 0, ""},
        {{"--frames", "5", "--frame-rate", "6.5"}, false, 0, ""},
        {{"--frames", "5", "--frame-rate"}, false, 0, ""},
        {{"--frame-rate", "30"}, false, 0, ""},
    };
    for (const RunOptionsCase& c : cases)
    {
        const std::vector<std::string> arguments = withProgram(c.arguments);
        ShellRunOptions options;
        // No row expects 77. The row without arguments must turn it into 0, while a refused row
        // must leave it alone.
        options.frames = 77;
        std::string refusal;
        const bool accepted = readShellRunOptions(arguments, options, refusal);
        const std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(accepted, c.accepted) << label;
        if (c.accepted)
        {
            EXPECT_EQ(options.frames, c.frames) << label;
            EXPECT_EQ(options.screenshotPath, c.screenshot) << label;
            EXPECT_EQ(options.frameRate, c.frameRate) << label;
        }
        else
        {
            EXPECT_EQ(options.frames, 77u) << label << ": a refusal leaves the options as they were";
            // "--frame" matches both --frames and --frame-rate.
            EXPECT_TRUE(refusal.find("--frame") != std::string::npos ||
                        refusal.find("--screenshot") != std::string::npos)
                << label << ": " << refusal;
        }
    }
}
}
