/*
 * Notes touching pairs of parts and, when just one of their two join roots is simulated locally,
 * gives both roots the unknown owner and a timed claim, then makes their bodies static if the
 * local owner id is known.
 */
#include "logic/world/NetworkOwnerJob.h"

#include "logic/instance/Scene.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/BasePart.h"

#include <algorithm>

namespace QUADRON
{
NetworkOwnerJob::NetworkOwnerJob(Scene* scene)
    : m_pScene(scene)
{
}

NetworkOwnerJob::~NetworkOwnerJob() = default;

NetworkOwnerJob* NetworkOwnerJob::ofScene(const Scene* scene)
{
    // A scene holds no other kind of flush job.
    return scene != nullptr ? static_cast<NetworkOwnerJob*>(scene->getNetworkOwnerJob()) : nullptr;
}

void NetworkOwnerJob::recordTouch(BasePart* a, BasePart* b)
{
    if (a == nullptr || b == nullptr)
        return;
    const std::int64_t idA = a->getInstanceID();
    const std::int64_t idB = b->getInstanceID();
    // Ordering the ids makes a touch of 9 with 4 and one of 4 with 9 the same entry (4, 9), so the
    // set holds it once.
    m_touchPairs.insert({std::min(idA, idB), std::max(idA, idB)});
    BasePart* rootA = a->getJoinRootPart();
    BasePart* rootB = b->getJoinRootPart();
    // Two parts under the same root also end here, as the root is compared with itself.
    if (rootA->isSimulatedLocally() == rootB->isSimulatedLocally())
        return;
    for (BasePart* root : {rootA, rootB})
    {
        root->setNetworkOwner(BasePart::UnknownOwner);
        root->claimOwnership(OwnershipHoldSeconds);
    }
    if (!BasePart::isLocalOwnerIdKnown())
        return;
    // After the owner change: re-entering the world with mass would clear the flag again.
    for (BasePart* root : {rootA, rootB})
    {
        if (const std::shared_ptr<InstanceRigidBody>& body = root->getBody())
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
}
}
