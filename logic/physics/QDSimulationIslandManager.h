#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btVector3.h>

#include <map>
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
    using ContactGraph = std::map<btRigidBody*, std::vector<ContactEntry>>;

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
    // A body that leaves the world leaves the graph too.
    void forgetBody(const btCollisionObject* object);
    const ContactGraph& getContactGraph() const { return m_contactGraph; }

    void buildIslands(btDispatcher* dispatcher, btCollisionWorld* world);
    void processIslands(btDispatcher* dispatcher, btCollisionWorld* world, IslandCallback* callback);
    void buildAndProcessIslands(btDispatcher* dispatcher, btCollisionWorld* world, IslandCallback* callback);

private:
    void wakeNeighbours(btRigidBody* body, int depth);
    void wakeByMotion(btRigidBody* body, btScalar threshold);

    btAlignedObjectArray<btPersistentManifold*> m_islandManifolds;
    btAlignedObjectArray<btCollisionObject*> m_islandBodies;
    ContactGraph m_contactGraph;
};
}
