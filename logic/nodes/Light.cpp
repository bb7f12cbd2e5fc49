/*
 * Builds a light's collider on construction, gives a global light an empty box and hands out light
 * ids from one counter.
 */
#include "logic/nodes/Light.h"

#include "logic/physics/InstanceRigidBody.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
std::int32_t& lightIdCounter()
{
    static std::int32_t s_counter = 0;
    return s_counter;
}
}

Light::Light() { buildCollider(); }

Light::~Light() = default;

QUADRON_DEFINE_INSTANCE_TYPE(Light, MovableNode, "Light")

ZEPH::Box Light::getWorldAABB(bool includeChildren)
{
    if (m_nLightType != GlobalLight)
        return MovableNode::getWorldAABB(includeChildren);
    ZEPH::Box cleared;
    cleared.setEmpty();
    return cleared;
}

void Light::setID(std::int32_t id)
{
    std::int32_t& counter = lightIdCounter();
    if (id == 0)
    {
        m_nID = ++counter;
        return;
    }
    m_nID = id;
    // With the counter at 7, an explicit id of 3 leaves it there, so the next automatic id is 8.
    counter = std::max(counter, id);
}

std::int32_t Light::getLightID() { return ++lightIdCounter(); }
}
