#pragma once

#include "logic/physics/CollisionTestCollectors.h"

namespace QUADRON
{
class MapInstance;

// The nearest hit of a third-person camera ray: what may stand between the eye and the camera.
// A block stops the ray only with "blockCameraOnCollision" and a collider. Game objects are
// told apart by class: an object by its configuration's "blockCameraOnCollision", a part when
// it collides and has "cameraCollideEnable", a script collision object by its can-block-camera
// switch; anything else stops the ray.
class CameraRayTestCallback : public ClosestCollisionTest<RayTestCallback>
{
public:
    explicit CameraRayTestCallback(MapInstance& map);

    bool needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy* proxy) const override;
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy* proxy) const override;

private:
    MapInstance& m_map;
};
}
