#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <functional>
#include <algorithm>
#include <map>
#include <vector>

namespace QUADRON
{
class Object;

// A trigger sphere attached to an object: the objIDs of the map's objects inside it, with an
// enter radius and a wider leave radius, and the changes not yet reported to the scripts. A
// plain distance test, run when objects move and when the sphere is made.
class ObjectSphere
{
public:
    // typeMask: bit (t - 1) makes objects of type code t count.
    ObjectSphere(Object* owner, std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                 const ZEPH::Vector3& offset);

    // Each answers whether a state changed (was inside, for removeInside). A removed object is
    // never inside.
    bool checkInside(Object* object);
    bool removeInside(Object* object);
    bool removeAllInside();
    bool updateInside();
    // Reports the pending changes through "object_call" and forgets them.
    void callSphereChange();
    std::int64_t getMemorySize() const;

    std::int32_t getId() const { return m_nId; }
    float getEnterRadiusSq() const { return m_fEnterRadiusSq; }
    float getLeaveRadiusSq() const { return m_fLeaveRadiusSq; }
    const ZEPH::Vector3& getOffset() const { return m_offset; }
    // Where the sphere is now: the owner's position plus the offset turned by its yaw.
    ZEPH::Vector3 getCentre() const;
    // Ascending: a sorted array, searched for every object of the map at each full check.
    using InsideIds = std::vector<std::int32_t, ZEPH::SA<std::int32_t>>;
    const InsideIds& getInside() const { return m_inside; }
    bool isInside(std::int32_t objId) const { return std::binary_search(m_inside.begin(), m_inside.end(), objId); }
    const std::map<std::int32_t, std::int32_t, std::less<std::int32_t>, ZEPH::SA<std::pair<const std::int32_t, std::int32_t>>>&
    getChanges() const
    {
        return m_changes;
    }

private:
    // Whether objects of the type code are tested at all (the type mask).
    bool counts(std::int32_t typeCode) const
    {
        return typeCode >= 1 && typeCode <= 32 && (m_nTypeMask & (1u << (typeCode - 1))) != 0;
    }
    // checkInside of an object of a counted kind, with the sphere's centre given.
    bool checkInsideAround(Object* object, const ZEPH::Vector3& centre);
    static float distanceSqFrom(const Object* object, const ZEPH::Vector3& centre);
    // checkInsideAround with the squared distance known; wasInside tells whether the id was inside.
    bool settleInside(Object* object, float distanceSq, bool& wasInside);
    void recordChange(std::int32_t objId) { ++m_changes[objId]; }

    // Where the id stands or would stand in m_inside.
    InsideIds::iterator insidePlace(std::int32_t objId);
    // Whether the id was inside (and is taken out).
    bool takeInside(std::int32_t objId);

    InsideIds m_inside;
    Object* m_pOwner;
    std::int32_t m_nId;
    float m_fEnterRadiusSq;
    float m_fLeaveRadiusSq;
    std::int32_t m_nTypeMask;
    ZEPH::Vector3 m_offset;
    std::map<std::int32_t, std::int32_t, std::less<std::int32_t>, ZEPH::SA<std::pair<const std::int32_t, std::int32_t>>>
        m_changes;
};
}
