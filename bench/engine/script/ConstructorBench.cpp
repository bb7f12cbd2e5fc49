// The constructor entry "new" of a small value class against a hand-written lua_CFunction doing
// the same work: read two numbers, make the object with new, hold it in a shared pointer inside
// a new userdata, set the class's global as metatable; its collector releases the share. Both
// are called the same way from the same Lua loop, and each run ends with a full collection, so
// each side pays for collecting and finalising the objects it made (at the collector's own
// pace, one side's allocations paid for sweeping the other's). "ratio" is ours over the
// hand-written.

#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"

#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <new>

namespace
{
using namespace LUA_REGISTER;

constexpr int ConstructionsPerRun = 1000;

struct Point
{
    Point(float x, float y) : m_fX(x), m_fY(y) {}
    float m_fX;
    float m_fY;
};

using HandHolder = std::shared_ptr<Point>;

int handNew(lua_State* L)
{
    const float x = static_cast<float>(lua_tonumberx(L, 1, nullptr));
    const float y = static_cast<float>(lua_tonumberx(L, 2, nullptr));
    void* block = lua_newuserdata(L, sizeof(HandHolder));
    new (block) HandHolder(new Point(x, y));
    lua_getglobal(L, "HandPoint");
    lua_setmetatable(L, -2);
    return 1;
}

int handCollect(lua_State* L)
{
    static_cast<HandHolder*>(lua_touserdata(L, 1))->~HandHolder();
    return 0;
}

const char* const Loop = "function newLoop(new, n) for i = 1, n do local p = new(i, 2) end end\n";

class Constructors
{
public:
    Constructors()
    {
        m_engine.init();
        lua_State* L = m_engine.getState();
        class_def<Point>("Point", L).constructor<float, float>();
        lua_newtable(L);
        lua_pushcfunction(L, &handCollect);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, &handNew);
        lua_setfield(L, -2, "new");
        lua_setglobal(L, "HandPoint");
        luaL_dostring(L, Loop);
        luaL_dostring(L, "oursNew = Point.new handNew = HandPoint.new");
    }

    void run(const char* constructor)
    {
        lua_State* L = m_engine.getState();
        lua_getglobal(L, "newLoop");
        lua_getglobal(L, constructor);
        lua_pushinteger(L, ConstructionsPerRun);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK)
            lua_pop(L, 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }

private:
    LuaEngine m_engine;
};

void BM_ConstructorVersusHandWritten(benchmark::State& state)
{
    Constructors constructors;
    ScriptBench::timePairedRuns(state, ConstructionsPerRun, "hand",
                                [&](bool ours) { constructors.run(ours ? "oursNew" : "handNew"); });
}
}

BENCHMARK(BM_ConstructorVersusHandWritten)->MinTime(1.0);
