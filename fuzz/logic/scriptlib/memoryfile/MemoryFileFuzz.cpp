// A script driving the memoryfile library: the first half of the input is a file's contents, the
// second a program, one byte an operation (reads in every format, seeks from each end, writes,
// line iteration, reopening in every mode). A position always lies inside the file, and what the
// file holds at the end reads back whole.
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"

#include "fuzz/support/FuzzLuaState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kSetUp = R"(
package.preload.memoryfile = ...
mf = require 'memoryfile'
local formats = {'n', 'l', 'L', 'a', 0, 1, 7, 100}
local modes = {'r', 'w', 'a', 'r+', 'w+', 'a+', 'rb'}
function drive(bytes)
  local half = #bytes // 2
  local f = mf.open('data', 'w')
  f:write(bytes:sub(1, half))
  f:close()
  f = mf.open('data', 'r')
  for i = half + 1, #bytes do
    local op = bytes:byte(i)
    local kind, arg = op % 8, op // 8
    if kind == 0 then pcall(f.read, f, formats[arg % #formats + 1])
    elseif kind == 1 then pcall(f.read, f, 'l', 'n', arg)
    elseif kind == 2 then pcall(f.seek, f, 'set', arg - 8)
    elseif kind == 3 then pcall(f.seek, f, 'cur', arg - 16)
    elseif kind == 4 then pcall(f.seek, f, 'end', -arg)
    elseif kind == 5 then pcall(f.write, f, bytes:sub(i, i + arg), arg)
    elseif kind == 6 then
      local ok, iterate = pcall(f.lines, f, formats[arg % #formats + 1])
      for _ = 1, 4 do if not ok or not pcall(iterate) then break end end
    else
      f:close()
      f = mf.open('data', modes[arg % #modes + 1]) or mf.open('data', 'r')
    end
    local at = f.seek and select(2, pcall(f.seek, f))
    if math.type(at) == 'integer' and (at < 0 or at > f:size()) then return 'outside the file' end
  end
  f:close()
  local whole = mf.open('data', 'r')
  local size, text = whole:size(), whole:read('a')
  whole:close()
  if #text ~= size then return 'outside the file: read ' .. #text .. ' of ' .. size end
  return 'ok'
end
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLuaState lua;
    static const bool ready = [] {
        if (luaL_loadstring(lua.L, kSetUp) != LUA_OK)
            return false;
        lua_pushcfunction(lua.L, &luaopen_memoryfile);
        return lua_pcall(lua.L, 1, 0, 0) == LUA_OK;
    }();
    if (!ready)
        __builtin_trap();
    const bool ran = lua.call("drive", data, size);
    const char* result = lua_tostring(lua.L, -1);
    if (!ran || result == nullptr || std::strstr(result, "outside") != nullptr)
    {
        std::fprintf(stderr, "memoryfile: %s\n", result != nullptr ? result : "?");
        __builtin_trap();
    }
    lua.reset();
    return 0;
}
