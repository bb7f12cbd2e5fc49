#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace TestSupport
{
// Where this run writes the file meant for `path`: "run-<process id>/" beside it, made if
// missing. Two runs of one test at once then never write, or read back, each other's.
inline std::string runOwnPath(const std::string& path)
{
    const std::filesystem::path meant(path);
    const std::filesystem::path folder = meant.parent_path() / ("run-" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return (folder / meant.filename()).string();
}

// Moves the run's file to where it was meant to go, for a look (the last run to finish leaves
// its own there, whole), and the run's folder goes once nothing else is kept in it.
inline void keepForALook(const std::string& own, const std::string& path)
{
    std::error_code error;
    std::filesystem::rename(own, path, error);
    std::filesystem::remove(std::filesystem::path(own).parent_path(), error);
}
}
