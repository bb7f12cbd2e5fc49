/*
 * Runs one tick of the player's control: it moves the entity, updates the bobbing values, then
 * either holds camera mode or sends the movement packet. Driving is preferred to the automatic
 * path, and the path to walking. Events raised on the way may attach another entity, so the entity
 * is compared again after them and the rest of the tick dropped if it changed. A disabled control
 * skips the movement but still runs the camera and packet steps.
 */
#include "client/entity/PlayerControl.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "logic/world/BasePart.h"
#include "logic/world/MoveBase.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr float WalkedDistanceScale = 0.6f;
constexpr float BobSpeedCap = 0.1f;
constexpr float BobSmoothing = 0.4f;
constexpr float TiltSmoothing = 0.8f;

bool isValidComponent(float value) { return !std::isnan(value) && value != std::numeric_limits<float>::max(); }
}

void PlayerControl::tick()
{
    ZEPH_PROFILE_NAMED("PlayerControl::tick");
    EntityClient* entity = m_pEntity;
    if (entity == nullptr || entity->getMap() == nullptr)
        return;
    // Both are read before the move, which can change them; keepStandPoint needs the part and the
    // point from the start of the tick.
    const std::int64_t keptPartId = entity->standingPartId;
    const ZEPH::Vector3 keptPoint = entity->hitchingPos;
    if (m_bEnable)
    {
        ZEPH_PROFILE_NAMED("PlayerControl::tick.logic");
        tickEnabled(*entity);
        // A player event may have given the control another entity.
        if (m_pEntity != entity)
            return;
    }
    if (entity->isMainPlayer() && entity->isCameraMode())
    {
        ZEPH_PROFILE_NAMED("PlayerControl::tick.last");
        holdCameraMode(*entity);
        return;
    }
    ZEPH_PROFILE_NAMED("PlayerControl::tick.sendPacket");
    sendMovePacket();
    keepStandPoint(*entity, keptPartId, keptPoint);
}

void PlayerControl::tickEnabled(EntityClient& entity)
{
    const std::uint32_t tick = entity.getTickCount();
    beginMove(entity);
    if (!(entity.standingPartAnchor == ZEPH::Vector3::ZERO))
        entity.hitchingPos = entity.standingPartAnchor;
    entity.followHitching();

    // Input from the player wins over the path. The path is stopped before the event, so the
    // handler already sees the control as not moving automatically.
    if (m_bAutoMoving && (m_forward != 0.0f || m_strafe != 0.0f))
    {
        stopAutoMove();
        if (Entity* player = eventPlayer())
            raisePlayerEvent(*player, "onAutoMoveInterrupt");
        if (m_pEntity != &entity)
            return;
    }
    if (entity.config->carMove && entity.canMove())
    {
        // Only the turn made by this tick's driving is passed on: from 30 to 33 degrees the camera
        // gets 3.
        const float yawBefore = entity.getRotationYaw();
        entity.carMove(m_forward, m_strafe, m_bBraking);
        calculateCameraWhenDriving(entity, entity.getRotationYaw() - yawBefore);
    }
    else if (m_bAutoMoving)
        autoMoveStep(entity);
    else
        walk(entity);
    if (m_pEntity != &entity)
        return;

    entity.refreshCollidableUnderfoot();
    entity.updateStandingTarget();
    updateBobbing(entity);
    endMove(entity, tick);
    updateShadowCentre();
}

void PlayerControl::walk(EntityClient& entity)
{
    if (MoveBase* controller = entity.getMoveNode())
        walkBy(entity, *controller);
}

void PlayerControl::updateBobbing(EntityClient& entity)
{
    // Saved before the new values are worked out: the getters interpolate from these to the
    // current ones, and saving later would make both equal.
    m_prevDistanceWalked = m_distanceWalked;
    m_prevBobTilt = m_bobTilt;
    m_prevBobAmount = m_bobAmount;
    const ZEPH::Vector3 moved = entity.getPosition() - entity.m_prevPosition;
    // Height is left out: a move of 3 in x and 4 in z adds 5 * 0.6 = 3.
    m_distanceWalked += std::sqrt(moved.x * moved.x + moved.z * moved.z) * WalkedDistanceScale;
    const ZEPH::Vector3& motion = entity.motion;
    const float speed = std::min(std::sqrt(motion.x * motion.x + motion.z * motion.z), BobSpeedCap);
    // Falling tilts positive, rising negative: a vertical motion of -1 gives atan(0.2) * 15, about
    // 2.96.
    const float tilt = std::atan(motion.y * -0.2f) * 15.0f;
    float bobTarget = 0.0f;
    float tiltTarget = 0.0f;
    // On the ground only the bob has a target, in the air only the tilt, and without health
    // neither, so the unused value fades to zero instead of jumping.
    if (entity.curHp > 0.0f)
    {
        if (entity.onGround)
            bobTarget = speed;
        else
            tiltTarget = tilt;
    }
    // Each tick covers 40 percent of the way: from 0 towards 0.1 the amount goes to 0.04, then
    // 0.064. The tilt covers 80 percent.
    m_bobAmount += (bobTarget - m_bobAmount) * BobSmoothing;
    m_bobTilt += (tiltTarget - m_bobTilt) * TiltSmoothing;
}

void PlayerControl::updateShadowCentre() const
{
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    const EntityClient* player = host.mainPlayer();
    if (player == nullptr)
        return;
    const ZEPH::Vector3& p = player->getPosition();
    if (isValidComponent(p.x) && isValidComponent(p.y) && isValidComponent(p.z))
    {
        host.setShadowCenter(p);
        return;
    }
    ZEPH_LOG_WARNING("ShadowMap::setMainPlayerPos warning, the pos is not invalid. pos.x %f, pos.y %f, pos.z %f. "
                     "m_pPlayer->objID = %d, m_pPlayer->removed = %d",
                     static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z), player->getObjID(),
                     player->isRemoved() ? 1 : 0);
}

void PlayerControl::holdCameraMode(EntityClient& entity) const
{
    // The position reached in this tick is noted before the entity goes back to its saved place;
    // the packet reports the noted one.
    entity.cameraModePos = entity.getPosition();
    entity.setPosition(entity.cameraSavedPos);
    entity.m_prevPosition = entity.getPosition();
    auto packet = std::make_shared<C2SPacket<7>>();
    packet->posX = entity.cameraModePos.x;
    packet->posY = entity.cameraModePos.y;
    packet->posZ = entity.cameraModePos.z;
    if (entity.isMoving)
        EntityClientHost::current().sendPacket(std::move(packet));
}

void PlayerControl::keepStandPoint(EntityClient& entity, std::int64_t keptPartId, const ZEPH::Vector3& keptPoint) const
{
    if (entity.standingPartId == 0)
        return;
    if (entity.standingPartId == keptPartId)
    {
        entity.standingPartAnchor = keptPoint;
        return;
    }
    // The part's own transform stands in for its interpolated one until client shapes
    // interpolate.
    BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(entity.standingPartId));
    if (part == nullptr)
        return;
    const ZEPH::Transform& transform = part->getWorldTransform();
    ZEPH::Quaternion rotation = ZEPH::Quaternion::fromRotationMatrix(transform.basis);
    rotation.normalise();
    // Brings the previous world position into the part's own space: for an unrotated part at (10,
    // 0, 0), a position of (12, 1, 0) gives (2, 1, 0).
    entity.standingPartAnchor = rotation.inverse() * (entity.m_prevPosition - transform.origin);
}
}
