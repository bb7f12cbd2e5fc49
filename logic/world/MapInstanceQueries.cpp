/*
 * Answers which entities, objects or parts are in a box, near a point or first on a ray. The box
 * queries for entities and objects run a contact test whose filter looks at the owner of each
 * collider, then turn the contacts into a list without duplicates. Parts come from the scene, and
 * getNearbyEntities walks the object list without using physics.
 */
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"

#include <limits>
#include <set>

namespace QUADRON
{
namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The kind check must come before the cast: the user pointer is taken as an Instance only for
// instance objects.
Instance* ownerInstanceOf(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || !isInstanceObject(object))
        return nullptr;
    return static_cast<Instance*>(object->getUserPointer());
}

// Every contact of the box with an instance's collider that the filter lets through.
class TouchContacts : public AllHitsCollisionTest<ContactTestCallback>
{
public:
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        Instance* owner = ownerInstanceOf(proxy);
        return owner != nullptr && accepts(owner);
    }
    virtual bool accepts(Instance* owner) const = 0;
};

class TouchEntityContacts : public TouchContacts
{
public:
    explicit TouchEntityContacts(bool includeAll) : m_bIncludeAll(includeAll) {}

    bool accepts(Instance* owner) const override
    {
        const auto* entity = dynamic_cast<const Entity*>(owner);
        if (entity == nullptr || entity->isRemoved() || entity->getMap() == nullptr)
            return false;
        const ZEPH::Vector3& p = entity->getPosition();
        // A coordinate at the largest float on one axis is enough to keep the entity out of the
        // result.
        if (p.x == kLargestFloat || p.y == kLargestFloat || p.z == kLargestFloat)
            return false;
        // touchExclusion must be 0 in either mode; includeAll only lets in entities whose curHp is
        // 0 or less.
        return entity->touchExclusion == 0 && (m_bIncludeAll || entity->curHp > 0.0f);
    }

private:
    bool m_bIncludeAll;
};

class TouchObjectContacts : public TouchContacts
{
public:
    bool accepts(Instance* owner) const override { return dynamic_cast<const Object*>(owner) != nullptr; }
};

ZEPH::Box queryBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max) { return ZEPH::Box(min, max); }
}

std::vector<Entity*> MapInstance::getTouchEntities(const ZEPH::Vector3& min, const ZEPH::Vector3& max, bool includeAll)
{
    TouchEntityContacts contacts(includeAll);
    m_physicsWorld.contactTestBox(queryBox(min, max), contacts);
    std::vector<Entity*> found;
    std::set<std::int32_t> listed;
    for (const ContactTestResult& result : contacts.results)
    {
        const std::int32_t objId = result.target.getObjectID();
        // The contact is turned back into an entity through its object id, so one the map no
        // longer finds is dropped.
        Object* object = findObject(objId);
        Entity* entity = object != nullptr ? object->asEntity() : nullptr;
        // A box touching one collider gives several contact points: the entity is listed once.
        if (entity != nullptr && listed.insert(objId).second)
            found.push_back(entity);
    }
    return found;
}

std::vector<Object*> MapInstance::getTouchObject(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    TouchObjectContacts contacts;
    m_physicsWorld.contactTestBox(queryBox(min, max), contacts);
    std::vector<Object*> found;
    std::set<const Instance*> listed;
    for (const ContactTestResult& result : contacts.results)
    {
        const Instance* owner = result.target.findInstance();
        // Repeated contacts are recognised by the owning instance here, not by object id.
        if (!listed.insert(owner).second)
            continue;
        found.push_back(findObject(result.target.getObjectID()));
    }
    return found;
}

std::vector<Instance*> MapInstance::getTouchParts(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    std::vector<Instance*> parts;
    // Without a scene the answer is an empty list.
    if (m_pScene == nullptr)
        return parts;
    for (Instance* part : m_pScene->getPartByRange(queryBox(min, max)))
        parts.push_back(part);
    return parts;
}

std::vector<Entity*> MapInstance::getNearbyEntities(const ZEPH::Vector3& centre, float radius)
{
    std::vector<Entity*> found;
    const float radiusSq = radius * radius;
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity == nullptr || entity->isRemoved())
            continue;
        const ZEPH::Vector3 d = entity->getPosition() - centre;
        // Comparing squares avoids a square root, and the edge counts as inside: with radius 5, an
        // offset of (3, 0, 4) gives 25 <= 25. The entity's position is measured, not its collider.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= radiusSq)
            found.push_back(entity);
    }
    return found;
}

bool MapInstance::rayCast(const ZEPH::Vector3& from, const ZEPH::Vector3& to, float length, RayTestResult& hit)
{
    ClosestCollisionTest<RayTestCallback> closest;
    // -1 sets every mask bit, so the ray's mask rules out no collision group.
    closest.m_collisionFilterMask = -1;
    m_physicsWorld.rayTest(ZEPH::Ray(from, to - from), length, closest);
    // If the closest hit has kind -1 the whole cast counts as a miss, even with another collider
    // behind it. hit is written only on success, so on false the caller's value is unchanged.
    if (!closest.hit || closest.result.target.getKind() == -1)
        return false;
    hit = closest.result;
    return true;
}
}
