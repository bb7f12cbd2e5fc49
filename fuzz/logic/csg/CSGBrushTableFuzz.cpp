// A script handing any value to the brush table reader, as the part operation's script methods
// do: tables with missing, odd or raising fields, entries of every type, non-finite numbers,
// lengths that are no multiple of three. A table that is read is written back and read again,
// which must give the same faces. Whatever the script gives must end in false, a Lua error or
// a brush, never a crash.
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "logic/csg/bindings/CSGBrushTables.h"
#include "platform/log/LogLevelTable.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int BrushTableInstructionBudget = 20000;

int fuzzImportBrush(lua_State* L)
{
    QUADRON::CSGBrush brush;
    const bool read = QUADRON::importBrushFromTable(brush, LUA_REGISTER::TableVisitor(L, 1));
    if (read)
    {
        LUA_REGISTER::TableVisitor written = LUA_REGISTER::TableVisitor::newTable(L);
        QUADRON::exportBrushToTable(brush, written);
        QUADRON::CSGBrush again;
        if (!QUADRON::importBrushFromTable(again, written) || again.faces.size() != brush.faces.size())
            std::abort();
    }
    lua_pushboolean(L, read ? 1 : 0);
    return 1;
}

void stopBrushTableScript(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    lua_register(L, "importBrush", &fuzzImportBrush);
    lua_sethook(L, &stopBrushTableScript, LUA_MASKCOUNT, BrushTableInstructionBudget);
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    if (LUA_REGISTER::LuaEngine::loadChunk(L, text, "=fuzz") == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_sethook(L, nullptr, 0, 0);
    lua_settop(L, 0);
    return 0;
}
