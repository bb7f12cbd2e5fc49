// A missile's launch table as a game script hands it to "init": the input is the script text of
// one chunk that returns the table, run in a bare state without libraries and with a step limit.
// The launched missile flies a few ticks in a world without maps.
#include "engine/script/TableVisitor.h"
#include "logic/world/Missile.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int kStepLimit = 100000;

void stopLongRuns(lua_State* L, lua_Debug*) { luaL_error(L, "step limit"); }

QUADRON::World& fuzzWorld()
{
    // The script classes are set up with the state: registered before the world makes it.
    static const bool s_classes = (BindingsTest::addScriptClasses(), true);
    (void)s_classes;
    static QUADRON::World s_world("fuzz");
    // What a game's main script gives the world before anything runs: the instance writer, which
    // hands the missile to its events, and answers to the events the world and the missile
    // raise. Without them every run logged script exception reports and the campaign spent its
    // time writing them.
    static const bool s_scripted = [] {
        lua_State* L = s_world.getLuaState();
        const std::string error = BindingsTest::registerInstanceWriter(L, &s_world);
        if (!error.empty())
        {
            std::fprintf(stderr, "the instance writer did not load: %s\n", error.c_str());
            std::abort();
        }
        return luaL_dostring(L, "function handle_tick() end function missile_event() end function release_game() end") ==
               LUA_OK;
    }();
    (void)s_scripted;
    return s_world;
}

int launchMissile(lua_State* L)
{
    QUADRON::World& world = fuzzWorld();
    // Past the first tick, so that a wait or a time added to the tick count can leave its range
    // on any input, the first included.
    world.tick();
    auto* missile = new QUADRON::Missile(nullptr, &world, 1);
    missile->initFromTable(LUA_REGISTER::TableVisitor(L, 1));
    for (int i = 0; i < 3; ++i)
        missile->tick();
    missile->vanish();
    world.removeObject(missile);
    world.tick();
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopLongRuns, LUA_MASKCOUNT, kStepLimit);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "launch", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK)
    {
        lua_pushcfunction(L, &launchMissile);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
