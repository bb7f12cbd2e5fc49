// The upload of the owned physical blocks' state: one client-to-server packet of type 10 a tick,
// one record per queued entry (repeats included), in queue order. The record's wire form is the
// packet catalogue's (id ZigZag LEB128, then 13 raw floats: position, rotation w x y z, linear
// and angular velocity).
#include "client/scene/SceneClient.h"

#include "client/network/ClientNetwork.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

namespace QUADRON
{
namespace
{
ZEPH::Vector3 toVector(const btVector3& v) { return ZEPH::Vector3(v.x(), v.y(), v.z()); }

C2SPacketUpdatePhysicalData::PhysicalDataInfo physicalDataOf(BasePart& part)
{
    C2SPacketUpdatePhysicalData::PhysicalDataInfo info;
    const ZEPH::Transform& world = part.getWorldTransform();
    info.partId = part.getInstanceID();
    info.position = world.getPosition();
    // Orthonormalised, and negated first when mirrored, so that scale and mirroring never
    // reach the rotation.
    info.rotation = world.basis.getRotationQuaternion();
    btCollisionObject* collider = part.getCollider();
    if (const btRigidBody* body = collider != nullptr ? btRigidBody::upcast(collider) : nullptr)
    {
        info.linearVelocity = toVector(body->getLinearVelocity());
        info.angularVelocity = toVector(body->getAngularVelocity());
    }
    else
    {
        info.linearVelocity = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        info.angularVelocity = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    }
    return info;
}
}

void SceneClient::uploadPhysicalData()
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::uploadPhysicalData");
    if (m_ownedParts.empty())
        return;
    auto packet = std::make_shared<C2SPacketUpdatePhysicalData>();
    packet->parts.reserve(m_ownedParts.size());
    for (BasePart* part : m_ownedParts)
        packet->parts.push_back(physicalDataOf(*part));
    m_ownedParts.clear();
    if (m_sender)
        m_sender(std::move(packet));
    else if (ClientNetwork* network = ClientNetwork::Instance())
        network->sendPacket(std::move(packet));
}
}
