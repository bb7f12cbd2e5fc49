#pragma once

#include <filesystem>
#include <string>

namespace Bench
{
// The engine's own media of the tree at mediaRoot linked into folder where the engine's program
// manager looks for its definitions from a run folder inside folder.
inline void linkEngineMedia(const std::string& mediaRoot, const std::filesystem::path& folder)
{
    const std::filesystem::path engineMedia = folder / "engine-core/res/Media";
    std::filesystem::create_directories(engineMedia);
    std::filesystem::create_directory_symlink(mediaRoot + "/Media/ZephCore", engineMedia / "ZephCore");
}
}
