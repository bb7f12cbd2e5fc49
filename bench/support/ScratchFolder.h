#pragma once

#include "tests/support/StaleTempFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Bench
{
// A folder of this object's own under the system's temporary folder, empty when made and removed
// with the object. The process id and a count in its name keep two runs of one bench program, and
// two fixtures of one process, apart: with a shared name the first to finish deleted the folder
// under the other. The first folder of a name clears that name's folders of runs killed mid-way.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name) : m_path(made(name)) {}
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
    static void requireTemporaryRoot()
    {
        std::error_code error;
        static_cast<void>(std::filesystem::temp_directory_path(error));
        if (error)
        {
            const char* named = std::getenv("TMPDIR");
            stop(named != nullptr ? named : "the temporary folder", error);
        }
    }
    [[noreturn]] static void stop(const std::string& folder, const std::error_code& error)
    {
        std::fprintf(stderr, "bench scratch folder: cannot use %s (%s); set TMPDIR to an existing, writable folder\n",
                     folder.c_str(), error.message().c_str());
        std::exit(EXIT_FAILURE);
    }
    static std::filesystem::path made(const std::string& name)
    {
        requireTemporaryRoot();
        try
        {
            return TestSupport::makeTempFolder("pelorin-" + name + "-");
        }
        catch (const std::filesystem::filesystem_error& error)
        {
            stop(error.path1().string(), error.code());
        }
    }

    std::filesystem::path m_path;
};
}
