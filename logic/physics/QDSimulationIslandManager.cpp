#include "logic/physics/QDSimulationIslandManager.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>

namespace QUADRON
{
namespace
{
int islandIdOf(const btPersistentManifold* manifold)
{
    const int tag0 = manifold->getBody0()->getIslandTag();
    return tag0 >= 0 ? tag0 : manifold->getBody1()->getIslandTag();
}

struct ByIsland
{
    bool operator()(const btPersistentManifold* lhs, const btPersistentManifold* rhs) const
    {
        return islandIdOf(lhs) < islandIdOf(rhs);
    }
};

// Island, then the unique ids of body 0 and body 1: the same order on every run.
struct ByIslandDeterministic
{
    bool operator()(const btPersistentManifold* lhs, const btPersistentManifold* rhs) const
    {
        const int l = islandIdOf(lhs);
        const int r = islandIdOf(rhs);
        if (l != r)
            return l < r;
        const int l0 = lhs->getBody0()->getBroadphaseHandle()->m_uniqueId;
        const int r0 = rhs->getBody0()->getBroadphaseHandle()->m_uniqueId;
        if (l0 != r0)
            return l0 < r0;
        return lhs->getBody1()->getBroadphaseHandle()->m_uniqueId < rhs->getBody1()->getBroadphaseHandle()->m_uniqueId;
    }
};

bool keepsIslandAwake(const btCollisionObject* object)
{
    const int state = object->getActivationState();
    return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}

void wakeFromSleep(btCollisionObject* object, int state)
{
    object->setActivationState(state);
    object->setDeactivationTime(0.0f);
}
}

void QDSimulationIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher*)
{
    int index = 0;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject())
            object->setIslandTag(index++);
        object->setCompanionId(-1);
        object->setHitFraction(1.0f);
    }
    initUnionFind(index);
}

void QDSimulationIslandManager::wakeLargeIslands(btCollisionWorld* world)
{
    // Grouped by the island tags that storeIslandActivationState just wrote, so the union-find
    // stays intact for the contact unions that follow.
    std::map<int, std::vector<btCollisionObject*>> islands;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        if (objects[i]->getIslandTag() >= 0)
            islands[objects[i]->getIslandTag()].push_back(objects[i]);
    }
    for (auto& [islandId, members] : islands)
    {
        if (members.size() <= 2 || std::none_of(members.begin(), members.end(), keepsIslandAwake))
            continue;
        for (btCollisionObject* member : members)
        {
            if (member->getActivationState() == ISLAND_SLEEPING)
                wakeFromSleep(member, WANTS_DEACTIVATION);
        }
    }
}

void QDSimulationIslandManager::buildContactGraph(btDispatcher* dispatcher, btCollisionWorld*)
{
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        btRigidBody* a = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold->getBody0()));
        if (a == nullptr)
            continue;
        btRigidBody* b = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold->getBody1()));
        if (b == nullptr)
            continue;
        const btManifoldPoint& point = manifold->getContactPoint(0);
        m_contactGraph[a].push_back({b, {point.getPositionWorldOnB(), a->getWorldTransform().getOrigin()}});
        m_contactGraph[b].push_back({a, {point.getPositionWorldOnA(), b->getWorldTransform().getOrigin()}});
        if (!a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject() && a->hasContactResponse() &&
            b->hasContactResponse())
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
    for (auto& [body, entries] : m_contactGraph)
    {
        if (body->isStaticOrKinematicObject() || body->getActivationState() != ACTIVE_TAG)
            continue;
        const bool fast = body->getLinearVelocity().length2() > FastSpeedSquared ||
                          body->getAngularVelocity().length2() > FastSpeedSquared;
        wakeNeighbours(body, fast ? FastWakeDepth : SlowWakeDepth);
    }
}

void QDSimulationIslandManager::wakeNeighbours(btRigidBody* body, int depth)
{
    if (depth < 1)
        return;
    auto found = m_contactGraph.find(body);
    if (found == m_contactGraph.end())
        return;
    for (const ContactEntry& entry : found->second)
    {
        btRigidBody* other = entry.other;
        if (other->isStaticOrKinematicObject() || other->getActivationState() != ISLAND_SLEEPING)
            continue;
        wakeFromSleep(other, WANTS_DEACTIVATION);
        wakeNeighbours(other, depth - 1);
    }
}

void QDSimulationIslandManager::wakeByContactGraph(btScalar timeStep)
{
    const btScalar threshold = timeStep * MotionPerTimeStep;
    for (auto& entry : m_contactGraph)
        wakeByMotion(entry.first, threshold);
    m_contactGraph.clear();
}

