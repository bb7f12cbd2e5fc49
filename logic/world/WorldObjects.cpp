/*
 * Files the world's objects by id and keeps the sets that the tick walks. A map leads from id to a
 * slot in a dense array, and slot 0 stands for "no slot", so the array needs a filler entry at
 * index 0 before the first spawn. Spawning fills a slot and joins the tick set; removal marks the
 * object, unfiles it and then destroys it. Lookups and listings skip objects marked as removed.
 * Freeing memory is a separate step, done from a queue.
 */
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

#include <cstdarg>
#include <cstdio>

namespace QUADRON
{
// Text longer than 1023 characters is cut by vsnprintf, which still terminates the buffer.
ZEPH::String World::bookkeepingReport(const char* operation, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    ZEPH::String text("ENGINE_EXCEPTION----------------\n\t");
    text += operation;
    text += "()\n\t";
    text += message;
    return text;
}

// A clash of ids is reported but does not stop the spawn: the new object takes over the slot. If
// id 7 sits in slot 3, the newcomer with id 7 is written to slot 3. No report is made when the old
// holder is already marked as removed.
bool World::spawnObject(Object* object)
{
    const std::int32_t id = object->getObjID();
    const auto found = m_objectSlotById.find(id);
    if (found != m_objectSlotById.end() && found->second != 0)
    {
        Object* current = m_objects[static_cast<std::size_t>(found->second)];
        ZEPH::String report;
        if (current == object)
            report = bookkeepingReport("doubleSpawnObject", "object double spawn, game:%s obj:%d map:%p removed:%d",
                                       m_strName.c_str(), id, static_cast<void*>(object->getMap()),
                                       object->isRemoved() ? 1 : 0);
        else if (current != nullptr && !current->isRemoved())
            report = bookkeepingReport("spawnObject", "old object not removed, game:%s obj:%d map:%p",
                                       m_strName.c_str(), id, static_cast<void*>(object->getMap()));
        if (!report.empty())
        {
            ZEPH::reportError("%s", report.c_str());
            ZEPH_LOG_ERROR("%s", report.c_str());
        }
    }
    // operator[] creates a missing entry with the value 0, which is how a new id is told from a
    // filed one. The reference stays valid below because only the array grows, not the map.
    std::int32_t& slot = m_objectSlotById[id];
    if (slot != 0)
        m_objects[static_cast<std::size_t>(slot)] = object;
    else
    {
        slot = static_cast<std::int32_t>(m_objects.size());
        m_objects.push_back(object);
    }
    m_tickObjects.insert(object);
    return true;
}

// Returns false for null, for an object already removed and for one of another world. The two
// bookkeeping errors further down are reported, yet the removal still runs to its end.
bool World::removeObject(Object* object)
{
    if (object == nullptr || object->isRemoved() || object->getWorld() != this)
        return false;
    const std::int32_t id = object->getObjID();
    if (object->getMap() != nullptr)
    {
        const ZEPH::String report =
            bookkeepingReport("removeObj", "removing object's map is not null, game:%s obj:%d map:%p",
                              m_strName.c_str(), id, static_cast<void*>(object->getMap()));
        ZEPH::reportError("%s", report.c_str());
        ZEPH_LOG_ERROR("%s", report.c_str());
        object->setMapID(0);
    }
    const auto found = m_objectSlotById.find(id);
    if (found == m_objectSlotById.end() || m_objects[static_cast<std::size_t>(found->second)] != object)
    {
        const ZEPH::String report =
            bookkeepingReport("removeObj", "removing object's is not in objectSet, game:%s obj:%d map:%p",
                              m_strName.c_str(), id, static_cast<void*>(object->getMap()));
        ZEPH::reportError("%s", report.c_str());
        ZEPH_LOG_ERROR("%s", report.c_str());
        object->setMapID(0);
    }
    // The mark comes before unfileObject and destroy, so the object already counts as removed
    // while they run.
    object->setRemoved(true);
    unfileObject(object);
    object->destroy();
    return true;
}

// Closes the gap in the array by moving the last object into it, so removal needs no shifting. The
// object must still report the id it was filed under.
void World::unfileObject(Object* object)
{
    const auto found = m_objectSlotById.find(object->getObjID());
    // The slot is given up only if it still holds this very object; after a spawn under the same
    // id it belongs to the newcomer.
    if (found != m_objectSlotById.end() && m_objects[static_cast<std::size_t>(found->second)] == object)
    {
        const auto slot = static_cast<std::size_t>(found->second);
        m_objectSlotById.erase(found);
        const std::size_t last = m_objects.size() - 1;
        if (slot != 0 && last != 0)
        {
            // With slots 1 to 5 in use, freeing slot 2 moves the object of slot 5 there, changes
            // its map entry from 5 to 2 and drops the last element. Without the entry change its
            // id would lead past the end.
            if (slot != last)
            {
                Object* moved = m_objects[last];
                m_objects[slot] = moved;
                if (moved != nullptr)
                {
                    const auto movedEntry = m_objectSlotById.find(moved->getObjID());
                    if (movedEntry != m_objectSlotById.end() && movedEntry->second == static_cast<std::int32_t>(last))
                        movedEntry->second = static_cast<std::int32_t>(slot);
                }
            }
            m_objects.pop_back();
        }
    }
    // Done even when the object held no slot, so that no tick set keeps a pointer to it.
    m_staticTickOnceObjects.erase(object);
    m_staticTickObjects.erase(object);
    m_tickObjects.erase(object);
}

// Takes the object out of the map, the array and the tick sets without marking it removed or
// calling destroy.
void World::releaseObject(Object* object) { unfileObject(object); }

Object* World::getObject(std::int32_t id) const
{
    const auto found = m_objectSlotById.find(id);
    if (found == m_objectSlotById.end())
        return nullptr;
    Object* object = m_objects[static_cast<std::size_t>(found->second)];
    return object != nullptr && !object->isRemoved() ? object : nullptr;
}

// Null means either that no live object has this id or that the object is not an entity.
Entity* World::getEntity(std::int32_t id) const
{
    Object* object = getObject(id);
    return object != nullptr ? object->asEntity() : nullptr;
}

DropItem* World::getDropItem(std::int32_t id) const
{
    Object* object = getObject(id);
    return object != nullptr ? object->asDropItem() : nullptr;
}

// The list is in slot order, which is not spawn order once a removal has moved the last object
// into a gap.
std::vector<Object*> World::getAllObject() const
{
    std::vector<Object*> result;
    result.reserve(m_objectSlotById.size());
    for (std::size_t slot = 1; slot < m_objects.size(); ++slot)
    {
        if (Object* object = m_objects[slot]; object != nullptr && !object->isRemoved())
            result.push_back(object);
    }
    return result;
}

std::vector<Entity*> World::getAllEntity() const
{
    std::vector<Entity*> result;
    result.reserve(m_objectSlotById.size());
    for (std::size_t slot = 1; slot < m_objects.size(); ++slot)
    {
        Object* object = m_objects[slot];
        if (object == nullptr || object->isRemoved())
            continue;
        if (Entity* entity = object->asEntity())
            result.push_back(entity);
    }
    return result;
}

std::vector<DropItem*> World::getAllDropItem() const
{
    std::vector<DropItem*> result;
    result.reserve(m_objectSlotById.size());
    for (std::size_t slot = 1; slot < m_objects.size(); ++slot)
    {
        Object* object = m_objects[slot];
        if (object == nullptr || object->isRemoved())
            continue;
        if (DropItem* item = object->asDropItem())
            result.push_back(item);
    }
    return result;
}

// The id is not filed here; the advancing counter is what keeps the next call from returning it
// again.
std::int32_t World::nextLocalID()
{
    while (true)
    {
        // Unsigned arithmetic: passing 2147483647 wraps instead of overflowing.
        m_nLocalIdCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nLocalIdCounter) + 1U);
        // After 2147483647 the counter becomes negative and restarts just above the base: with a
        // base of 1000 the next candidate is 1001.
        if (m_nLocalIdCounter <= 0)
            m_nLocalIdCounter = m_nLocalIdBase + 1;
        const auto found = m_objectSlotById.find(m_nLocalIdCounter);
        // Ids in use are passed over: if 1001 and 1002 are held, 1003 is returned.
        if (found == m_objectSlotById.end() || m_objects[static_cast<std::size_t>(found->second)] == nullptr)
            return m_nLocalIdCounter;
    }
}

void World::addToFirstObjectSet(Object* object)
{
    m_tickObjects.insert(object);
}

// Members get one staticTick in the next pass of World::tick over this set, which then empties it.
void World::addToStaticTickOnceSet(Object* object)
{
    m_staticTickOnceObjects.insert(object);
}

void World::addToStaticTickSet(Object* object)
{
    m_staticTickObjects.insert(object);
}

// The object stays filed by id, so getObject still finds it although later ticks pass it by.
std::size_t World::eraseFromFirstObjectSet(Object* object)
{
    return m_tickObjects.erase(object);
}

// Hands the object over for deletion. Each pointer may be queued only once, as every entry is
// deleted.
void World::queueObjectDeletion(Object* object)
{
    m_objectsToDelete.push_back(object);
}

void World::deleteQueuedObjects()
{
    // The list is moved to a local first, so a destructor that queues another object does not
    // change the vector being walked; that object waits for the next call.
    std::vector<Object*> queued = std::move(m_objectsToDelete);
    m_objectsToDelete.clear();
    for (Object* object : queued)
        delete object;
}
}
