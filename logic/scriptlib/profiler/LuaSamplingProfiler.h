#pragma once

#include "logic/scriptlib/profiler/ProfileWriter.h"
#include "logic/scriptlib/profiler/SampledStackTable.h"
#include "platform/thread/PeriodicTimer.h"

#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// Samples where one Lua state spends its time, one profile at a time in the process. A timer
// thread only asks for the state's shared hook (engine/script/ScriptHook.h), which the time watch
// uses too; served on the script thread, the profiler names the frames of the Lua stack and
// counts the stack. The profile file goes to the profiler's writable folder
// and nowhere else: its name from the script is taken relative to that folder.
class LuaSamplingProfiler
{
public:
    static constexpr int Started = 0;
    static constexpr int NotStarted = -1;

    static LuaSamplingProfiler& instance();

    // The folder that receives the profile files and "lprofiler.log"; by default the log
    // directory.
    void setWritableFolder(const std::string& folder);

    int start(lua_State* L, const char* fileName, std::uint32_t intervalMilliseconds, std::uint32_t durationSeconds);
    int stop();
    bool isStarted() const { return m_bStarted; }

private:
    LuaSamplingProfiler();

    static bool serveHook(lua_State* L);
    void holdProfiledThread(lua_State* L);
    void releaseProfiledThread();
    static int stopWithState(lua_State* L);
    void sample(lua_State* L);
    static int stackDepth(lua_State* L);
    std::int32_t idOf(std::string_view name);
    void registerFixedNames();
    std::string writableFolder() const;
    bool confinedPath(const char* fileName, std::string& path) const;
    void stopSampling();
    void writeProfile();

    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    bool m_bStarted = false;
    // The hook serves its clients on every state's thread: the state profiled is read there.
    std::atomic<lua_State*> m_profiledState{nullptr};
    std::atomic<bool> m_bSampleAsked{false};
    // The profiled thread is kept from the collector by a registry reference, and its state's
    // main thread is known so that the profile ends when that state closes.
    lua_State* m_profiledMainThread = nullptr;
    int m_nProfiledThreadRef = LUA_NOREF;
    std::string m_strFolder;
    // As the script named it.
    std::string m_strOutputName;
    ProfileWriter m_writer;
    Platform::PeriodicTimer m_timer;
    std::uint32_t m_nSampleBudget = 0;
    std::int32_t m_nSamplesTaken = 0;
    // Allocated while a profile runs.
    std::unique_ptr<SampledStackTable> m_stacks;
    // Names live as long as the process: every file lists all names met so far.
    std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> m_nameIds;
    std::vector<std::string> m_namesById;
};
}
