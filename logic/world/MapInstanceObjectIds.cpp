/*
 * Moves a listed object to a new id in the map's index and, if it is waiting there, in the pending
 * table. Another object that holds the new id is made to leave the map first.
 */
#include "engine/log/Log.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"

namespace QUADRON
{
void MapInstance::refileObject(Object* object, std::int32_t newId)
{
    const std::int32_t oldId = object->getObjID();
    const auto found = m_objectIndexById.find(oldId);
    // The object must still carry its old id, as that is the key looked up here. One not filed
    // under it is left alone.
    if (found == m_objectIndexById.end() || m_objects[found->second] != object)
        return;
    if (const auto held = m_objectIndexById.find(newId); held != m_objectIndexById.end() && m_objects[held->second] != object)
    {
        Object* older = m_objects[held->second];
        ZEPH_LOG_ERROR("ENGINE_EXCEPTION----------------\n\tduplicated objID: %d, type: %s %s", newId,
                       older->getClassName().c_str(), object->getClassName().c_str());
        leaveObject(older);
    }
    // Looked up again: the leave may have moved the object to the freed index.
    const auto own = m_objectIndexById.find(oldId);
    const std::size_t index = own->second;
    m_objectIndexById.erase(own);
    m_objectIndexById[newId] = index;
    // Only the key changes; the entry itself is kept.
    if (const auto pending = m_pendingObjectIds.find(oldId);
        pending != m_pendingObjectIds.end() && *pending->second == object && m_pendingObjectIds.count(newId) == 0)
    {
        const auto entry = pending->second;
        m_pendingObjectIds.erase(pending);
        m_pendingObjectIds.emplace(newId, entry);
    }
}
}
