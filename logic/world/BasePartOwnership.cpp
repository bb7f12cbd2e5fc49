/*
 * Decides who simulates a part and moves its body between local and remote simulation when the
 * owner changes. The local id is shared by all parts, and the questions about simulation are
 * answered by the owner of the join root, not of the part asked. setNetworkOwner saves the
 * velocities while the simulation is still local and gives them back once the body has been put
 * into the world again.
 */
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/BasePart.h"
#include "logic/world/NetworkOwnerJob.h"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
std::int64_t g_nLocalOwnerId = 0;
bool g_bLocalOwnerIdKnown = false;

bool isLocalOrNoOwner(std::uint64_t owner)
{
    // The id is compared even while it is not known, when it is 0.
    return owner == BasePart::NoOwner || owner == static_cast<std::uint64_t>(g_nLocalOwnerId);
}
}

std::int64_t BasePart::getLocalOwnerId() { return g_nLocalOwnerId; }

void BasePart::setLocalOwnerId(std::int64_t id)
{
    g_nLocalOwnerId = id;
    g_bLocalOwnerIdKnown = true;
}

bool BasePart::isLocalOwnerIdKnown() { return g_bLocalOwnerIdKnown; }

void BasePart::forgetLocalOwnerId()
{
    g_nLocalOwnerId = 0;
    g_bLocalOwnerIdKnown = false;
}

bool BasePart::isSimulatedLocally() { return isLocalOrNoOwner(findJoinRoot()->m_nNetworkOwner); }

bool BasePart::isOwnedLocally()
{
    return findJoinRoot()->m_nNetworkOwner == static_cast<std::uint64_t>(g_nLocalOwnerId);
}

void BasePart::setNetworkOwner(std::uint64_t owner)
{
    if (owner == m_nNetworkOwner)
        return;
    const std::uint64_t local = static_cast<std::uint64_t>(g_nLocalOwnerId);
    // Saved before the owner changes. If the root was simulated elsewhere, the saved values stay
    // as they are, so those last given to setSavedVelocities are the ones restored below.
    if (isLocalOrNoOwner(findJoinRoot()->m_nNetworkOwner))
    {
        btRigidBody* body = getConstraintBody();
        m_savedLinearVelocity = body != nullptr ? fromBullet(body->getLinearVelocity()) : ZEPH::Vector3::ZERO;
        m_savedAngularVelocity = body != nullptr ? fromBullet(body->getAngularVelocity()) : ZEPH::Vector3::ZERO;
    }
    // Only a change to or from the local id needs the body re-added. With local id 7, going from 5
    // to 9 just stores and reports the owner, while 7 to 9 or 9 to 7 goes through the world.
    const bool simulationMoves = m_nNetworkOwner == local || owner == local;
    m_nNetworkOwner = owner;
    if (simulationMoves)
    {
        // Back into the world, simulated or disabled by the new owner, with the saved velocities.
        removeFromPhysicsWorld();
        btRigidBody* body = getConstraintBody();
        if (body != nullptr)
            body->forceActivationState(ACTIVE_TAG);
        addToPhysicsWorld();
        if (body != nullptr)
        {
            body->clearForces();
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->activate(true);
            body->setLinearVelocity(toBullet(m_savedLinearVelocity));
            body->setAngularVelocity(toBullet(m_savedAngularVelocity));
        }
    }
    reportNetworkOwner();
    reportProperty("networkOwner");
}

void BasePart::claimOwnership(float seconds)
{
    using namespace std::chrono;
    const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const double product = static_cast<double>(seconds) * 1000.0;
    constexpr double limit = 9223372036854775807.0;
    // The bounds are tested before the cast because converting a double outside the integer's
    // range is undefined. A hold of 2.5 seconds gives 2500 ms, and a NaN or out-of-range one gives
    // the smallest integer, which puts the deadline far in the past.
    const std::int64_t hold = std::isfinite(product) && product > -limit && product < limit
                                  ? static_cast<std::int64_t>(product)
                                  : std::numeric_limits<std::int64_t>::min();
    m_nOwnershipDeadline = now + hold;
}

void BasePart::setSavedVelocities(const ZEPH::Vector3& linear, const ZEPH::Vector3& angular)
{
    m_savedLinearVelocity = linear;
    m_savedAngularVelocity = angular;
}

void BasePart::setNetworkTransform(const ZEPH::Transform& transform, std::int32_t /*ticks*/, float /*partialTick*/)
{
    setWorldTransform(transform, false, true, false);
}

void BasePart::reportNetworkOwner()
{
    if (NetworkOwnerJob* job = NetworkOwnerJob::ofScene(getScene()))
        job->onOwnerChanged(this, m_nNetworkOwner);
}

void BasePart::setDebugColour(const ZEPH::Color& colour)
{
    if (btCollisionObject* collider = getCollider())
        collider->setCustomDebugColor(btVector3(colour.r, colour.g, colour.b));
}

void BasePart::setWorldTransformFromPhysics(const ZEPH::Transform& bodyTransform)
{
    ZEPH::Transform placed = bodyTransform;
    // The part's scale replaces that of the body transform, so a part scaled (2, 1, 4) stays that
    // size.
    placed.setScale(getScale());
    setWorldTransform(placed, isSimulatedLocally(), true, false);
}
}
