#pragma once

#include "logic/scriptlib/misc/FileWatchPoll.h"
#include "platform/process/Process.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace QUADRON
{
// The handles that the misc library gives scripts for started programs and watched folders.
// Scripts hold plain numbers; only numbers handed out here name anything, so a script can never
// wait on, end or close something that is not its own.
class ScriptHandles
{
public:
    static ScriptHandles& instance();

    std::int64_t add(std::unique_ptr<Platform::Process> process);
    std::int64_t add(std::unique_ptr<FileWatchPoll> watch);

    // Null for a number that names no handle of that kind. The object stays owned here; the
    // script state's thread is the only one that closes handles.
    Platform::Process* process(std::int64_t handle);
    FileWatchPoll* watch(std::int64_t handle);

    // Lets a program go (it runs on) or stops a watch; false for an unknown number.
    bool close(std::int64_t handle);

private:
    std::mutex m_lock;
    std::int64_t m_nNext = 1;
    std::map<std::int64_t, std::unique_ptr<Platform::Process>> m_processes;
    std::map<std::int64_t, std::unique_ptr<FileWatchPoll>> m_watches;
};
}
