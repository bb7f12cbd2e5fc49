#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace QUADRON
{
// The dispatcher of a physics world. Its manifolds are ContactManifolds, which name the shapes
// that touched, and its near callback runs the narrowphase only on every third substep, or
// when a contact point it already holds broke or drifted.
class CollisionDispatcher : public btCollisionDispatcher
{
public:
    explicit CollisionDispatcher(btCollisionConfiguration* configuration);
    ~CollisionDispatcher() override;

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    // 1, 2, ... up to the substep limit of a tick, then 1 again; 0 before the first substep.
    int getSubstepNumber() const { return m_nSubstepNumber; }
    void setSubstepNumber(int number) { m_nSubstepNumber = number; }

private:
    int m_nSubstepNumber = 0;
};
}
