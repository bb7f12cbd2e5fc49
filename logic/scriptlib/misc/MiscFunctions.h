#pragma once

#include <lua.hpp>

// The native functions of the script module "misc", one per Lua name. Results follow the
// library's convention: nothing for "not possible", a script error for misuse.
namespace QUADRON::MiscFunctions
{
// Text files, tab tables and base64 (MiscTextFunctions.cpp).
int read_text(lua_State* L);
int write_utf8(lua_State* L);
int write_utf16(lua_State* L);
int csv_decode(lua_State* L);
int csv_encode(lua_State* L);
int read_csv_file(lua_State* L);
int base64_encode(lua_State* L);
int base64_decode(lua_State* L);

// Clocks, compression, sleeping, system information and pings (MiscRuntimeFunctions.cpp).
int now_microseconds(lua_State* L);
int now_nanoseconds(lua_State* L);
int zlib_compress(lua_State* L);
int zlib_uncompress(lua_State* L);
int sleep(lua_State* L);
int crush(lua_State* L);
int sys_info(lua_State* L);
int begin_ping(lua_State* L);
int end_ping(lua_State* L);

// Programs, shared memory, file watching, memory counters, code pages (MiscSystemFunctions.cpp).
int win_exec(lua_State* L);
int win_closehandle(lua_State* L);
int win_waitobject(lua_State* L);
int win_exitapp(lua_State* L);
int win_create_sharememory(lua_State* L);
int win_open_sharememory(lua_State* L);
int win_filewatch_start(lua_State* L);
int win_filewatch_next(lua_State* L);
int win_filewatch_stop(lua_State* L);
int win_memory_info(lua_State* L);
int win_u8s_to_mbs(lua_State* L);
int win_mbs_to_u8s(lua_State* L);
}
