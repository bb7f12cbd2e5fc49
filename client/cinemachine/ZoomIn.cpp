/*
 * Keeps obstacles from standing between the camera and what it looks at. A ray goes from the
 * looked-at point towards the camera's final position through the current map's physics world, and
 * the callback decides for each block or instance whether it counts as an obstacle. On a hit the
 * camera state is rewritten to a place just in front of it; without a target, a map or a hit the
 * state stays as it came.
 */
#include "client/cinemachine/ZoomIn.h"

#include "client/cinemachine/BrainWorldLink.h"
#include "engine/log/Log.h"
#include "engine/math/Ray.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"

namespace Cinemachine
{
ZoomIn::Callback::Callback(QUADRON::MapInstance& map) : m_map(map)
{
    m_collisionFilterGroup = 1;
    // All bits set, so the mask excludes no group and the choice is left to the two functions
    // below.
    m_collisionFilterMask = -1;
}

bool ZoomIn::Callback::needsCollisionWithBlock(const QUADRON::BlockPos& pos, btBroadphaseProxy*) const
{
    const std::shared_ptr<QUADRON::BlockConfig> config = m_map.getBlockConfig(pos, true);
    // The null test must come first, as the other two read through the pointer.
    return config != nullptr && config->blockCameraOnCollision && config->collider.hasShape();
}

bool ZoomIn::Callback::needsCollisionWithInstance(QUADRON::Instance* instance, btBroadphaseProxy*) const
{
    if (instance == nullptr)
        return true;
    if (instance->isKindOf(QUADRON::Object::staticTypeName()))
    {
        auto* object = dynamic_cast<QUADRON::Object*>(instance);
        const QUADRON::Entity* entity = object != nullptr ? object->asEntity() : nullptr;
        // An object that is no entity gives null here and lets the ray pass.
        return entity != nullptr && entity->prop.blockCameraOnCollision != 0;
    }
    if (instance->isKindOf(QUADRON::BasePart::staticTypeName()))
    {
        const QUADRON::BasePart* part = QUADRON::BasePart::fromInstance(instance);
        return part != nullptr && part->getUseCollide();
    }
    return true;
}

void ZoomIn::MutateCameraState(CameraState& state, float)
{
    // Only the look-at instance's presence matters: the ray starts at the point looked at.
    if (findLookAtInstance() == nullptr)
        return;
    const ZEPH::Vector3 start = state.referenceLookAt;
    const ZEPH::Vector3 end = state.finalPosition();
    // Coinciding points give a zero vector, which has no direction to cast along or to step back
    // along.
    if (start == end)
    {
        if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Warning))
            ::Platform::AsyncLogger::capture("dev/client/Src/Cinemachine/avoider/ZoomIn", 30,
                                             "Cinemachine::ZoomIn::MutateCameraState", ZEPH::LogLevels::Warning,
                                             "ZoomIn::MutateCameraState: startPos == endPos, (%f, %f, %f)",
                                             static_cast<double>(start.x), static_cast<double>(start.y),
                                             static_cast<double>(start.z));
        return;
    }
    BrainWorldLink* link = worldLink();
    QUADRON::MapInstance* map = link != nullptr ? link->currentMap() : nullptr;
    if (map == nullptr)
        return;
    const ZEPH::Vector3 view = end - start;
    const float length = view.length();
    Callback test(*map);
    map->getPhysicsWorld().rayTest(ZEPH::Ray(start, view), length, test);
    if (!test.hit)
        return;
    // Steps back from the hit towards the looked-at point by twice the near clip distance, so the
    // near plane stays on the free side. With the target at z 0, the camera at z 10, a hit at z 6
    // and a near clip of 0.1, the camera lands at z 5.8.
    state.rawPosition = test.result.position - view.normalisedCopy() * (2.0f * state.nearClip);
    // The new raw position is already the complete result; a correction left from an earlier stage
    // would shift it off again.
    state.positionCorrection = {0.0f, 0.0f, 0.0f};
}
}
