/*
 * Runs Bullet's narrowphase for overlapping pairs, sparing a pair the work on substeps where its
 * cached contacts still hold. The near callback finds or makes the pair's algorithm, tests the
 * cached manifolds, runs the algorithm if needed and then names the touched shapes on the
 * resulting manifolds. Making or releasing a manifold moves a shared counter, and comparing it
 * around one narrowphase tells whether a compound's kept manifold list must be read again. Freeing
 * an algorithm drops its kept list.
 */
#include "logic/physics/CollisionDispatcher.h"

#include "logic/physics/ContactManifold.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btPoolAllocator.h>

#include <new>

namespace QUADRON
{
namespace
{
// Re-evaluates the cached points at the bodies' current transforms; true when one of them no
// longer holds (separated or slid beyond the breaking threshold) or there is none to trust.
bool cachedContactsBroke(const btManifoldArray& manifolds)
{
    // A pair without manifolds, or with an empty one, counts as broken, so its narrowphase runs on
    // each substep and a new touch is not found late.
    if (manifolds.size() == 0)
        return true;
    for (int m = 0; m < manifolds.size(); ++m)
    {
        btPersistentManifold* manifold = manifolds[m];
        if (manifold->getNumContacts() == 0)
            return true;
        const btTransform& transformA = manifold->getBody0()->getWorldTransform();
        const btTransform& transformB = manifold->getBody1()->getWorldTransform();
        const btScalar threshold = manifold->getContactBreakingThreshold();
        for (int i = 0; i < manifold->getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold->getContactPoint(i);
            // The results are written back into the manifold, so when the narrowphase is skipped
            // the solver still works with current positions and depths.
            point.m_positionWorldOnA = transformA(point.m_localPointA);
            point.m_positionWorldOnB = transformB(point.m_localPointB);
            point.m_distance1 = (point.m_positionWorldOnA - point.m_positionWorldOnB).dot(point.m_normalWorldOnB);
            if (point.m_distance1 > threshold)
                return true;
            // Removing the normal part leaves the sideways drift. With A's point at (0.03, 0.01,
            // 0), B's at the origin, normal (0, 1, 0) and threshold 0.02, the distance 0.01
            // passes, but the projected point (0.03, 0, 0) lies 0.03 away and the contact breaks.
            const btVector3 projected = point.m_positionWorldOnA - point.m_normalWorldOnB * point.m_distance1;
            if ((point.m_positionWorldOnB - projected).length() > threshold)
                return true;
        }
    }
    return false;
}

// The cast inside relies on getNewManifold building nothing but ContactManifolds.
void nameShapes(const btManifoldArray& manifolds)
{
    for (int m = 0; m < manifolds.size(); ++m)
        ContactManifold::from(manifolds[m])->nameShapesFromPoints();
}
}

CollisionDispatcher::CollisionDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
{
}

CollisionDispatcher::~CollisionDispatcher() = default;

void CollisionDispatcher::freeCollisionAlgorithm(void* algorithm)
{
    // The lists are keyed by address, and the allocator can hand the same address to a later
    // algorithm, which would then find a stale list of dead manifolds. Erasing an address that has
    // no list does nothing.
    if (!m_compoundManifolds.empty())
        m_compoundManifolds.erase(algorithm);
    btCollisionDispatcher::freeCollisionAlgorithm(algorithm);
}

const btManifoldArray& CollisionDispatcher::manifoldsOf(btCollisionAlgorithm* algorithm, bool compound)
{
    if (compound)
    {
        const auto kept = m_compoundManifolds.find(algorithm);
        if (kept != m_compoundManifolds.end())
            return kept->second;
    }
    // getAllContactManifolds appends, so the array is emptied first; its capacity stays for the
    // next pair. The returned reference holds this pair's manifolds only until the next call that
    // fills the scratch array.
    m_scratchManifolds.resize(0);
    algorithm->getAllContactManifolds(m_scratchManifolds);
    return m_scratchManifolds;
}

void CollisionDispatcher::releaseManifold(btPersistentManifold* manifold)
{
    ++m_manifoldChanges;
    btCollisionDispatcher::releaseManifold(manifold);
}

const btManifoldArray& CollisionDispatcher::refreshManifolds(btCollisionAlgorithm* algorithm, bool compound,
                                                             std::uint64_t changesBefore)
{
    if (!compound)
        return manifoldsOf(algorithm, false);
    // A newly added entry starts empty and must be filled even if the counter did not move, since
    // the algorithm may have made its manifolds before this narrowphase.
    const auto [place, added] = m_compoundManifolds.try_emplace(algorithm);
    btManifoldArray& kept = place->second;
    // A narrowphase that made or freed no manifold left the list as it was.
    if (added || m_manifoldChanges != changesBefore)
    {
        kept.resize(0);
        algorithm->getAllContactManifolds(kept);
    }
    return kept;
}

btPersistentManifold* CollisionDispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1)
{
    const btScalar breakingThreshold =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            ? btMin(body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processingThreshold =
        btMin(body0->getContactProcessingThreshold(), body1->getContactProcessingThreshold());
    void* memory = nullptr;
    // A ContactManifold is larger than Bullet's own manifold, so the pool serves only if its
    // elements were sized for it. Otherwise, or when the pool yields nothing, the memory comes
    // from btAlignedAlloc, which the base release frees for pointers outside the pool.
    if (m_persistentManifoldPoolAllocator->getElementSize() >= int(sizeof(ContactManifold)))
        memory = m_persistentManifoldPoolAllocator->allocate(sizeof(ContactManifold));
    if (memory == nullptr)
    {
        if (m_dispatcherFlags & CD_DISABLE_CONTACTPOOL_DYNAMIC_ALLOCATION)
            return nullptr;
        memory = btAlignedAlloc(sizeof(ContactManifold), 16);
    }
    ++m_manifoldChanges;
    auto* manifold = new (memory) ContactManifold(body0, body1, breakingThreshold, processingThreshold);
    // The index must be the slot that push_back is about to fill: with 5 manifolds listed, the new
    // one gets 5. The base release uses it to take the manifold out of the array.
    manifold->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(manifold);
    return manifold;
}

void CollisionDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info)
{
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(object0, object1))
        return;
    btCollisionObjectWrapper wrapper0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(), -1,
                                      -1);
    btCollisionObjectWrapper wrapper1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(), -1,
                                      -1);
    if (pair.m_algorithm == nullptr)
        pair.m_algorithm = dispatcher.findAlgorithm(&wrapper0, &wrapper1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (pair.m_algorithm == nullptr)
        return;
    // Valid only because this callback is installed on a CollisionDispatcher; with any other
    // dispatcher the cast would be undefined behavior.
    auto& self = static_cast<CollisionDispatcher&>(dispatcher);
    const bool compound = object0->getCollisionShape()->isCompound() || object1->getCollisionShape()->isCompound();
    // Substeps 3, 6 and so on, and also 0, run without looking at the cache; 1, 2, 4 and 5 run
    // only if a cached contact broke.
    if (self.m_nSubstepNumber % 3 != 0 && !cachedContactsBroke(self.manifoldsOf(pair.m_algorithm, compound)))
        return;
    // Must be read before the algorithm runs, or manifolds it makes or frees would go unnoticed by
    // refreshManifolds.
    const std::uint64_t changesBefore = self.m_manifoldChanges;
    btManifoldResult result(&wrapper0, &wrapper1);
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE)
    {
        pair.m_algorithm->processCollision(&wrapper0, &wrapper1, info, &result);
    }
    else
    {
        const btScalar timeOfImpact = pair.m_algorithm->calculateTimeOfImpact(object0, object1, info, &result);
        if (info.m_timeOfImpact > timeOfImpact)
            info.m_timeOfImpact = timeOfImpact;
    }
    nameShapes(self.refreshManifolds(pair.m_algorithm, compound, changesBefore));
}
}
