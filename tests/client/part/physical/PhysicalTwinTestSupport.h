#pragma once

#include "client/part/PartClient.h"
#include "client/part/physical/BodyPushClient.h"
#include "client/part/physical/ConstraintClient.h"
#include "client/part/physical/ConstraintPivotClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "engine/actor/ActorManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/MeshManager.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/csg/Decal.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "tests/client/part/PartClientTestSupport.h"
#include "tests/client/scene/SceneManagerClientTestSupport.h"
#include "tests/media/shader/MediaShaderContext.h"
#include "tests/support/LuaEval.h"
#include "tests/support/OffscreenFrame.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace PhysicalTwinTest
{
using V3 = ZEPH::Vector3;

inline void expectNear(const V3& actual, const V3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The media programs on headless Mesa under a world whose scene manager is the client's: a
// current client scene over a map with its physics world, real parts in it, the primitive
// renderer, and the debug-graph twins made by their logic names. A camera at (0, 2, 8) looks at
// (0, 1, 0).
class PhysicalTwinFixture : public SceneManagerClientTest::ManagerFixture
{
protected:
    static constexpr std::int32_t Side = 128;

    void SetUp() override
    {
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        m_context.open();
        if (m_context.renderer() == nullptr)
            return;
        ZEPH::ImageCodec::registerCodecs();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        scenes = ZEPH::Singleton<ZEPH::SceneManager>::create();
        ASSERT_TRUE(scenes->initialize());
        ZEPH::Singleton<ZEPH::ActorManager>::create()->initActorMaterials();
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        QUADRON::PartModel::installModelMakers();
        ZEPH::PrimitiveRenderableManager::reset();
        QUADRON::Decal::registerClass();
        QUADRON::PartClient::registerClass();
        QUADRON::ConstraintPivotClient::registerClass();
        QUADRON::FixedConstraintClient::registerClass();
        QUADRON::HingeConstraintClient::registerClass();
        QUADRON::SliderConstraintClient::registerClass();
        QUADRON::RodConstraintClient::registerClass();
        QUADRON::RopeConstraintClient::registerClass();
        QUADRON::SpringConstraintClient::registerClass();
        QUADRON::ForceClient::registerClass();
        QUADRON::TorqueClient::registerClass();
        QUADRON::CSGShapeClient::setClock({[] { return 100; }, [] { return 0.0f; }});
        ManagerFixture::SetUp();
        clientWorld();
        world->setSceneManager(manager.get());
        current = static_cast<QUADRON::SceneClient*>(manager->createScene(newMap()));
        manager->setCurScene(current);
        TestSupport::aimMainCamera(*scenes->getMainCamera(), V3(0.0f, 2.0f, 8.0f), V3(0.0f, 1.0f, 0.0f), 1.0f,
                                   100.0f, Side);
        scenes->getMainCamera()->setActive();
        L = world->getLuaState();
        // A property set as scripts set it, by its text.
        ASSERT_EQ(run("function set(o, k, v) o:setPropertyByLuaTable({k, tostring(v)}, false) end"), "");
    }

    // The twins leave their scenes while the physics worlds and the primitive renderer stand.
    void TearDown() override
    {
        if (m_context.renderer() != nullptr)
        {
            lua_settop(L, 0);
            for (std::int64_t runtimeId : owned)
                if (QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId))
                    instance->destroy();
            owned.clear();
            manager->processRemoveList();
            // The manager's scenes go with it, their removals to the fixture's manager.
            world->setSceneManager(&sceneManager);
            ManagerFixture::TearDown();
            QUADRON::CSGShapeClient::setClock({});
            ZEPH::PrimitiveRenderableManager::release();
            ZEPH::Singleton<QUADRON::ModelManager>::destroy();
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Material::clearCurrent();
            scenes->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::ImageCodec::unregisterCodecs();
        }
        m_context.close();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    bool hasRenderer() const { return m_context.renderer() != nullptr; }

    // The twin the logic name makes, under parent (the current scene's root by default).
    template <typename Twin>
    Twin* add(const char* logicName, QUADRON::Instance* parent = nullptr)
    {
        QUADRON::Instance* made = QUADRON::Instance::createInstance(logicName);
        auto* twin = dynamic_cast<Twin*>(made);
        EXPECT_NE(twin, nullptr) << logicName;
        if (twin == nullptr)
            return nullptr;
        owned.push_back(made->getRuntimeID());
        twin->setParent(parent != nullptr ? parent : current->getRoot());
        return twin;
    }

    QUADRON::PartClient* addPart(const V3& position, const V3& size = V3(1.0f, 1.0f, 1.0f),
                                 QUADRON::SceneClient* in = nullptr)
    {
        auto* part = PartClientTest::placeTwin<QUADRON::PartClient>("Part", (in ? in : current)->getRoot(), position);
        EXPECT_NE(part, nullptr);
        owned.push_back(part->getRuntimeID());
        part->setScale(size);
        return part;
    }

    // A constraint of the kind on master, joined to slave, both ends at the parts' centres.
    template <typename Twin>
    Twin* join(const char* logicName, QUADRON::BasePart* master, QUADRON::BasePart* slave)
    {
        auto* constraint = add<Twin>(logicName, master);
        if (constraint != nullptr)
            constraint->setSlavePartID(slave->getInstanceID());
        return constraint;
    }

    // The instance as a script global of the name.
    void expose(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }
    std::string run(const char* chunk) { return TestSupport::runLua(L, chunk); }

    ZEPH::RenderQueue& queue(const char* name) { return *scenes->getRenderQueue(name); }
    void clearQueues()
    {
        queue("Scene").clearRenderables();
        queue("Edge").clearRenderables();
    }
    static bool queued(ZEPH::RenderQueue& in, const ZEPH::Renderable* renderable)
    {
        const auto& all = in.getRenderables();
        return renderable != nullptr && std::find(all.begin(), all.end(), renderable) != all.end();
    }
    // One frame of the current scene: the registered debug graphs queue what they draw.
    void drawFrame()
    {
        clearQueues();
        current->render(scenes->getMainCamera(), 1.0f);
    }

    // The nearest instance along the ray through the physics world, or null.
    static QUADRON::Instance* rayHit(QUADRON::PhysicsWorld& physics, const V3& from, const V3& direction, float length)
    {
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics.rayTest(ZEPH::Ray(from, direction), length, ray);
        return ray.hit ? ray.result.target.findInstance() : nullptr;
    }

    ZEPH::MediaShaderContext m_context;
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::SceneManager* scenes = nullptr;
    QUADRON::SceneClient* current = nullptr;
    lua_State* L = nullptr;
};
}
