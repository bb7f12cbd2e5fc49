/*
 * Provides the world these tests run on, with objects, maps and a scene manager that append a line
 * to a trace when they are called. The fixture hands the same trace to all of them, so its order
 * is the order of calls across the different kinds. Calls of handle_tick are recorded apart from
 * that, in the Lua table ticks. Tests move time through nowMs, create objects with spawn() and
 * reach Lua through run() and eval().
 */
#pragma once

#include "engine/script/LuaEngine.h"
#include "logic/instance/SceneManager.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WorldTest
{
using Trace = std::vector<std::string>;

// An object that writes each virtual call it gets into a shared trace ("tick:7").
class RecordingObject : public ObjectTestKinds::TestEntity
{
public:
    // The base constructor spawns the object in the given world. The trace is borrowed and must
    // outlive the object; null turns recording off.
    RecordingObject(QUADRON::World* world, std::int32_t id, Trace* trace)
        : TestEntity(world, id)
        , m_pTrace(trace)
    {
    }

    // Enough of a map for the tick: the tick walks only objects that are in one.
    void placeIn(QUADRON::MapInstance* map) { setMap(map); }

    void tick() override { note("tick"); }
    void lateTick() override { note("lateTick"); }
    void staticTick() override { note("staticTick"); }
    void updateAabb() override { note("aabb"); }
    // The other overrides replace the inherited work with a note, but this one goes on to Entity,
    // so the map id really changes.
    void setMapID(std::int32_t mapId) override
    {
        note("setMapID");
        Entity::setMapID(mapId);
    }

private:
    void note(const char* what)
    {
        if (m_pTrace != nullptr)
            m_pTrace->push_back(std::string(what) + ":" + std::to_string(getObjID()));
    }

    Trace* m_pTrace;
};

// Its tick does nothing beyond the note. Unlike RecordingObject it does not test the trace for
// null, so one has to be given.
class RecordingMap : public QUADRON::MapInstance
{
public:
    RecordingMap(std::int32_t mapId, QUADRON::World* world, Trace* trace)
        : MapInstance(mapId, world)
        , m_pTrace(trace)
    {
    }
    void tick() override { m_pTrace->push_back("map:" + std::to_string(getMapId())); }

private:
    Trace* m_pTrace;
};

// Maps without storage that record their ticks.
class RecordingMapManager : public QUADRON::MapManager
{
public:
    explicit RecordingMapManager(Trace* trace)
        : m_pTrace(trace)
    {
    }
    bool copyStorageContent(QUADRON::MapStorage&, QUADRON::MapStorage&) override { return true; }

protected:
    std::unique_ptr<QUADRON::MapStorage> newMapStorage(std::int32_t, const ZEPH::String&, bool) override
    {
        // No storage is needed, since newMapInstance() below ignores that argument.
        return nullptr;
    }
    std::unique_ptr<QUADRON::MapInstance> newMapInstance(std::int32_t mapId, QUADRON::World* world,
                                                         std::shared_ptr<QUADRON::MapStorage>, bool) override
    {
        return std::make_unique<RecordingMap>(mapId, world, m_pTrace);
    }

private:
    Trace* m_pTrace;
};

class RecordingSceneManager : public InstanceTest::PlainSceneManager
{
public:
    explicit RecordingSceneManager(Trace* trace)
        : m_pTrace(trace)
    {
    }
    void tick(std::uint32_t elapsedMs) override
    {
        // Noted before the base tick, so this entry precedes anything recorded by work that the
        // base tick starts.
        m_pTrace->push_back("scene:" + std::to_string(elapsedMs));
        SceneManager::tick(elapsedMs);
    }
    void lateTick() override
    {
        m_pTrace->push_back("sceneLate");
        SceneManager::lateTick();
    }

private:
    Trace* m_pTrace;
};

// A world with a clock the test sets, recording maps and scene manager, and a "handle_tick"
// that appends its argument to the trace through the global "ticks".
class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>("g1");
        // Reads nowMs at each call, so a test moves the world's time by assigning to it.
        world->setMillisecondClock([this] { return nowMs; });
        world->setMapManager(std::make_unique<RecordingMapManager>(&trace));
        world->adoptSceneManager(std::make_unique<RecordingSceneManager>(&trace));
        L = world->getLuaState();
        run("ticks = {} function handle_tick(ms) ticks[#ticks + 1] = ms end");
    }

    // Destroys the world while the clock value and the trace that its parts point to still exist.
    void TearDown() override { world.reset(); }

    void run(const char* chunk)
    {
        // A failed ASSERT leaves run() only; the calling test carries on after it.
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Returns the value as text, so nil and booleans can be compared too: "w:getTickCount()" runs
    // as "return tostring(w:getTickCount())". If the chunk fails, the error message is returned in
    // place of the value.
    std::string eval(const char* expression)
    {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        // Copied into a std::string before the stack is cleared, because Lua may free its own
        // string once it is popped.
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    // Spawned by its constructor; owned by the world from here on.
    RecordingObject* spawn(std::int32_t id, QUADRON::MapInstance* map = nullptr)
    {
        auto* object = new RecordingObject(world.get(), id, &trace);
        object->placeIn(map);
        return object;
    }

    std::uint32_t nowMs = 0;
    // Declared before world, and so destroyed after it: the recorders hold pointers to this
    // vector.
    Trace trace;
    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
};
}
