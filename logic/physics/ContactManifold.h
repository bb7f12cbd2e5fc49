#pragma once

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace QUADRON
{
class BasePart;

// A contact manifold that also names the collision shapes that touched on each side: for a
// compound, the child. Every manifold of a physics world is one of these (its dispatcher makes
// them); one made without a narrowphase pass, as predictive contacts are, names no shapes.
ATTRIBUTE_ALIGNED16(class) ContactManifold : public btPersistentManifold
{
public:
    ContactManifold(const btCollisionObject* body0, const btCollisionObject* body1, btScalar contactBreakingThreshold,
                    btScalar contactProcessingThreshold);

    // Every manifold handled by a dispatcher of ours is one of these.
    static ContactManifold* from(btPersistentManifold* manifold) { return static_cast<ContactManifold*>(manifold); }

    // Takes each side's shape from the contact points: Bullet's compound algorithms store the
    // child index in them. Does nothing while the manifold has no points.
    void nameShapesFromPoints();

    // The part whose shape touched on side 0 or 1; null for anything else.
    BasePart* getInstance(int side) const;

    // The impulses the solver applied at all points, the measure a weld breaks by.
    static btScalar appliedImpulse(const btPersistentManifold& manifold);
    // A weld never breaks by a summed impulse up to this.
    static constexpr btScalar WeldHoldingImpulse = 0.2f;

    void* shapeUserPointer0 = nullptr;
    void* shapeUserPointer1 = nullptr;
    int shapeUserIndex0 = 0;
    int shapeUserIndex1 = 0;
    int shapeUserIndex2_0 = 0;
    int shapeUserIndex2_1 = 0;
};
}
