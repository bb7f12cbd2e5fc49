#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstdint>
#include <unordered_map>

namespace QUADRON
{
// The dispatcher of a physics world. Its manifolds are ContactManifolds, which name the shapes
// that touched, and its near callback runs the narrowphase only on every third substep, or
// when a contact point it already holds broke or drifted.
// Main thread only: the manifolds of a pair are read into the dispatcher's own arrays.
class CollisionDispatcher : public btCollisionDispatcher
{
public:
    explicit CollisionDispatcher(btCollisionConfiguration* configuration);
    ~CollisionDispatcher() override;

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void freeCollisionAlgorithm(void* algorithm) override;

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    // 1, 2, ... up to the substep limit of a tick, then 1 again; 0 before the first substep.
    int getSubstepNumber() const { return m_nSubstepNumber; }
    void setSubstepNumber(int number) { m_nSubstepNumber = number; }

private:
    // The manifolds of a pair's algorithm. A compound's algorithm walks a slot for every child
    // to list them; its list changes only when its narrowphase makes or frees a manifold, so it
    // is kept, listed again only after such a narrowphase, until the algorithm is freed.
    const btManifoldArray& manifoldsOf(btCollisionAlgorithm* algorithm, bool compound);
    const btManifoldArray& refreshManifolds(btCollisionAlgorithm* algorithm, bool compound,
                                            std::uint64_t changesBefore);

    int m_nSubstepNumber = 0;
    // Manifolds made and freed so far.
    std::uint64_t m_manifoldChanges = 0;
    btManifoldArray m_scratchManifolds;
    std::unordered_map<const void*, btManifoldArray> m_compoundManifolds;
};
}
