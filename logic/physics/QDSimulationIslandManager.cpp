/*
 * Groups simulated bodies into islands with a union-find, decides which islands sleep, and hands
 * the awake ones with their contact manifolds to a solver callback. updateActivationState numbers
 * the bodies, buildContactGraph unites those that touch and records their contacts, and
 * wakeByContactGraph later reads those records and empties them. buildIslands sorts the union-find
 * and collects the manifolds that processIslands consumes, so the two run in that order, after the
 * island tags were refreshed from the final unions. The graph is stored by world array index, so
 * forgetBody and moveBody must follow changes to that array.
 */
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
// A static or kinematic body carries a negative tag, so the other body names the island: tags -1
// and 7 give 7. Two negative tags give -1, for which sortIslandManifolds keeps a slot.
int islandIdOf(const btPersistentManifold* manifold)
{
    const int tag0 = manifold->getBody0()->getIslandTag();
    return tag0 >= 0 ? tag0 : manifold->getBody1()->getIslandTag();
}

// Island, then the unique ids of body 0 and body 1: the same order on every run.
struct ByIslandDeterministic
{
    bool operator()(const btPersistentManifold* lhs, const btPersistentManifold* rhs) const
    {
        const int l = islandIdOf(lhs);
        const int r = islandIdOf(rhs);
        if (l != r)
            return l < r;
        // Both bodies need a broadphase handle here. Within one island the id pairs (3, 9), (3,
        // 12), (4, 1) stand in this order.
        const int l0 = lhs->getBody0()->getBroadphaseHandle()->m_uniqueId;
        const int r0 = rhs->getBody0()->getBroadphaseHandle()->m_uniqueId;
        if (l0 != r0)
            return l0 < r0;
        return lhs->getBody1()->getBroadphaseHandle()->m_uniqueId < rhs->getBody1()->getBroadphaseHandle()->m_uniqueId;
    }
};

// WANTS_DEACTIVATION does not count as awake, so buildIslands can put an island to sleep once its
// members have all reached that state.
bool keepsIslandAwake(const btCollisionObject* object)
{
    const int state = object->getActivationState();
    return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}

void wakeFromSleep(btCollisionObject* object, int state)
{
    object->setActivationState(state);
    // Without this reset a body woken to ACTIVE_TAG would keep its old rest time and could ask to
    // sleep again at once.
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
        // The numbers have no gaps, because they are also the element indices of the union-find:
        // dynamic, static, dynamic gives tags 0 and 1 and two elements. The static object keeps
        // the tag it had.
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
    const int islandCount = getUnionFind().getNumElements();
    m_islandCounts.assign(islandCount, 0);
    m_islandAwake.assign(islandCount, 0);
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        const int tag = objects[i]->getIslandTag();
        if (tag < 0 || tag >= islandCount)
            continue;
        ++m_islandCounts[tag];
        m_islandAwake[tag] |= keepsIslandAwake(objects[i]) ? 1 : 0;
    }
    for (int i = 0; i < objects.size(); ++i)
    {
        const int tag = objects[i]->getIslandTag();
        // Three bodies with tag 4, one active and two asleep, give count 3 and awake 1, so both
        // sleepers wake. In a touching pair the count is 2 and the sleeper is left to the contact
        // graph.
        if (tag < 0 || tag >= islandCount || m_islandCounts[tag] <= 2 || !m_islandAwake[tag])
            continue;
        if (objects[i]->getActivationState() == ISLAND_SLEEPING)
            wakeFromSleep(objects[i], WANTS_DEACTIVATION);
    }
}

QDSimulationIslandManager::Node* QDSimulationIslandManager::nodeOf(const btCollisionObject* body)
{
    const int index = body->getWorldArrayIndex();
    // The pointer is compared as well as the range, since the node at this index may be free or
    // filled for a different body.
    if (index < 0 || index >= int(m_nodes.size()) || m_nodes[index].body != body)
        return nullptr;
    return &m_nodes[index];
}

const std::vector<QDSimulationIslandManager::ContactEntry>* QDSimulationIslandManager::getContacts(
    const btCollisionObject* body) const
{
    // The cast is harmless because nodeOf changes nothing. The returned pointer leads into
    // m_nodes, so it must not be kept across calls that grow, move or clear the graph.
    const Node* node = const_cast<QDSimulationIslandManager*>(this)->nodeOf(body);
    return node != nullptr ? &node->entries : nullptr;
}

