#pragma once

#include "client/entity/EntityClient.h"
#include "client/world/MapInstanceClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/instance/SceneManager.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/world/DropItem.h"
#include "logic/world/GameSettings.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/physics/PhysicsWorld.h"
#include "tests/client/world/QuadronTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace QuadronTest
{
// A part with a unit box body of its own.
class PickPart : public QUADRON::BasePart
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// Block ids of the pick maps.
constexpr std::uint32_t SolidBlock = 1;
constexpr std::uint32_t PenetrableBlock = 2;
constexpr std::uint32_t ShapelessBlock = 3;

// The client world object over a real block map with its physics world, a main camera of
// 100 x 100 pixels and helpers that place parts, entities and items. The camera looks along +x
// from (0.5, 10.5, 0.5), so the screen centre's ray runs along the row of cells (x, 10, 0).
class QuadronPickFixture : public QuadronFixture
{
protected:
    static constexpr float RowY = 10.5f;

    void SetUp() override
    {
        QUADRON::BasePart::registerClass();
        QuadronFixture::SetUp();
        buildWorld();
        map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "pick#MEMORY#", false));
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, ZEPH::Vector3(0.5f, RowY, 0.5f));
        ASSERT_EQ(quadron->curMap, map);
        defineBlock(SolidBlock, "{}");
        defineBlock(PenetrableBlock, "{clickPenetrate = true}");
        defineBlock(ShapelessBlock, "{}").collider = QUADRON::ColliderConfig();
        if (ZEPH::CameraManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::CameraManager>::create();
        camera = ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        camera->setWidth(100);
        camera->setHeight(100);
        aim(ZEPH::Vector3(0.5f, RowY, 0.5f), ZEPH::Vector3(1.0f, 0.0f, 0.0f));
    }

    void TearDown() override
    {
        for (std::int64_t id : parts)
            if (QUADRON::Instance* part = QUADRON::Instance::getByRuntimeId(id))
                part->destroy();
        if (quadron->world != nullptr)
        {
            quadron->world->getSceneManager()->processRemoveList();
            for (QUADRON::Object* object : objects)
            {
                if (object->isRemoved())
                    continue;
                object->setScene(nullptr);
                object->setMapID(0);
                quadron->world->removeObject(object);
            }
        }
        QuadronFixture::TearDown();
        // The physics world is gone: the bodies may go now.
        bodies.clear();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    void aim(const ZEPH::Vector3& position, const ZEPH::Vector3& direction)
    {
        camera->setPosition(position);
        camera->setDirection(direction);
        camera->update();
    }

    QUADRON::BlockConfig& defineBlock(std::uint32_t id, const std::string& table)
    {
        lua_State* L = quadron->world->getLuaState();
        EXPECT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK);
        QUADRON::BlockConfigManager* blocks = quadron->world->getBlockConfigManager();
        EXPECT_TRUE(blocks->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
        return *blocks->getConfig(static_cast<std::int32_t>(id), false);
    }

    void setBlock(const QUADRON::BlockPos& pos, std::uint32_t id) { map->setBlockIdSimple(pos, id); }

    PickPart* addPart(const ZEPH::Vector3& centre)
    {
        auto* part = new PickPart();
        parts.push_back(part->getRuntimeID());
        auto shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        shape->setUserPointer(static_cast<QUADRON::Instance*>(part));
        shape->setUserIndex(QUADRON::PartShape);
        shape->setUserIndex2(int(part->getRuntimeID()));
        part->setBody(addBody(part, centre, shape));
        part->setPosition(centre);
        return part;
    }

    // A bare instance with a unit box body: what the picks call another instance.
    QUADRON::Instance* addOtherInstance(const ZEPH::Vector3& centre)
    {
        auto* other = new QUADRON::Instance();
        parts.push_back(other->getRuntimeID());
        addBody(other, centre, std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        return other;
    }

    // A static body of the owner at the centre, in the map's physics world.
    std::shared_ptr<QUADRON::InstanceRigidBody> addBody(QUADRON::Instance* owner, const ZEPH::Vector3& centre,
                                                        std::shared_ptr<btCollisionShape> shape)
    {
        auto body = QUADRON::InstanceRigidBody::create(owner, 0, std::move(shape), btVector3(0, 0, 0));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
        bodies.push_back(body);
        map->getPhysicsWorld().addRigidBody(body.get(), 1, -1);
        return body;
    }

    static std::shared_ptr<QUADRON::EntityConfig> boxConfig(const btVector3& halfExtents)
    {
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->collision = true;
        config->collider =
            QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(halfExtents), btTransform::getIdentity());
        return config;
    }

    // An entity standing in the map with a collider box of the half extents around its position.
    template <typename T = QUADRON::EntityClient>
    T* addEntity(const ZEPH::Vector3& position, const btVector3& halfExtents = btVector3(0.4f, 0.4f, 0.4f))
    {
        auto* entity = new T(boxConfig(halfExtents), quadron->world, nextId++);
        entity->curHp = 10.0f;
        return place(entity, position);
    }

    QUADRON::DropItem* addItem(const ZEPH::Vector3& position)
    {
        auto config = std::make_shared<QUADRON::DropItemConfig>();
        config->collision = true;
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.3f, 0.3f, 0.3f)),
                                                   btTransform::getIdentity());
        return place(new QUADRON::DropItem(quadron->world, nextId++, config), position);
    }

    // The local player, away from the row, as view entity.
    QUADRON::EntityClientMainPlayer* addPlayer()
    {
        auto* player = addEntity<QUADRON::EntityClientMainPlayer>(ZEPH::Vector3(0.5f, 40.0f, 0.5f));
        quadron->setMainPlayer(player);
        return player;
    }

    template <typename T>
    T* place(T* object, const ZEPH::Vector3& position)
    {
        object->setPosition(position);
        map->joinObject(object);
        object->setScene(map->obtainScene());
        objects.push_back(object);
        return object;
    }

    QUADRON::ScreenRayTestResult pickCentre(float distance = 0.0f, const std::vector<std::int32_t>& ids = {},
                                            const std::vector<ZEPH::String>& names = {},
                                            const std::vector<std::int64_t>& runtimeIds = {})
    {
        return quadron->rayTestOnScreen(ZEPH::Vector2(50.0f, 50.0f), distance, ids, ZEPH::String(), names, runtimeIds);
    }

    // Out of its map and the world, which deletes it at the end of its next tick.
    void removeObject(QUADRON::Object* object)
    {
        objects.erase(std::find(objects.begin(), objects.end(), object));
        object->setScene(nullptr);
        object->setMapID(0);
        quadron->world->removeObject(object);
    }

    QUADRON::GameSettings& gameSettings() { return *quadron->gameSettings; }
    // The smoothed mouse position, on the screen centre.
    void mouseAtCentre() { gameSettings().beginMouseMove(50.0f, 50.0f); }

    // The world's next tick, after which the mouse-over record is picked again.
    void worldTick() { quadron->world->tick(); }

    QUADRON::MapInstanceClient* map = nullptr;
    ZEPH::CameraMain* camera = nullptr;
    std::vector<std::int64_t> parts;
    std::vector<QUADRON::Object*> objects;
    std::vector<std::shared_ptr<QUADRON::InstanceRigidBody>> bodies;
    std::int32_t nextId = 100;
};
}
