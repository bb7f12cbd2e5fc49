#include "logic/scriptlib/misc/MiscLuaLib.h"

#include "logic/scriptlib/misc/DataEncoding.h"
#include "logic/scriptlib/misc/MiscFunctions.h"
#include "logic/scriptlib/misc/PingTable.h"

#include <cstring>

namespace QUADRON
{
namespace
{
struct Entry
{
    const char* name;
    lua_CFunction function;
    bool startsOrEndsProcesses;
};

// In the library's order. The editor's zip functions join the table with the editor.
const Entry kEntries[] = {
    {"read_text", MiscFunctions::read_text, false},
    {"csv_decode", MiscFunctions::csv_decode, false},
    {"csv_encode", MiscFunctions::csv_encode, false},
    {"write_utf16", MiscFunctions::write_utf16, false},
    {"write_utf8", MiscFunctions::write_utf8, false},
    {"base64_encode", MiscFunctions::base64_encode, false},
    {"base64_decode", MiscFunctions::base64_decode, false},
    {"now_microseconds", MiscFunctions::now_microseconds, false},
    {"now_nanoseconds", MiscFunctions::now_nanoseconds, false},
    {"data_encode", DataEncoding::encode, false},
    {"data_decode", DataEncoding::decode, false},
    {"zlib_compress", MiscFunctions::zlib_compress, false},
    {"zlib_uncompress", MiscFunctions::zlib_uncompress, false},
    {"sleep", MiscFunctions::sleep, false},
    {"crush", MiscFunctions::crush, false},
    {"sys_info", MiscFunctions::sys_info, false},
    {"read_csv_file", MiscFunctions::read_csv_file, false},
    {"begin_ping", MiscFunctions::begin_ping, false},
    {"end_ping", MiscFunctions::end_ping, false},
    {"win_exec", MiscFunctions::win_exec, true},
    {"win_closehandle", MiscFunctions::win_closehandle, true},
    {"win_waitobject", MiscFunctions::win_waitobject, true},
    {"win_exitapp", MiscFunctions::win_exitapp, true},
    {"win_create_sharememory", MiscFunctions::win_create_sharememory, false},
    {"win_open_sharememory", MiscFunctions::win_open_sharememory, false},
    {"win_filewatch_start", MiscFunctions::win_filewatch_start, false},
    {"win_filewatch_next", MiscFunctions::win_filewatch_next, false},
    {"win_filewatch_stop", MiscFunctions::win_filewatch_stop, false},
    {"win_memory_info", MiscFunctions::win_memory_info, false},
    {"win_u8s_to_mbs", MiscFunctions::win_u8s_to_mbs, false},
    {"win_mbs_to_u8s", MiscFunctions::win_mbs_to_u8s, false},
};
}

void MiscLuaLib::pushTable(lua_State* L, ProcessFunctions processFunctions)
{
    lua_createtable(L, 0, static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])));
    for (const Entry& entry : kEntries)
    {
        if (entry.startsOrEndsProcesses && processFunctions == ProcessFunctions::LeftOut)
            continue;
        lua_pushcfunction(L, entry.function);
        lua_setfield(L, -2, entry.name);
    }
}

int MiscLuaLib::openIncluded(lua_State* L)
{
    pushTable(L, ProcessFunctions::Included);
    return 1;
}

int MiscLuaLib::openLeftOut(lua_State* L)
{
    pushTable(L, ProcessFunctions::LeftOut);
    return 1;
}

void MiscLuaLib::registerModule(lua_State* L, ProcessFunctions processFunctions)
{
    luaL_requiref(L, ModuleName, processFunctions == ProcessFunctions::Included ? openIncluded : openLeftOut, 0);
    lua_pop(L, 1);
}

void MiscLuaLib::removeProcessFunctions(lua_State* L, int tableIndex)
{
    tableIndex = lua_absindex(L, tableIndex);
    for (const Entry& entry : kEntries)
    {
        if (!entry.startsOrEndsProcesses)
            continue;
        lua_pushnil(L);
        lua_setfield(L, tableIndex, entry.name);
    }
}

void MiscLuaLib::clear_pings()
{
    PingTable::instance().clear();
}
}
