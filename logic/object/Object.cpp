/*
 * Tracks an object's block cell, its map and its trigger spheres. lateTick detects a change of
 * cell, queues the object for the map's sphere check and refreshes the object's own spheres.
 * Sphere changes are not reported on the spot: they queue the sphere's owner with its map, and
 * sendObjectSphereEvent later delivers them. Only removal with notify reports directly.
 */
#include "logic/object/Object.h"

#include "logic/map/MapInstance.h"
#include "logic/object/ObjectSphere.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
Object::Object(World* world, std::int32_t objID)
    : m_nObjID(objID)
    , m_pWorld(world)
{
}

Object::~Object() = default;

// Map id 0 stands for being in no map, the same meaning setMapID gives it.
std::int32_t Object::getMapID() const
{
    return m_pMap != nullptr ? m_pMap->getMapId() : 0;
}

void Object::lateTick()
{
    // Floor, not a plain cast, which rounds toward zero: x = -0.5 belongs to cell -1, but a cast
    // would give 0 and merge it with the cell of 0.5.
    const std::int32_t cell[3] = {static_cast<std::int32_t>(std::floor(m_position.x)),
                                  static_cast<std::int32_t>(std::floor(m_position.y)),
                                  static_cast<std::int32_t>(std::floor(m_position.z))};
    // Computed afresh on each call, so a move from x = 3.9 to 4.1 raises the flag and the next
    // call drops it if the object stays in cell 4.
    m_bMovedCell = cell[0] != m_blockCell[0] || cell[1] != m_blockCell[1] || cell[2] != m_blockCell[2];
    if (m_bMovedCell)
    {
        m_blockCell[0] = cell[0];
        m_blockCell[1] = cell[1];
        m_blockCell[2] = cell[2];
        // Others' spheres test this object in the map's next sphere phase.
        if (m_pMap != nullptr)
            m_pMap->queueObjectSphereCheck(this);
    }
    // Runs even when the cell is unchanged, because a sphere's contents can change through
    // movement inside a single cell.
    updateObjectSphereAll();
}

bool Object::createObjectSphere(std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                                const ZEPH::Vector3& offset)
{
    if (m_objectSpheres.count(id) != 0)
        return false;
    auto sphere = std::make_unique<ObjectSphere>(this, id, enterRadius, leaveRadius, typeMask, offset);
    // The first test happens before the sphere is stored, but its report is only queued, and by
    // the time it is sent the sphere can be found by id.
    if (sphere->updateInside())
        queueSphereEvent();
    m_objectSpheres.emplace(id, std::move(sphere));
    return true;
}

bool Object::removeObjectSphere(std::int32_t id, bool notify)
{
    const auto found = m_objectSpheres.find(id);
    if (found == m_objectSpheres.end())
        return false;
    // The sphere leaves the table before it reports, so a script called from the report finds the
    // id free, and this local owner keeps the sphere alive until the function returns.
    std::unique_ptr<ObjectSphere> sphere = std::move(found->second);
    m_objectSpheres.erase(found);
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
    return found == m_objectSpheres.end() ? nullptr : found->second.get();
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

// The roles are reversed here: this object is taken out of the other's spheres, so it is
// sphereOwner that gets queued for the report.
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

// Empties the spheres without queueing a report, unlike the update and check functions.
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

// An object that is in no map has no queue to join, so nothing is recorded here.
void Object::queueSphereEvent()
{
    if (m_pMap != nullptr)
        m_pMap->addSphereEventObject(this);
}

void Object::setMapID(std::int32_t mapId)
{
    MapInstance* target = nullptr;
    if (mapId != 0 && m_pWorld != nullptr)
        target = m_pWorld->findMapInstance(mapId);
    if (target == m_pMap)
        return;
    // Leaving comes before joining because both set the object's map; the other way round, leaving
    // would undo the join. An object already in the target map returned above and is not moved
    // again.
    if (m_pMap != nullptr)
        m_pMap->leaveObject(this);
    if (target != nullptr)
        target->joinObject(this);
}

void Object::recordPrevState()
{
    m_nPrevMapID = getMapID();
    m_prevPosition = m_position;
}

// With a world the deletion is deferred to it. Without one the object deletes itself at once, so
// it must have been created with new and must not be used after the call.
void Object::destroy()
{
    if (m_pWorld != nullptr)
        m_pWorld->queueObjectDeletion(this);
    else
        delete this;
}
}
