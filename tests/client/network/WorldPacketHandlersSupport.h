#pragma once

#include "client/part/CSGShapeClient.h"
#include "logic/csg/CSGShape.h"
#include "client/world/MapInstanceClient.h"
#include "logic/csg/CSGBrush.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/Workspace.h"
#include "tests/client/network/ClientNetworkTestSupport.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <memory>
#include <vector>

namespace ClientNetworkTest
{
// A client CSG shape of no geometry: what the movement handler asks of a part stood on.
class EmptyClientShape : public QUADRON::CSGShape, public QUADRON::CSGShapeClient
{
public:
    void buildBrush(std::shared_ptr<QUADRON::CSGBrush>& brush) override { brush = std::make_shared<QUADRON::CSGBrush>(); }
    ZEPH::Box getMeshBounds() override { return ZEPH::Box(); }
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape.reset(); }
};

// The world packets' handlers, as the client registers them, over the client world object with
// a current map whose scene exists and a main player; the world's scripts record "entity_event"
// and "map_event" in the global list "events".
class WorldPacketFixture : public NetworkFixture
{
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        ClientNetwork::registerPacketHandlers(dispatch);
        createWorldWithMainPlayer();
        quadron = QUADRON::Quadron::Instance();
        ASSERT_NE(quadron->world->createMap(1, "net#MEMORY#", false), nullptr);
        quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        ASSERT_NE(quadron->curMap, nullptr);
        QUADRON::Scene* scene = quadron->world->getSceneManager()->getOrCreateScene(quadron->curMap);
        ASSERT_NE(scene, nullptr);
        root = scene->getRoot();
        ASSERT_NE(root, nullptr);
        runScript("events = {} "
                  "function entity_event(e, name, notify, change) "
                  "  events[#events + 1] = name .. ':' .. notify .. ':' .. tostring(change) end "
                  "function map_event(map, name) events[#events + 1] = name end");
    }

    void TearDown() override
    {
        for (QUADRON::Object* object : entities)
            quadron->world->removeObject(object);
        // Instances the packets left without a parent are the test's to remove.
        for (const std::int64_t id : orphans)
            if (QUADRON::Instance* instance = QUADRON::Instance::getByInstanceId(id))
                instance->destroy();
        quadron->world->getSceneManager()->processRemoveList();
        NetworkFixture::TearDown();
    }

    template <typename T>
    void deliver(std::shared_ptr<T> typed)
    {
        runScript("events = {}");
        std::shared_ptr<QUADRON::DataPacket> packet = std::move(typed);
        dispatch.handlePacket(packet);
    }

    template <typename T>
    static std::shared_ptr<T> make()
    {
        return std::shared_ptr<T>(new T());
    }

    // Taken from the client world object and given back, to show handlers without a world.
    void withoutWorld(bool gone)
    {
        if (gone)
            heldWorld = quadron->world;
        quadron->world = gone ? nullptr : heldWorld;
    }

    QUADRON::EntityClient* addEntity(std::int32_t id)
    {
        auto* entity = new QUADRON::EntityClient(nullptr, quadron->world, id);
        entities.push_back(entity);
        return entity;
    }

    QUADRON::Quadron* quadron = nullptr;
    QUADRON::Instance* root = nullptr;
    QUADRON::WorldClient* heldWorld = nullptr;
    QUADRON::S2CPacketDispatch dispatch;
    std::vector<QUADRON::Object*> entities;
    std::vector<std::int64_t> orphans;
};
}
