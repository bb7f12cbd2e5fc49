#pragma once

#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace Bench
{
// A part kind of unit boxes for the part benchmarks; it leaves the physics world with its scene.
class BenchBoxPart : public QUADRON::BasePart
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        if (code == 2)
            removeFromPhysicsWorld();
        BasePart::notification(code, reversed);
    }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// The same box weighing its unit volume, for benchmarks whose bodies are pushed or jointed.
class BenchUnitBoxPart : public BenchBoxPart
{
public:
    float getVolume() override { return 1.0f; }
};
}
