/*
 * Replaces mesh models with recorders and sets up a logic world around them, so that item and
 * missile tests can check what a renderer asked for without drawing anything. Creating a model by
 * name runs the fixture's maker, which picks a render type and notes the new recorder in a list. A
 * renderer then calls render() on a recorder, and the test reads the colour and matrix back from
 * its draws. The maker has to be installed before the models are created, and the world has to go
 * before the render manager.
 */
#pragma once

#include "client/item/DropItemRender.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <vector>

namespace ItemTest
{
// A model of a chosen render type that keeps what it was asked to draw.
class RecordingModel final : public QUADRON::ObjectModel
{
public:
    struct Draw
    {
        std::uint32_t argb;
        ZEPH::Matrix4 world;
    };

    explicit RecordingModel(std::int32_t type) : m_type(type) {}
    // Keeps just the colour and the matrix; the camera and the switches are dropped. True reports
    // the model as drawn.
    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera*, bool, bool, bool) override
    {
        draws.push_back({argb, world});
        return true;
    }
    bool addToRenderQueue(std::uint32_t, bool, bool, bool) override { return false; }
    std::int32_t getRenderType() const override { return m_type; }

    std::vector<Draw> draws;

private:
    std::int32_t m_type;
};

// A logic world with both item renderers; the mesh models "block", "picture", "mesh" and
// "part" are recording models of those render types, at ids 1 to 4.
class ItemWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUADRON::registerLogicInstanceClasses();
        QUADRON::DropItemRender::installCreator();
        QUADRON::ModelManager::modelMakers().meshModel = [this](const ZEPH::String& name) {
            // The types are 0, 1, 2 and 4, not the ids: "mesh" has id 3 but type 2. Names other
            // than the first three fall through to 4.
            const std::int32_t type = name == "block" ? 0 : name == "picture" ? 1 : name == "mesh" ? 2 : 4;
            auto model = std::make_shared<RecordingModel>(type);
            // A plain pointer without ownership: the returned shared_ptr is what keeps the model
            // alive.
            models.push_back(model.get());
            return model;
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        for (const char* name : {"block", "picture", "mesh", "part"})
            QUADRON::ModelManager::Instance()->createModelFromMesh(name);
        world = std::make_unique<QUADRON::World>();
        // An empty handle_tick gives world->tick() a script function to call.
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "function handle_tick() end"), LUA_OK);
    }
    void TearDown() override
    {
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ObjectRenderManager::rendererCreators() = {};
        QUADRON::ModelManager::modelMakers().meshModel = nullptr;
    }
    void advanceTicks(int count)
    {
        for (int i = 0; i < count; ++i)
            world->tick();
    }

    std::unique_ptr<QUADRON::World> world;
    // By id - 1.
    std::vector<RecordingModel*> models;
};

inline void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}
