// A bound member call, a bound static call and bound property reads (an integer and a float
// member), each against a
// hand-written lua_CFunction doing the same work (the same self conversion, argument read and
// result push) called the same way from the same Lua loop. The paired runs time both in every
// iteration, so the ratio holds on a busy machine; "ratio" is ours over the hand-written.

#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"

#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace
{
using namespace LUA_REGISTER;

constexpr int CallsPerRun = 1000;

struct Counter
{
    std::int64_t add(std::int64_t step) { return m_nTotal += step; }
    static std::int64_t twice(std::int64_t value) { return value * 2; }
    std::int64_t m_nTotal = 0;
    float m_fScale = 1.5f;
};

int handAdd(lua_State* L)
{
    const lua_Integer step = lua_tointegerx(L, 2, nullptr);
    Counter* self = ProxyDataToCpp<Counter>(L, 1);
    lua_pushinteger(L, self->add(step));
    return 1;
}

int handTwice(lua_State* L)
{
    lua_pushinteger(L, Counter::twice(lua_tointegerx(L, 1, nullptr)));
    return 1;
}

// The "__index" of the hand-written class: one known field, else the methods table.
int handIndex(lua_State* L)
{
    const char* key = lua_tostring(L, 2);
    if (key != nullptr && std::strcmp(key, "total") == 0)
    {
        lua_pushinteger(L, ProxyDataToCpp<Counter>(L, 1)->m_nTotal);
        return 1;
    }
    if (key != nullptr && std::strcmp(key, "scale") == 0)
    {
        lua_pushnumber(L, ProxyDataToCpp<Counter>(L, 1)->m_fScale);
        return 1;
    }
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

const char* const Loops = "function memberLoop(o, n) for i = 1, n do o:add(1) end end\n"
                          "function staticLoop(f, n) for i = 1, n do f(i) end end\n"
                          "function propertyLoop(o, n) for i = 1, n do local t = o.total end end\n"
                          "function floatPropertyLoop(o, n) for i = 1, n do local s = o.scale end end\n";

// One state with both forms: "ours" bound through class_def, "hand" through hand-written
// functions on a proxy of the same object.
class Bindings
{
public:
    Bindings()
    {
        m_engine.init();
        lua_State* L = m_engine.getState();
        class_def<Counter>("Counter", L)
            .method("add", &Counter::add)
            .staticFunction<&Counter::twice>("twice")
            .variable<&Counter::m_nTotal>("total")
            .variable<&Counter::m_fScale>("scale");
        luaL_dostring(L, Loops);
        LuaValue<Counter*>::push(L, &m_counter);
        lua_setglobal(L, "ours");

        // The hand-written object: the same proxy, with a metatable of its own that also holds
        // the proxy collector, as every proxy's metatable must.
        LuaValue<Counter*>::push(L, &m_counter);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushcfunction(L, &handAdd);
        lua_setfield(L, -2, "add");
        lua_pushcclosure(L, &handIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &ProxyImpl::collect);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hand");
        lua_pushcfunction(L, &handTwice);
        lua_setglobal(L, "handTwice");
        luaL_dostring(L, "oursTwice = Counter.twice");
    }

    void run(const char* loop, const char* subject)
    {
        lua_State* L = m_engine.getState();
        lua_getglobal(L, loop);
        lua_getglobal(L, subject);
        lua_pushinteger(L, CallsPerRun);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }

private:
    LuaEngine m_engine;
    Counter m_counter;
};

struct Form
{
    const char* loop;
    const char* ours;
    const char* hand;
};
const Form Forms[] = {
    {"memberLoop", "ours", "hand"},
    {"staticLoop", "oursTwice", "handTwice"},
    {"propertyLoop", "ours", "hand"},
    {"floatPropertyLoop", "ours", "hand"},
};

void BM_BoundVersusHandWritten(benchmark::State& state)
{
    const Form& form = Forms[state.range(0)];
    Bindings bindings;
    ScriptBench::timePairedRuns(state, CallsPerRun, "hand",
                                [&](bool ours) { bindings.run(form.loop, ours ? form.ours : form.hand); });
    state.SetLabel(form.loop);
}
}

BENCHMARK(BM_BoundVersusHandWritten)->DenseRange(0, 3)->MinTime(1.0);
