#pragma once

#include "logic/scriptlib/misc/FileWatchPoll.h"
#include "platform/process/Process.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

struct lua_State;

namespace QUADRON
{
// The handles that the misc library gives a script state for started programs and watched
// folders. Scripts hold plain numbers; only numbers handed out to the same state name anything,
// so a script can never wait on, end or close something that is not its own, also not what the
// game before it in this process left open. The handles go with their state: its programs are
// let go (they run on) and its watches stop.
class ScriptHandles
{
public:
    // The handles of L's state, made on first use; the state's thread is the only one using them.
    static ScriptHandles& of(lua_State* L);

    // Watches one state holds at once: each is a thread and one of the few watch instances the
    // system gives a user for all the user's programs.
    static constexpr std::size_t MostWatches = 16;

    std::int64_t add(std::unique_ptr<Platform::Process> process);
    std::int64_t add(std::unique_ptr<FileWatchPoll> watch);

    // Null for a number that names no handle of that kind. The object stays owned here.
    Platform::Process* process(std::int64_t handle);
    FileWatchPoll* watch(std::int64_t handle);
    std::size_t watchCount() const { return m_watches.size(); }

    // Lets a program go (it runs on) or stops a watch; false for an unknown number.
    bool close(std::int64_t handle);

private:
    std::int64_t m_nNext = 1;
    std::map<std::int64_t, std::unique_ptr<Platform::Process>> m_processes;
    std::map<std::int64_t, std::unique_ptr<FileWatchPoll>> m_watches;
};
}