void QDSimulationIslandManager::addContact(btRigidBody* body, const ContactEntry& entry)
{
    const int index = body->getWorldArrayIndex();
    if (index < 0)
        return;
    // Growing may move the nodes in memory, so no Node pointer may be held across this call.
    if (index >= int(m_nodes.size()))
        m_nodes.resize(index + 1);
    Node& node = m_nodes[index];
    if (node.body == nullptr)
    {
        node.body = body;
        m_usedNodes.push_back(index);
    }
    node.entries.push_back(entry);
}

void QDSimulationIslandManager::clearGraph()
{
    // Visiting just the used nodes keeps the cost to the bodies that had contacts, and clear
    // leaves the entry vectors their capacity for the next step.
    for (int index : m_usedNodes)
    {
        m_nodes[index].body = nullptr;
        m_nodes[index].entries.clear();
    }
    m_usedNodes.clear();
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
        // The first point stands for the whole manifold. The entry is stored in both directions,
        // also for static and kinematic bodies, so that a moving kinematic body can wake its
        // neighbours in wakeByMotion.
        addContact(a, {b, {point.getPositionWorldOnB(), a->getWorldTransform().getOrigin()}});
        addContact(b, {a, {point.getPositionWorldOnA(), b->getWorldTransform().getOrigin()}});
        // Both bodies must be simulated, because a negative tag is no valid union-find element. A
        // body without contact response pushes nothing and so joins no island.
        if (!a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject() && a->hasContactResponse() &&
            b->hasContactResponse())
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
    for (int index : m_usedNodes)
    {
        btRigidBody* body = m_nodes[index].body;
        // A neighbour woken below becomes WANTS_DEACTIVATION and fails this test when its own turn
        // comes, so it starts no walk of its own and the depth limit holds.
        if (body->isStaticOrKinematicObject() || body->getActivationState() != ACTIVE_TAG)
            continue;
        // Speed 0.8 squares to 0.64 and counts as fast, while 0.7 squares to 0.49 and does not.
        const bool fast = body->getLinearVelocity().length2() > FastSpeedSquared ||
                          body->getAngularVelocity().length2() > FastSpeedSquared;
        wakeNeighbours(body, fast ? FastWakeDepth : SlowWakeDepth);
    }
}

void QDSimulationIslandManager::wakeNeighbours(btRigidBody* body, int depth)
{
    if (depth < 1)
        return;
    const Node* node = nodeOf(body);
    if (node == nullptr)
        return;
    for (const ContactEntry& entry : node->entries)
    {
        btRigidBody* other = entry.other;
        if (other->isStaticOrKinematicObject() || other->getActivationState() != ISLAND_SLEEPING)
            continue;
        // Waking before the recursion keeps the walk from coming back to this body through a ring
        // of contacts. In a sleeping chain B, C, D, E, F beside a fast body, depth 4 wakes B to E
        // and leaves F asleep.
        wakeFromSleep(other, WANTS_DEACTIVATION);
        wakeNeighbours(other, depth - 1);
    }
}

void QDSimulationIslandManager::wakeByContactGraph(btScalar timeStep)
{
    // A substep of 1/60 gives a threshold of 0.0002.
    const btScalar threshold = timeStep * MotionPerTimeStep;
    for (std::size_t i = 0; i < m_usedNodes.size(); ++i)
        wakeByMotion(m_nodes[m_usedNodes[i]].body, threshold);
    // buildContactGraph appends and never empties, so skipping this would mix old contact points
    // with new ones.
    clearGraph();
}

void QDSimulationIslandManager::wakeByMotion(btRigidBody* body, btScalar threshold)
{
    const Node* node = nodeOf(body);
    if (node == nullptr)
        return;
    const btVector3& origin = body->getWorldTransform().getOrigin();
    for (const ContactEntry& entry : node->entries)
    {
        btRigidBody* other = entry.other;
        const int state = body->getActivationState();
        if (other->isStaticOrKinematicObject() || (state != ACTIVE_TAG && state != WANTS_DEACTIVATION) ||
            other->getActivationState() != ISLAND_SLEEPING)
            continue;
        // Compares the body's distance to the recorded point now and then: 0.5 grown to 0.5003 is
        // a motion of 0.0003, above 0.0002. Circling the point at a constant distance counts as no
        // motion.
        const btScalar moved = entry.info.point.distance(origin) - entry.info.point.distance(entry.info.origin);
        if (btFabs(moved) <= threshold)
            continue;
        wakeFromSleep(other, ACTIVE_TAG);
        // The caller's loop may have passed this body while it still slept, so its own contacts
        // are tried now. The recursion ends because a woken body is no longer ISLAND_SLEEPING.
        wakeByMotion(other, threshold);
    }
}

