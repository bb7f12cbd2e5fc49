// Bytes a script hands to misc.data_decode (saved game data, messages from peers), in the
// state a downloaded game's scripts get. Whatever decodes must encode and decode again to as
// many values.
#include "logic/scriptlib/misc/MiscLuaLib.h"

#include "fuzz/support/FuzzLuaState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kSetUp = R"(
misc = require 'misc'
function decode(bytes)
  local values = table.pack(pcall(misc.data_decode, bytes))
  if not values[1] then return 'refused' end
  local encoded = misc.data_encode(table.unpack(values, 2, values.n))
  local again = table.pack(misc.data_decode(encoded))
  if again.n ~= values.n - 1 then return 'changed' end
  return 'same'
end
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLuaState lua;
    static const bool ready = [] {
        QUADRON::MiscLuaLib::registerModule(lua.L, QUADRON::MiscLuaLib::ProcessFunctions::LeftOut);
        return lua.run(kSetUp);
    }();
    if (!ready)
        __builtin_trap();
    const bool ran = lua.call("decode", data, size);
    const char* result = lua_tostring(lua.L, -1);
    if (!ran || !result || std::strcmp(result, "changed") == 0)
    {
        std::fprintf(stderr, "data_decode round trip: %s\n", result ? result : "?");
        __builtin_trap();
    }
    lua.reset();
    return 0;
}
