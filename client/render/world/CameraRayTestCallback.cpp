/*
 * Decides which candidates may stop the camera ray, while the base class collects the nearest hit.
 * Blocks must opt in through their configuration, whereas instances of an unrecognised class stop
 * the ray by default.
 */
#include "client/render/world/CameraRayTestCallback.h"

#include "logic/collisionbody/CollisionObject.h"
#include "logic/instance/Instance.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"

namespace QUADRON
{
CameraRayTestCallback::CameraRayTestCallback(MapInstance& map) : m_map(map)
{
    // All bits are set in both group and mask, so the choice is left to the two methods below.
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = -1;
}

bool CameraRayTestCallback::needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy*) const
{
    // A position without a configuration lets the ray through.
    const std::shared_ptr<BlockConfig> config = m_map.getBlockConfig(pos, true);
    return config != nullptr && config->blockCameraOnCollision && config->collider.hasShape();
}

bool CameraRayTestCallback::needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const
{
    if (instance == nullptr)
        return true;
    if (instance->isKindOf(Object::staticTypeName()))
    {
        // Of the objects only an entity has the camera switch, among its properties.
        auto* object = dynamic_cast<Object*>(instance);
        const Entity* entity = object != nullptr ? object->asEntity() : nullptr;
        // Objects that are not entities never stop the ray.
        return entity != nullptr && entity->prop.blockCameraOnCollision != 0;
    }
    if (instance->isKindOf(BasePart::staticTypeName()))
    {
        const BasePart* part = BasePart::fromInstance(instance);
        return part != nullptr && part->getUseCollide() && part->getCameraCollideEnable();
    }
    if (instance->isKindOf(CollisionObject::staticTypeName()))
    {
        const auto* collisionObject = dynamic_cast<const CollisionObject*>(instance);
        // If the cast fails despite the class name matching, the ray is stopped, unlike the object
        // and part cases above.
        return collisionObject == nullptr || collisionObject->getCanBlockCamera();
    }
    return true;
}
}
