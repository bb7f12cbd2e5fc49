#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityClientTransforms.h"
#include "logic/instance/Scene.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
using EntityClientTransforms::wrapDegrees;

// Turns from towards target by at most step, not at all within the dead zone; wrapped.
float turnTowards(float from, float target, float deadZone, float step)
{
    const float error = wrapDegrees(target - from);
    float turned = from;
    if (error > deadZone)
        turned += std::min(error, step);
    else if (error < -deadZone)
        turned -= std::min(-error, step);
    return wrapDegrees(turned);
}

// The previous angle at most half a turn from the current one.
float nearPrevious(float previous, float current) { return current + wrapDegrees(previous - current); }

// The squared horizontal distance below which a move gives no walking direction.
constexpr float StillDistanceSq = 0.0025f;
constexpr float DegreesPerFacing = 90.0f;
}

void EntityClient::updateBodyYaw()
{
    const float yaw = getRotationYaw();
    const bool cameraFollows = EntityClientHost::current().isCameraFollowingBody();
    float target = yaw;
    float deadZone = 0.0f;
    const ZEPH::Vector3 climbPoint = isClimbing();
    if (climbPoint == ZEPH::Vector3::ZERO)
    {
        const Scene* scene = getScene();
        deadZone = scene != nullptr && scene->isEditor() ? 0.0f : prop.bodyTurnMin;
        const bool walking = isMoving || !onGround;
        const bool mayTurn = !isHurting() || prop.enableMovementWhenHurt != 0;
        if (walking && mayTurn && prop.calcYawBySpeedDir != 0 && !(m_prevPosition == ZEPH::Vector3::ZERO))
        {
            const ZEPH::Vector3 moved = getPosition() - m_prevPosition;
            const bool far = moved.x * moved.x + moved.z * moved.z > StillDistanceSq;
            const float direction = far || prop.forceUpdateRenderRotationYaw != 0
                                        ? std::atan2(moved.z, moved.x) * EntityClientTransforms::DegreesPerRadian - 90.0f
                                        : m_bodyYaw;
            float offset = wrapDegrees(direction - yaw);
            // Walking backwards the body keeps facing forwards, or turns the other way while it
            // also strafes.
            if (cameraFollows && config->enableBackMovementAction && config->backMoveResetOffsetYaw && forwardInput < 0.0f)
                offset = strafeInput != 0.0f ? -offset : 0.0f;
            // A negative limit from a script limits as its size does.
            const float limit = std::fabs(prop.bodyTurnMax);
            target = yaw + std::clamp(offset, -limit, limit);
            deadZone = 0.0f;
        }
    }
    else
    {
        // On a ladder the body faces the ladder's facing; a forced climb keeps its own yaw.
        if (forceClimbMode)
            target = forceClimbParam;
        else
        {
            MapInstance* map = getMap();
            const BlockPos cell{static_cast<std::int32_t>(std::floor(climbPoint.x)),
                                static_cast<std::int32_t>(std::floor(climbPoint.y)),
                                static_cast<std::int32_t>(std::floor(climbPoint.z))};
            const std::shared_ptr<BlockConfig> ladder = map != nullptr ? map->getBlockConfig(cell, false) : nullptr;
            target = ladder != nullptr ? static_cast<float>(ladder->climbDirType) * DegreesPerFacing : climbYaw;
        }
        climbYaw = target;
    }

    m_prevBodyYaw = m_bodyYaw;
    m_bodyYaw = turnTowards(m_bodyYaw, target, deadZone, prop.bodyTurnSpeed);
    m_prevBodyYaw = nearPrevious(m_prevBodyYaw, m_bodyYaw);
    m_prevHeadYaw = m_headYaw;
    m_headYaw = turnTowards(m_headYaw, yaw, 0.0f, prop.headTurnSpeed);
    m_prevHeadYaw = nearPrevious(m_prevHeadYaw, m_headYaw);

    // An entity steered here faces where its body turned, unless the camera turns the body. The
    // entity's own call: the main player's override would hand the lagging body yaw back to the
    // viewer every tick and drag a turned view back.
    if (!cameraFollows && !config->carMove && isControl())
    {
        EntityClient::setRotationYaw(m_bodyYaw, false);
        m_bodyYaw = getRotationYaw();
    }
}

void EntityClient::setBodyYaw(float yaw, bool keep)
{
    if (!keep)
        m_prevBodyYaw += yaw - m_bodyYaw;
    m_bodyYaw = yaw;
}
}
