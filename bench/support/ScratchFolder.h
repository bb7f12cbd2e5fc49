#pragma once

#include "tests/support/StaleTempFolders.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Bench
{
// A folder of this object's own under the system's temporary folder, empty when made and removed
// with the object. The process id and a count in its name keep two runs of one bench program, and
// two fixtures of one process, apart: with a shared name the first to finish deleted the folder
// under the other. The first folder of a name clears that name's folders of runs killed mid-way.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name) : m_path(temporaryRoot() / uniqueName(name))
    {
        TestSupport::removeStaleTempFolders(m_path.parent_path(), "pelorin-" + name + "-");
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        if (!error)
            std::filesystem::create_directories(m_path, error);
        if (error)
            stop(m_path.string(), error);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string string() const { return m_path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return m_path / child; }

private:
    // A TMPDIR naming a missing folder makes the library throw from deep inside a fixture, which
    // aborts the run with no word of the cause; the bench stops with it instead.
    static std::filesystem::path temporaryRoot()
    {
        std::error_code error;
        std::filesystem::path root = std::filesystem::temp_directory_path(error);
        if (error)
        {
            const char* named = std::getenv("TMPDIR");
            stop(named != nullptr ? named : "the temporary folder", error);
        }
        return root;
    }
    [[noreturn]] static void stop(const std::string& folder, const std::error_code& error)
    {
        std::fprintf(stderr, "bench scratch folder: cannot use %s (%s); set TMPDIR to an existing, writable folder\n",
                     folder.c_str(), error.message().c_str());
        std::exit(EXIT_FAILURE);
    }
    static std::string uniqueName(const std::string& name)
    {
        static std::atomic<unsigned> s_made{0};
        return "pelorin-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_made++);
    }

    std::filesystem::path m_path;
};
}
