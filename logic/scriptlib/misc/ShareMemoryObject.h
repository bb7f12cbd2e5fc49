#pragma once

#include "engine/script/NativeCharge.h"
#include "engine/script/ScriptStateShare.h"
#include "platform/sharedmemory/SharedMemory.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace QUADRON
{
// The scripts' shared-memory object: a full userdata with the metatable "SHARE_MEMORY", whose
// methods write and read one block in the layout below, which other processes share.
//
//   offset 0  u64 little-endian  n, the length of the data
//   offset 8  n bytes            the data
//
// A script's name N is the system's block BlockNamePrefix + N: scripts (downloaded games among
// them) reach only blocks made for scripts, never another program's shared memory, which the
// same user's processes could otherwise read and, through create, grow and write.
class ShareMemoryObject
{
public:
    static constexpr const char* MetatableName = "SHARE_MEMORY";
    static constexpr std::uint64_t HeaderSize = 8;
    static constexpr std::string_view BlockNamePrefix = "pelorin.";
    // Open at once across the process's scripts: each holds a descriptor, and a script's loop
    // would otherwise take every one the process may open. One state opens at most its share.
    static constexpr std::size_t MostOpen = 64;
    static constexpr std::size_t MostOpenOfAState = LUA_REGISTER::ScriptStateShare::of(MostOpen);

    // win_create_sharememory(name, maxLength) and win_open_sharememory(name).
    static int create(lua_State* L);
    static int open(lua_State* L);

private:
    static ShareMemoryObject* push(lua_State* L);
    static ShareMemoryObject* check(lua_State* L);
    static int write(lua_State* L);
    static int read(lua_State* L);
    static int collect(lua_State* L);
    enum class Count
    {
        Counted,
        ProcessFull,
        StateFull,
    };
    // Counts the opened block among the open ones, the process's and its state's; past either
    // bound it is closed.
    Count counted(lua_State* L);
    // The script's error for a block that was not counted; verb is "create" or "open".
    static int refuseUncounted(lua_State* L, Count count, const char* verb, const char* name);

    Platform::SharedMemory m_memory;
    std::string m_strName;
    std::uint32_t m_nMaxLength = 0; // 0 for an opened object, which therefore never writes
    bool m_bCounted = false;
    LUA_REGISTER::ScriptStateShare::Hold m_stateShare;
    // A created block, charged at its size: the system holds what a script writes into it until
    // the block goes.
    LUA_REGISTER::NativeCharge m_charge;
};
}
