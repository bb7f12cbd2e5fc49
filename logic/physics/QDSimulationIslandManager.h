#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btVector3.h>

#include <vector>

class btRigidBody;

namespace QUADRON
{
// The island manager of a dynamics world. Unlike Bullet's it unites bodies only through real
// contacts (points, predictive contacts, constraints), never through mere broadphase overlap;
// it never wakes a whole island because one member is awake, but wakes sleeping bodies through
// a graph of last step's contacts; and it wakes islands of more than two bodies that hold an
// awake member. Bullet's own island building is not virtual, so buildIslands, processIslands
// and buildAndProcessIslands here replace it for callers that hold this class.
class QDSimulationIslandManager : public btSimulationIslandManager
{
public:
    struct ContactInfo
    {
        btVector3 point;  // a contact point on the other body, world space
        btVector3 origin; // this body's origin when the entry was made
    };
    struct ContactEntry
    {
        btRigidBody* other;
        ContactInfo info;
    };

    // Squared speeds above this wake four contacts deep instead of one.
    static constexpr btScalar FastSpeedSquared = 0.5f;
    static constexpr int FastWakeDepth = 4;
    static constexpr int SlowWakeDepth = 1;
    // The motion threshold of the contact-graph wake, per second of substep.
    static constexpr btScalar MotionPerTimeStep = 0.012f;

    // Tags every simulated object and resets the union-find; unites nothing.
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;

    // Islands of more than two bodies with an awake member wake their sleeping members.
    void wakeLargeIslands(btCollisionWorld* world);
    // Records this step's contacts, unites the touching bodies and wakes the neighbours of
    // awake bodies.
    void buildContactGraph(btDispatcher* dispatcher, btCollisionWorld* world);
    // Wakes sleeping bodies whose recorded neighbour moved relative to the contact point by
    // more than timeStep x MotionPerTimeStep, then empties the graph.
    void wakeByContactGraph(btScalar timeStep);
    // A body that leaves the world leaves the graph too. The graph is kept by the bodies'
    // places in the world's object array: when the world moves its last object into the freed
    // place, moveBody follows.
    void forgetBody(const btCollisionObject* object);
    void moveBody(int fromIndex, int toIndex);
    // The bodies that hold contacts in the graph, and the contacts of one (null for none).
    std::size_t getContactGraphSize() const { return m_usedNodes.size(); }
    const std::vector<ContactEntry>* getContacts(const btCollisionObject* body) const;

    void buildIslands(btDispatcher* dispatcher, btCollisionWorld* world);
    void processIslands(btDispatcher* dispatcher, btCollisionWorld* world, IslandCallback* callback);
    void buildAndProcessIslands(btDispatcher* dispatcher, btCollisionWorld* world, IslandCallback* callback);

private:
    struct Node
    {
        btRigidBody* body = nullptr;
        std::vector<ContactEntry> entries;
    };

    void addContact(btRigidBody* body, const ContactEntry& entry);
    Node* nodeOf(const btCollisionObject* body);
    void clearGraph();
    void wakeNeighbours(btRigidBody* body, int depth);
    void wakeByMotion(btRigidBody* body, btScalar threshold);
    // Manifolds by island id in a stable counting sort; the deterministic order sorts further.
    void sortIslandManifolds(btCollisionWorld* world);

    btAlignedObjectArray<btPersistentManifold*> m_islandManifolds;
    btAlignedObjectArray<btCollisionObject*> m_islandBodies;
    // The graph by the bodies' places in the world's array; nodes keep their capacity.
    std::vector<Node> m_nodes;
    std::vector<int> m_usedNodes; // in the order they were first given a contact
    // Scratch of the per-island passes, kept to avoid allocating each substep.
    std::vector<int> m_islandCounts;
    std::vector<char> m_islandAwake;
    std::vector<btPersistentManifold*> m_sortedManifolds;
};
}