void QDSimulationIslandManager::wakeByMotion(btRigidBody* body, btScalar threshold)
{
    auto found = m_contactGraph.find(body);
    if (found == m_contactGraph.end())
        return;
    const btVector3& origin = body->getWorldTransform().getOrigin();
    for (const ContactEntry& entry : found->second)
    {
        btRigidBody* other = entry.other;
        const int state = body->getActivationState();
        if (other->isStaticOrKinematicObject() || (state != ACTIVE_TAG && state != WANTS_DEACTIVATION) ||
            other->getActivationState() != ISLAND_SLEEPING)
            continue;
        const btScalar moved = entry.info.point.distance(origin) - entry.info.point.distance(entry.info.origin);
        if (btFabs(moved) <= threshold)
            continue;
        wakeFromSleep(other, ACTIVE_TAG);
        wakeByMotion(other, threshold);
    }
}

void QDSimulationIslandManager::forgetBody(const btCollisionObject* object)
{
    for (auto it = m_contactGraph.begin(); it != m_contactGraph.end();)
    {
        if (it->first == object)
        {
            it = m_contactGraph.erase(it);
            continue;
        }
        std::erase_if(it->second, [object](const ContactEntry& entry) { return entry.other == object; });
        ++it;
    }
}

void QDSimulationIslandManager::buildIslands(btDispatcher* dispatcher, btCollisionWorld* world)
{
    BT_PROFILE("islandUnionFindAndQuickSort");
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    m_islandManifolds.resize(0);
    getUnionFind().sortIslands();
    const int elementCount = getUnionFind().getNumElements();
    int end = 1;
    for (int start = 0; start < elementCount; start = end)
    {
        const int islandId = getUnionFind().getElement(start).m_id;
        for (end = start + 1; end < elementCount && getUnionFind().getElement(end).m_id == islandId; ++end)
        {
        }
        bool allSleeping = true;
        for (int i = start; i < end && allSleeping; ++i)
        {
            const btCollisionObject* object = objects[getUnionFind().getElement(i).m_sz];
            if (object->getIslandTag() == islandId && keepsIslandAwake(object))
                allSleeping = false;
        }
        // An island with an awake member keeps its members' states: the contact graph decides
        // which sleeping ones wake.
        if (!allSleeping)
            continue;
        for (int i = start; i < end; ++i)
        {
            btCollisionObject* object = objects[getUnionFind().getElement(i).m_sz];
            if (object->getIslandTag() == islandId)
                object->setActivationState(ISLAND_SLEEPING);
        }
    }

    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (object0->getActivationState() == ISLAND_SLEEPING && object1->getActivationState() == ISLAND_SLEEPING)
            continue;
        // Kinematic objects unite nothing, but wake what they push.
        if (object0->isKinematicObject() && object0->getActivationState() != ISLAND_SLEEPING &&
            object0->hasContactResponse())
            object1->activate();
        if (object1->isKinematicObject() && object1->getActivationState() != ISLAND_SLEEPING &&
            object1->hasContactResponse())
            object0->activate();
        if (getSplitIslands() && dispatcher->needsResponse(object0, object1))
            m_islandManifolds.push_back(manifold);
    }
}

void QDSimulationIslandManager::processIslands(btDispatcher* dispatcher, btCollisionWorld* world,
                                               IslandCallback* callback)
{
    BT_PROFILE("processIslands");
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    if (!getSplitIslands())
    {
        callback->processIsland(&objects[0], objects.size(), dispatcher->getInternalManifoldPointer(),
                                dispatcher->getNumManifolds(), -1);
        return;
    }
    const int manifoldCount = m_islandManifolds.size();
    if (world->getDispatchInfo().m_deterministicOverlappingPairs)
        m_islandManifolds.quickSort(ByIslandDeterministic());
    else
        m_islandManifolds.quickSort(ByIsland());

    const int elementCount = getUnionFind().getNumElements();
    int startManifold = 0;
    int endManifold = 1;
    int end = 1;
    for (int start = 0; start < elementCount; start = end)
    {
        const int islandId = getUnionFind().getElement(start).m_id;
        bool islandSleeping = true;
        for (end = start; end < elementCount && getUnionFind().getElement(end).m_id == islandId; ++end)
        {
            btCollisionObject* object = objects[getUnionFind().getElement(end).m_sz];
            m_islandBodies.push_back(object);
            if (object->isActive())
                islandSleeping = false;
        }
        int islandManifoldCount = 0;
        btPersistentManifold** islandManifolds = nullptr;
        if (startManifold < manifoldCount && islandIdOf(m_islandManifolds[startManifold]) == islandId)
        {
            islandManifolds = &m_islandManifolds[startManifold];
            for (endManifold = startManifold + 1;
                 endManifold < manifoldCount && islandIdOf(m_islandManifolds[endManifold]) == islandId; ++endManifold)
            {
            }
            islandManifoldCount = endManifold - startManifold;
        }
        if (!islandSleeping)
            callback->processIsland(&m_islandBodies[0], m_islandBodies.size(), islandManifolds, islandManifoldCount,
                                    islandId);
        if (islandManifoldCount != 0)
            startManifold = endManifold;
        m_islandBodies.resize(0);
    }
}

void QDSimulationIslandManager::buildAndProcessIslands(btDispatcher* dispatcher, btCollisionWorld* world,
                                                       IslandCallback* callback)
{
    buildIslands(dispatcher, world);
    processIslands(dispatcher, world, callback);
}
}
