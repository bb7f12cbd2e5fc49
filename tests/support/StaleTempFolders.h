#pragma once

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace TestSupport
{
// Removes, once a process for each prefix, the folders under root named prefix + "<pid>-<count>"
// whose process no longer lives: what runs killed mid-way left of a helper that names its folders
// so. A folder of a live process (or of a reused pid), of another user, or that is no plain
// folder stays; so does every other name.
inline void removeStaleTempFolders(const std::filesystem::path& root, const std::string& prefix)
{
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        const std::lock_guard guard(lock);
        if (!swept.insert((root / prefix).string()).second)
            return;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const std::string leaf = it->path().filename().string();
        if (leaf.size() <= prefix.size() || leaf.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = leaf.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const auto digitsOnly = [](const std::string& text) {
            return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dash == std::string::npos || !digitsOnly(rest.substr(0, dash)) || !digitsOnly(rest.substr(dash + 1)))
            continue;
        const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info{};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

// A new, empty folder under the temporary folder named prefix + "<pid>-<count>", the first of a
// prefix in a process clearing that prefix's folders of processes gone: a killed run's folders
// are told from those of a run still going beside it, which random names could not. Throws
// std::filesystem::filesystem_error where the folder cannot be made.
inline std::filesystem::path makeTempFolder(const std::string& prefix)
{
    static std::atomic<unsigned> made{0};
    const std::filesystem::path root = std::filesystem::temp_directory_path();
    removeStaleTempFolders(root, prefix);
    const std::filesystem::path folder = root / (prefix + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
}
