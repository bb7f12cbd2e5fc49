#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectSphere.h"

#include <vector>

namespace QUADRON
{
bool Object::createObjectSphere(std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                                const ZEPH::Vector3& offset)
{
    if (m_objectSpheres.count(id) != 0)
        return false;
    auto* sphere = new ObjectSphere(this, id, enterRadius, leaveRadius, typeMask, offset);
    m_objectSpheres.emplace(id, sphere);
    if (m_pMapInstance != nullptr)
        m_pMapInstance->noteSphereOwner(this);
    if (sphere->updateInside())
        queueSphereEvent();
    reportMemorySize();
    return true;
}

bool Object::removeObjectSphere(std::int32_t id, bool notify)
{
    const auto found = m_objectSpheres.find(id);
    if (found == m_objectSpheres.end())
        return false;
    const std::unique_ptr<ObjectSphere> sphere(found->second);
    m_objectSpheres.erase(found);
    if (m_objectSpheres.empty() && m_pMapInstance != nullptr)
        m_pMapInstance->forgetSphereOwner(this);
    reportMemorySize();
    if (notify)
    {
        sphere->removeAllInside();
        sphere->callSphereChange();
    }
    return true;
}

ObjectSphere* Object::getObjectSphere(std::int32_t id) const
{
    const auto found = m_objectSpheres.find(id);
    return found == m_objectSpheres.end() ? nullptr : found->second;
}

void Object::updateObjectSphereAll()
{
    bool changed = false;
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->updateInside();
    if (changed)
        queueSphereEvent();
}

void Object::checkInsideObjectSphere(Object* other)
{
    bool changed = false;
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->checkInside(other);
    if (changed)
        queueSphereEvent();
}

void Object::removeInsideObjectSphere(Object* sphereOwner)
{
    if (sphereOwner == nullptr || sphereOwner == this)
        return;
    bool changed = false;
    for (const auto& [id, sphere] : sphereOwner->m_objectSpheres)
        changed |= sphere->removeInside(this);
    if (changed)
        sphereOwner->queueSphereEvent();
}

void Object::clearInsideObjectSpheres()
{
    for (const auto& [id, sphere] : m_objectSpheres)
        sphere->removeAllInside();
}

void Object::sendObjectSphereEvent()
{
    // A script called from one report may remove spheres of this object.
    std::vector<std::int32_t> ids;
    for (const auto& [id, sphere] : m_objectSpheres)
        ids.push_back(id);
    for (const std::int32_t id : ids)
        if (ObjectSphere* sphere = getObjectSphere(id))
            sphere->callSphereChange();
}

void Object::queueSphereEvent()
{
    if (m_pMapInstance != nullptr)
        m_pMapInstance->addSphereEventObject(this);
}
}
