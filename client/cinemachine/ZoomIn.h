#pragma once

#include "client/cinemachine/MutatorBase.h"
#include "logic/physics/CollisionTestCollectors.h"

namespace QUADRON
{
class MapInstance;
}

namespace Cinemachine
{
// Pulls the camera in front of the first obstacle between the look-at point and the camera.
class ZoomIn final : public MutatorBase
{
public:
    // The nearest hit that may stop the camera. Blocks need "blockCameraOnCollision" and a
    // collider; of the objects only an entity with its "blockCameraOnCollision" stops it; a part
    // stops it when it collides; a hit without an owner, or of any other instance, stops it.
    // Unlike the third-person camera's filter, a part's camera switch and a collision object's
    // are not asked.
    class Callback : public QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback>
    {
    public:
        explicit Callback(QUADRON::MapInstance& map);

        bool needsCollisionWithBlock(const QUADRON::BlockPos& pos, btBroadphaseProxy* proxy) const override;
        bool needsCollisionWithInstance(QUADRON::Instance* instance, btBroadphaseProxy* proxy) const override;

    private:
        QUADRON::MapInstance& m_map;
    };

    bool canMutate() override { return findLookAtInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
    void initFromTable(const LUA_REGISTER::LuaFunctionRef&) override {}
};
}
