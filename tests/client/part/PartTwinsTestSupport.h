#pragma once

#include "client/part/EffectPartClient.h"
#include "client/part/ModelClient.h"
#include "client/part/RegionPartClient.h"
#include "client/scene/SceneClient.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/InstanceCollider.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace PartTwinsTest
{
// An editor world over a map of blocks with a client scene in the map's place: a floor of
// 8 x 8 blocks (y 0 to 1) and a wall at x 5 to 6 (y 1 to 4) across it. The twins are made by
// their logic names, as the client makes them.
class PartTwinsFixture : public PhysicsTest::PhysicsFixture
{
protected:
    static constexpr int FloorSide = 8;
    static constexpr int WallX = 5;

    void SetUp() override
    {
        QUADRON::ModelClient::registerClass();
        QUADRON::RegionPartClient::registerClass();
        QUADRON::EffectPartClient::registerClass();
        PhysicsFixture::SetUp();
        useBlocks();
        floorOfBlocks(FloorSide);
        for (int y = 1; y <= 3; ++y)
            for (int z = 0; z < FloorSide; ++z)
                setBlock({WallX, y, z}, 1);
        world->setEditor(true);
        client = std::make_unique<QUADRON::SceneClient>(900, map.get(), world.get());
    }

    // The nodes leave the scene while its physics world still stands.
    void TearDown() override
    {
        for (std::int64_t runtimeId : owned)
            if (QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId))
                instance->destroy();
        sceneManager.processRemoveList();
        owned.clear();
        client.reset();
        world->setEditor(false);
        PhysicsFixture::TearDown();
    }

    // The twin made by the logic name, under the scene's root at the position.
    template <typename Twin>
    Twin* add(const char* logicName, const ZEPH::Vector3& position)
    {
        QUADRON::Instance* made = QUADRON::Instance::createInstance(logicName);
        EXPECT_NE(made, nullptr) << logicName;
        if (made == nullptr)
            return nullptr;
        owned.push_back(made->getRuntimeID());
        auto* twin = dynamic_cast<Twin*>(made);
        EXPECT_NE(twin, nullptr) << logicName;
        twin->setParent(client->getRoot());
        twin->setPosition(position);
        return twin;
    }

    QUADRON::RegionPartClient* addRegion(const ZEPH::Vector3& position, const ZEPH::Vector3& size)
    {
        auto* region = add<QUADRON::RegionPartClient>("RegionPart", position);
        region->setSize(size);
        return region;
    }

    // The nearest instance along the ray, or null.
    QUADRON::Instance* rayHit(const ZEPH::Vector3& from, const ZEPH::Vector3& direction, float length)
    {
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics().rayTest(ZEPH::Ray(from, direction), length, ray);
        return ray.hit ? ray.result.target.findInstance() : nullptr;
    }

    std::unique_ptr<QUADRON::SceneClient> client;
};
}
