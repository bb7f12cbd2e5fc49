#pragma once

#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/instance/SceneManager.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InstanceTest
{
// (instance name, notification code) in the order they arrived.
using NotificationLog = std::vector<std::pair<std::string, int>>;

// An instance that records its notifications.
class Probe : public QUADRON::Instance
{
public:
    Probe(const char* name, NotificationLog* log) : m_pLog(log) { setName(name); }

    void notification(std::int32_t code, bool reversed) override
    {
        Instance::notification(code, reversed);
        if (m_pLog != nullptr)
            m_pLog->emplace_back(getName().c_str(), code);
    }

private:
    NotificationLog* m_pLog;
};

// A movable physical object: kept by the world, never re-parented.
class WorldObject : public QUADRON::Instance
{
public:
    bool isA(const ZEPH::String& className) const override { return className == "Object" || Instance::isA(className); }
};

// A world with its own script engine and scene manager; the scripts record the calls they get.
class InstanceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        world = makeWorld();
        world->setSceneManager(&sceneManager);
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        ASSERT_EQ(luaL_dostring(L, R"(
            removed = {}
            function mark_remove_instance(object) removed[#removed + 1] = object end
            events = {}
            function scene_event(object, name, args) events[#events + 1] = {name = name, args = args} end
        )"),
                  LUA_OK);
    }

    void TearDown() override
    {
        // Instances already destroyed are out of the map: deleted, or waiting in the manager.
        for (std::int64_t runtimeId : owned)
        {
            if (QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId))
                instance->destroy();
        }
        sceneManager.processRemoveList();
        world.reset();
    }

    // The kind of world the fixture runs in.
    virtual std::unique_ptr<QUADRON::World> makeWorld() { return std::make_unique<QUADRON::World>(); }

    template <typename T = QUADRON::Instance, typename... Args>
    T* make(Args&&... args)
    {
        T* instance = new T(std::forward<Args>(args)...);
        owned.push_back(instance->getRuntimeID());
        return instance;
    }

    Probe* probe(const char* name) { return make<Probe>(name, &log); }

    // The result of a script expression, as text.
    std::string eval(const char* expression)
    {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
            return lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
    NotificationLog log;
    std::vector<std::int64_t> owned; // runtime ids of what the test made
};
}