void QDSimulationIslandManager::forgetBody(const btCollisionObject* object)
{
    for (int index : m_usedNodes)
    {
        std::erase_if(m_nodes[index].entries, [object](const ContactEntry& entry) { return entry.other == object; });
    }
    // nodeOf looks the object up by its world array index, so this has to run before the world
    // takes the object out and its index changes.
    if (Node* node = nodeOf(object))
    {
        node->body = nullptr;
        node->entries.clear();
        std::erase(m_usedNodes, object->getWorldArrayIndex());
    }
}

void QDSimulationIslandManager::moveBody(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= int(m_nodes.size()) || m_nodes[fromIndex].body == nullptr)
        return;
    if (toIndex >= int(m_nodes.size()))
        m_nodes.resize(toIndex + 1);
    // The place it moves to was freed by forgetBody.
    std::swap(m_nodes[fromIndex], m_nodes[toIndex]);
    // Removing object 3 of ten moves object 9 to place 3, so the used index 9 becomes 3. Without
    // this, clearGraph would miss the moved node.
    std::replace(m_usedNodes.begin(), m_usedNodes.end(), fromIndex, toIndex);
}

void QDSimulationIslandManager::buildIslands(btDispatcher* dispatcher, btCollisionWorld* world)
{
    BT_PROFILE("islandUnionFindAndQuickSort");
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    m_islandManifolds.resize(0);
    // Sorting makes the elements of an island neighbours, so a run of equal ids is one island: ids
    // 0, 0, 3 give the ranges 0 to 1 and 2 to 2.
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
            // m_sz holds the object's place in the world array, as storeIslandActivationState
            // wrote it, not a set size.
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
        // This pass follows the sleep pass, so a body activated below stays awake when
        // processIslands looks at it.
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
        // Without split islands the whole world is one group with id -1, and the solver gets the
        // dispatcher's own manifold list instead of the collected one.
        callback->processIsland(&objects[0], objects.size(), dispatcher->getInternalManifoldPointer(),
                                dispatcher->getNumManifolds(), -1);
        return;
    }
    const int manifoldCount = m_islandManifolds.size();
    sortIslandManifolds(world);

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
        // Islands and manifolds both ascend by id, so one cursor is enough. For islands 0, 2, 5
        // and manifold ids 2, 2, 5, island 0 gets none and leaves the cursor, island 2 takes two,
        // island 5 the last.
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
        // The cursor also moves past the manifolds of an island that was not solved, or later
        // islands would find none of theirs.
        if (islandManifoldCount != 0)
            startManifold = endManifold;
        m_islandBodies.resize(0);
    }
}

void QDSimulationIslandManager::sortIslandManifolds(btCollisionWorld* world)
{
    if (world->getDispatchInfo().m_deterministicOverlappingPairs)
    {
        // quickSort is not stable, so the comparator has to settle ties by the unique ids.
        m_islandManifolds.quickSort(ByIslandDeterministic());
        return;
    }
    // Island ids are union-find roots, below the element count; -1 sorts first.
    const int count = m_islandManifolds.size();
    const int islandCount = getUnionFind().getNumElements();
    // Counting at id + 2 leaves the start of each id at id + 1 after the running sum. Ids 2, -1,
    // 0, 2 with three elements give 0, 1, 1, 0, 2, then 0, 1, 2, 2, 4: -1 starts at 0, id 0 at 1,
    // id 2 at 2.
    m_islandCounts.assign(islandCount + 2, 0);
    for (int i = 0; i < count; ++i)
        ++m_islandCounts[islandIdOf(m_islandManifolds[i]) + 2];
    for (int k = 2; k < islandCount + 2; ++k)
        m_islandCounts[k] += m_islandCounts[k - 1];
    m_sortedManifolds.resize(count);
    for (int i = 0; i < count; ++i)
        m_sortedManifolds[m_islandCounts[islandIdOf(m_islandManifolds[i]) + 1]++] = m_islandManifolds[i];
    for (int i = 0; i < count; ++i)
        m_islandManifolds[i] = m_sortedManifolds[i];
}

void QDSimulationIslandManager::buildAndProcessIslands(btDispatcher* dispatcher, btCollisionWorld* world,
                                                       IslandCallback* callback)
{
    buildIslands(dispatcher, world);
    processIslands(dispatcher, world, callback);
}
}
