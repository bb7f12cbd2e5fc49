#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace TestSupport
{
// The temporary folders this process has made and not yet removed. A death test's child of the
// "threadsafe" style runs the test's set-up again, which makes folders of its own, and ends with
// _Exit, which skips the destructors that would remove them: it ends through exitChild, which
// removes them first. A child of the "fast" style is a fork sharing its parent's folders, which
// the parent removes.
inline std::set<std::filesystem::path>& liveTempFolders()
{
    static std::set<std::filesystem::path> folders;
    return folders;
}

inline void registerTempFolder(const std::filesystem::path& folder) { liveTempFolders().insert(folder); }

inline void removeTempFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    liveTempFolders().erase(folder);
}

[[noreturn]] inline void exitChild(int code)
{
    std::error_code error;
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        for (const std::filesystem::path& folder : liveTempFolders())
            std::filesystem::remove_all(folder, error);
    std::_Exit(code);
}
}
