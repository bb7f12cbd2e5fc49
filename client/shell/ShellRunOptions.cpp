#include "client/shell/ShellRunOptions.h"

#include "client/shell/RunParam.h"

#include <filesystem>
#include <system_error>

namespace Pelorin
{
ShellRunOptions g_runOptions;

namespace
{
// A run longer than this is no unattended run but a typing slip.
constexpr std::uint64_t kMaxRunFrames = 1000000000;

bool parseFrameCount(const std::string& text, std::uint32_t& frames)
{
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value == 0 || value > kMaxRunFrames)
        return false;
    frames = static_cast<std::uint32_t>(value);
    return true;
}

bool isWritableFilePlace(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    if (std::filesystem::is_directory(file, error))
        return false;
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}
}

bool readShellRunOptions(const std::vector<std::string>& arguments, ShellRunOptions& options, std::string& refusal)
{
    RunParam parameters;
    parameters.parse(arguments);
    const std::string framesText = parameters.get("--frames");
    const std::string screenshot = parameters.get("--screenshot");
    const bool framesGiven = parameters.has("--frames");
    const bool screenshotGiven = parameters.has("--screenshot");

    ShellRunOptions read;
    if (framesGiven && !parseFrameCount(framesText, read.frames))
    {
        refusal = "--frames needs a positive whole number of frames (at most 1000000000), not \"" + framesText + "\"";
        return false;
    }
    if (screenshotGiven)
    {
        if (screenshot.empty())
        {
            refusal = "--screenshot needs the name of the PNG file to write";
            return false;
        }
        if (!framesGiven)
        {
            refusal = "--screenshot needs --frames: the screenshot is the last frame of a counted run";
            return false;
        }
        if (!isWritableFilePlace(screenshot))
        {
            refusal = "--screenshot file \"" + screenshot + "\" is a folder or lies in a folder that does not exist";
            return false;
        }
        read.screenshotPath = screenshot;
    }
    options = read;
    return true;
}
}
