/*
 * Ties an object's trigger spheres to its map: checks record changes inside the spheres, and the
 * object then queues itself on the map so that scripts hear of them later, through
 * sendObjectSphereEvent. The object owns its spheres through plain pointers, keyed by id. The map
 * is told when an object gains a sphere and when it loses its last one.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectSphere.h"
#include "logic/world/World.h"

#include <vector>

namespace QUADRON
{
// An id already in use is refused and its sphere stays as it was. Objects inside at creation count
// as changes and are queued for report.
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
    // Takes ownership, so the sphere is deleted on return. It leaves the table before the scripts
    // run, so they no longer find it under this id.
    const std::unique_ptr<ObjectSphere> sphere(found->second);
    m_objectSpheres.erase(found);
    if (m_objectSpheres.empty() && m_pMapInstance != nullptr)
        m_pMapInstance->forgetSphereOwner(this);
    if (notify)
    {
        // Records a change for each object still inside, which is then reported at once instead of
        // queued. Without notify, changes still pending are dropped with the sphere.
        sphere->removeAllInside();
        sphere->callSphereChange();
    }
    reportMemorySize();
    return true;
}

ObjectSphere* Object::getObjectSphere(std::int32_t id) const
{
    const auto found = m_objectSpheres.find(id);
    return found == m_objectSpheres.end() ? nullptr : found->second;
}

// Objects come in ascending id order; ids the world no longer knows are skipped.
std::vector<Object*> Object::getObjectSphereInside(std::int32_t id) const
{
    std::vector<Object*> inside;
    const ObjectSphere* sphere = getObjectSphere(id);
    if (sphere == nullptr || m_pWorld == nullptr)
        return inside;
    for (const std::int32_t objId : sphere->getInside())
        if (Object* object = m_pWorld->getObject(objId))
            inside.push_back(object);
    return inside;
}

bool Object::recheckOwnObjectSpheres()
{
    bool changed = false;
    // The |= calls updateInside on every sphere, where a short-circuiting || would stop at the
    // first change.
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->updateInside();
    return changed;
}

void Object::refreshOwnObjectSpheres()
{
    if (recheckOwnObjectSpheres())
        queueSphereEvent();
}

bool Object::updateObjectSphereAll()
{
    MapInstance* map = m_pMapInstance;
    if (map == nullptr)
        return false;
    recheckOwnObjectSpheres();
    const std::vector<Object*>& objects = map->getObjects();
    // Entry 0 of the map's list stands for the null object, so the loop starts at 1.
    for (std::size_t i = 1; i < objects.size(); ++i)
        objects[i]->checkInsideObjectSphere(this);
    const bool waiting = map->takeSphereEventObject(this);
    if (waiting)
        sendObjectSphereEvent();
    reportMemorySize();
    return waiting;
}

void Object::checkInsideObjectSphere(Object* other)
{
    // Most objects of a map own no sphere: the map asks every one of them.
    if (m_objectSpheres.empty())
        return;
    ZEPH_PROFILE_NAMED("QUADRON::Object::checkInsideObjectSphere");
    if (m_pMapInstance == nullptr || other->getMap() != m_pMapInstance)
    {
        // An object on another map, or on none, counts as having left all spheres.
        removeInsideObjectSphere(other);
        return;
    }
    bool changed = false;
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->checkInside(other);
    if (changed)
        queueSphereEvent();
}

void Object::removeInsideObjectSphere(Object* other)
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::removeInsideObjectSphere");
    bool changed = false;
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->removeInside(other);
    if (changed)
        queueSphereEvent();
    reportMemorySize();
}

void Object::removeAllInsideObjectSphere()
{
    bool changed = false;
    for (const auto& [id, sphere] : m_objectSpheres)
        changed |= sphere->removeAllInside();
    if (changed)
        queueSphereEvent();
    reportMemorySize();
}

void Object::sendObjectSphereEvent()
{
    if (m_objectSpheres.empty())
        return;
    ZEPH_PROFILE_NAMED("QUADRON::Object::sendObjectSphereEvent");
    // A script called from one report may remove spheres of this object: each is looked up again.
    std::vector<std::int32_t> ids;
    // Ids are collected instead of pointers, since a report may delete a sphere; one that is gone
    // by its turn is skipped below.
    for (const auto& [id, sphere] : m_objectSpheres)
        if (!sphere->getChanges().empty())
            ids.push_back(id);
    for (const std::int32_t id : ids)
        if (ObjectSphere* sphere = getObjectSphere(id))
            sphere->callSphereChange();
}

// Without a map nothing is queued, but the changes stay recorded in the spheres.
void Object::queueSphereEvent()
{
    if (m_pMapInstance != nullptr)
        m_pMapInstance->addSphereEventObject(this);
}
}
