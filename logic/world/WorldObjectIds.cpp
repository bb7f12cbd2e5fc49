/*
 * Moves a filed object to a new id by rewriting only the id-to-slot map, so it has to run while
 * the object still reports its old id.
 */
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

namespace QUADRON
{
bool World::refileObject(Object* object, std::int32_t newId)
{
    const auto held = m_objectSlotById.find(newId);
    if (held != m_objectSlotById.end() && m_objects[static_cast<std::size_t>(held->second)] != object)
    {
        // Two entries of one slot would leave a freed object filed.
        const ZEPH::String report =
            bookkeepingReport("spawnObject", "old object not removed, game:%s obj:%d map:%p", m_strName.c_str(), newId,
                              static_cast<void*>(object->getMap()));
        ZEPH::reportError("%s", report.c_str());
        ZEPH_LOG_ERROR("%s", report.c_str());
        return false;
    }
    const auto found = m_objectSlotById.find(object->getObjID());
    if (found == m_objectSlotById.end() || m_objects[static_cast<std::size_t>(found->second)] != object)
        return true; // not filed: removed already
    const std::int32_t slot = found->second;
    // The slot number is copied out first because erase invalidates the iterator. Erasing before
    // the insert also keeps the object filed when newId equals its old id.
    m_objectSlotById.erase(found);
    m_objectSlotById[newId] = slot;
    return true;
}
}
