// A downloaded script registering instance writers of any shape (objects tables of any kind,
// registry slots replaced under them) and handing any value back where an instance is expected:
// ids of every kind under the key, keys of every kind, writers that raise, return nothing or
// register again while being called, accessor callers given anything. Each input runs in a
// fresh state, so a registration always outlives its state and the next input meets a record
// whose state has closed. Whatever the script does must give a Lua error or nothing, never a
// crash or a read of another registry slot.
#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "platform/log/LogLevelTable.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
struct FuzzInstance : QUADRON::Instance
{
    std::int32_t m_nValue = 7;
};

// Never deleted: instances must be removed first, and the process ends with the campaign.
FuzzInstance* const s_instance = new FuzzInstance();

int fuzzRegister(lua_State* L)
{
    LUA_REGISTER::registerInstanceWriter(L, 1, nullptr);
    return 0;
}

int fuzzProbe(lua_State* L)
{
    lua_pushboolean(L, LUA_REGISTER::checkInstance(L, 1) != nullptr);
    lua_pushboolean(L, LUA_REGISTER::findInstance(L, 1) != nullptr);
    return 2;
}

// A writer may push from inside itself, as one that calls a bound function would; each level
// can branch, so the nesting is capped here or a short script runs for ages between budget
// checks (the instruction count does not see the work of the pushes).
int fuzzPush(lua_State* L)
{
    static int s_depth = 0;
    if (s_depth >= 6)
    {
        lua_pushnil(L);
        return 1;
    }
    struct Nesting
    {
        Nesting() { ++s_depth; }
        ~Nesting() { --s_depth; }
    } nesting;
    LUA_REGISTER::pushInstance(L, s_instance);
    return 1;
}

// Small: before the budget is spent, a writer that pushes from inside itself makes nearly every
// instruction a failed push as deep as Lua's C stack, each with its traceback and report.
constexpr int InstructionBudget = 5000;

// Once spent, the budget also takes the writer away: a writer's error is only reported by the
// push that called it, so a writer that pushes again from inside itself would otherwise branch
// on after each stop. Pushes then fail at once, without running script code.
void stopFuzzInstanceScript(lua_State* L, lua_Debug*)
{
    lua_newtable(L);
    LUA_REGISTER::registerInstanceWriter(L, -1, nullptr);
    lua_pop(L, 1);
    luaL_error(L, "instruction budget spent");
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), QUADRON::registerLogicInstanceClasses(), true);
    (void)quiet;
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    LUA_REGISTER::class_def<FuzzInstance>("FuzzInstance", L).variable("value", &FuzzInstance::m_nValue);
    lua_register(L, "regInstanceWriter", &fuzzRegister);
    lua_register(L, "probe", &fuzzProbe);
    lua_register(L, "push", &fuzzPush);
    lua_pushinteger(L, static_cast<lua_Integer>(s_instance->getRuntimeID()));
    lua_setglobal(L, "liveId");
    lua_sethook(L, &stopFuzzInstanceScript, LUA_MASKCOUNT, InstructionBudget);
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    if (LUA_REGISTER::LuaEngine::loadChunk(L, text, "=fuzz") == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_sethook(L, nullptr, 0, 0);
    // Outside any script: what a binding does after the script returned.
    lua_settop(L, 0);
    LUA_REGISTER::pushInstance(L, s_instance);
    LUA_REGISTER::findInstance(L, -1);
    lua_settop(L, 0);
    return 0;
}
