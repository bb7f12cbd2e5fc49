// Instance references against hand-written Lua C code doing the same work. pushInstance with a
// caching writer against a hand-written protected call of the same writer with the same three
// arguments under the same handler; checkInstance of a script object against a hand-written raw
// read of the id field and a lookup in the runtime-id map, with the checks that make such a read
// safe (a table, an integer id); pushInstance with a writer that registers its cache against a
// hand-written raw read of that cache, checked as ours is. "ratio" is ours over the hand-written.

#include "bench/engine/script/PairedRuns.h"
#include "bench/logic/bindings/CachingInstanceWriter.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/LogicInstanceClasses.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

namespace
{
constexpr int ReferencesPerRun = 1000;

class InstanceReferences
{
public:
    explicit InstanceReferences(const std::string& writerChunk = LogicBench::cachingInstanceWriter())
    {
        QUADRON::registerLogicInstanceClasses();
        m_engine.init();
        L = m_engine.getState();
        m_instance = std::make_unique<QUADRON::Instance>();
        luaL_dostring(L, writerChunk.c_str());
        LUA_REGISTER::registerInstanceWriter(L, -1, nullptr);
        lua_getfield(L, -1, "writer");
        m_nWriterRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_getfield(L, -1, "idKey");
        m_nIdKeyRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_getfield(L, -1, "__objects");
        m_nObjectsRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
        LUA_REGISTER::pushInstance(L, m_instance.get());
        m_nObject = lua_gettop(L);
    }

    ~InstanceReferences()
    {
        lua_settop(L, 0);
        m_instance->markRemoved();
    }

    void pushOurs()
    {
        for (int i = 0; i < ReferencesPerRun; ++i)
        {
            LUA_REGISTER::pushInstance(L, m_instance.get());
            lua_pop(L, 1);
        }
    }

    void pushByHand()
    {
        for (int i = 0; i < ReferencesPerRun; ++i)
        {
            lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
            const int handler = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_nWriterRef);
            lua_pushinteger(L, static_cast<lua_Integer>(m_instance->getRuntimeID()));
            const ZEPH::String& className = m_instance->getTypeNameText();
            lua_pushlstring(L, className.data(), className.size());
            lua_pushboolean(L, m_instance->getRemoved());
            if (lua_pcall(L, 3, 1, handler) != LUA_OK)
            {
                lua_pop(L, 1);
                lua_pushnil(L);
            }
            lua_replace(L, handler);
            lua_pop(L, 1);
        }
    }

    // The registry's cache slot is checked as ours checks it: a script may have replaced it.
    void pushKeptByHand()
    {
        for (int i = 0; i < ReferencesPerRun; ++i)
        {
            if (lua_rawgeti(L, LUA_REGISTRYINDEX, m_nObjectsRef) != LUA_TTABLE)
                luaL_error(L, "cache expected");
            if (lua_rawgeti(L, -1, static_cast<lua_Integer>(m_instance->getRuntimeID())) == LUA_TNIL)
                luaL_error(L, "object expected");
            lua_replace(L, -2);
            lua_pop(L, 1);
        }
    }

    void checkOurs()
    {
        for (int i = 0; i < ReferencesPerRun; ++i)
            benchmark::DoNotOptimize(LUA_REGISTER::checkInstance(L, m_nObject));
    }

    void checkByHand()
    {
        for (int i = 0; i < ReferencesPerRun; ++i)
        {
            // A raw read of anything but a table is undefined.
            if (lua_type(L, m_nObject) != LUA_TTABLE)
                luaL_argerror(L, m_nObject, "table expected");
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_nIdKeyRef);
            lua_rawget(L, m_nObject);
            int isInteger = 0;
            const lua_Integer id = lua_tointegerx(L, -1, &isInteger);
            lua_pop(L, 1);
            if (!isInteger)
                luaL_error(L, "integer id expected");
            benchmark::DoNotOptimize(QUADRON::Instance::getByRuntimeId(id));
        }
    }

private:
    LUA_REGISTER::LuaEngine m_engine;
    lua_State* L = nullptr;
    std::unique_ptr<QUADRON::Instance> m_instance;
    int m_nWriterRef = LUA_NOREF;
    int m_nIdKeyRef = LUA_NOREF;
    int m_nObjectsRef = LUA_NOREF;
    int m_nObject = 0;
};

void BM_PushInstanceThroughACachingWriter(benchmark::State& state)
{
    InstanceReferences references;
    ScriptBench::timePairedRuns(state, ReferencesPerRun, "hand_pcall", [&](bool ours) {
        ours ? references.pushOurs() : references.pushByHand();
    });
}
BENCHMARK(BM_PushInstanceThroughACachingWriter);

void BM_PushInstanceKeptByItsWriter(benchmark::State& state)
{
    InstanceReferences references(LogicBench::keptObjectsInstanceWriter());
    ScriptBench::timePairedRuns(state, ReferencesPerRun, "hand_rawget", [&](bool ours) {
        ours ? references.pushOurs() : references.pushKeptByHand();
    });
}
BENCHMARK(BM_PushInstanceKeptByItsWriter);

void BM_CheckInstanceOfAScriptObject(benchmark::State& state)
{
    InstanceReferences references;
    ScriptBench::timePairedRuns(state, ReferencesPerRun, "hand_lookup", [&](bool ours) {
        ours ? references.checkOurs() : references.checkByHand();
    });
}
BENCHMARK(BM_CheckInstanceOfAScriptObject);
}
