/*
 * Applies two kinds of server records to the client's world: physical data to parts and transforms
 * to constraints. The physical handler makes sure of the world, map and scene first, then looks
 * each part up by id, refuses records with a non-finite number and hands velocities and a scaled
 * transform to the part. The constraint handler passes unscaled transforms to the constraint
 * manager. Neither keeps state of its own between packets.
 */
#include "client/network/ConstraintDataManager.h"
#include "client/network/PacketHandlerContext.h"
#include "client/network/S2CPlayerActionPacketHandles.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix3.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneManager.h"
#include "logic/world/BasePart.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/World.h"

#include <cmath>
#include <cstddef>

namespace QUADRON
{
namespace
{
ZEPH::Transform worldTransform(const ZEPH::Quaternion& rotation, const ZEPH::Vector3& position)
{
    return ZEPH::Transform(ZEPH::Matrix3(rotation), position);
}

// A non-finite value would place the part nowhere and reach its body in the physics world.
bool isFiniteRecord(const S2CPacketUpdatePhysicalData::PhysicalDataInfo& info)
{
    // std::isfinite refuses NaN as well as both infinities, so one bad component out of the
    // thirteen rejects the whole record.
    const ZEPH::Quaternion& q = info.rotation;
    return isFinitePosition(info.position) && isFinitePosition(info.linearVelocity) &&
           isFinitePosition(info.angularVelocity) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z);
}

// The server sends no scale: the part keeps its own.
ZEPH::Transform partTransform(BasePart& part, const ZEPH::Quaternion& rotation, const ZEPH::Vector3& position)
{
    // The transform's 3x3 part holds rotation and scale together, so a bare rotation would reset
    // the part's size. The order of the factors matters for a non-uniform scale such as (2, 1, 1):
    // swapped, it would skew a turned part.
    return ZEPH::Transform(ZEPH::Matrix3(rotation) * ZEPH::Matrix3(part.getScale()), position);
}
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketUpdatePhysicalData>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketUpdatePhysicalData");
    World* world = PacketHandlerContext::clientWorld();
    MapInstance* map = PacketHandlerContext::currentMap();
    // Null both without a world and without a scene manager, so the test below covers the two
    // cases.
    SceneManager* scenes = world != nullptr ? world->getSceneManager() : nullptr;
    if (scenes == nullptr || map == nullptr)
    {
        ZEPH_LOG_ERROR("update physical data before map create !!!");
        return;
    }
    // The parts are found by id; the map's scene only has to exist.
    scenes->getOrCreateScene(map);
    // Read once, so the parts of one packet share the same point within the tick.
    const float partialTick = PacketHandlerContext::renderPartialTick();
    std::size_t refused = 0;
    for (const auto& info : packet->parts)
    {
        BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(info.partId));
        if (part == nullptr)
            continue;
        if (!isFiniteRecord(info))
        {
            // The record is dropped before anything is written to the part, and the rest of the
            // packet still applies.
            ++refused;
            continue;
        }
        // Saved ahead of the simulation test, so a locally simulated part takes the server's
        // velocities too, though not its transform.
        part->setSavedVelocities(info.linearVelocity, info.angularVelocity);
        // A part this client simulates, or nobody does, keeps its own transform.
        if (!part->isSimulatedLocally())
            part->setNetworkTransform(partTransform(*part, info.rotation, info.position), info.interpolationTicks,
                                      partialTick);
    }
    if (refused != 0)
        ZEPH_LOG_ERROR("S2CPacketUpdatePhysicalData: %zu part records with a non-finite value dropped", refused);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketUpdateConstraintData>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketUpdateConstraintData");
    ConstraintDataManager* manager = ConstraintDataManager::Instance();
    if (manager == nullptr)
        return;
    for (const auto& item : packet->items)
        manager->applyTransform(item.id, worldTransform(item.rotation, item.position), false);
}
}
