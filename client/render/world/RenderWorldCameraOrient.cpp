/*
 * Works out the third-person distance and the camera's place around the viewer, and turns the view
 * matrix by pitch and yaw. The distance runs through a chain whose later steps scale or replace
 * the earlier ones: viewer, vehicle, extra distance, pull-and-push, the entity's own value and
 * last the collision rays. The third-person result is left in m_cameraOffset, not in the matrix,
 * and the shoulder offset it includes must be set before orientCamera runs.
 */
#include "client/render/world/RenderWorldCamera.h"

#include "client/entity/EntityClient.h"
#include "client/render/world/CameraRayTestCallback.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/PersonViews.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float OrientDegToRad = 0.01745329f;
constexpr float CollisionCornerSpread = 0.1f;
constexpr float NoHeightLimit = 9999.0f;

ZEPH::Matrix4 translationAlongZ(float z)
{
    ZEPH::Matrix4 m;
    m.makeTranslation(ZEPH::Vector3(0.0f, 0.0f, z));
    return m;
}

ZEPH::Matrix4 rotationX(float degrees)
{
    ZEPH::Matrix4 m;
    m.rotateX(degrees * OrientDegToRad);
    return m;
}

ZEPH::Matrix4 rotationY(float degrees)
{
    ZEPH::Matrix4 m;
    m.rotateY(degrees * OrientDegToRad);
    return m;
}
}

void RenderWorldCamera::orientCamera(float frameSeconds, float partialTick, ZEPH::Matrix4& view)
{
    const GameSettings* settings = m_clientWorld.gameSettings;
    if (settings == nullptr)
        return;
    const EntityClient* entity = viewEntity();
    const WorldClient* world = m_clientWorld.world;
    float pitch = settings->cameraFollowBodyPitch && entity != nullptr ? entity->getRotationPitch()
                                                                        : m_clientWorld.viewerRenderPitch(partialTick);
    float yaw = settings->cameraFollowBodyYaw && entity != nullptr ? entity->getRotationYaw()
                                                                    : m_clientWorld.viewerRenderYaw(partialTick);
    if (world != nullptr && world->cameraPitchClamp)
        pitch = std::clamp(pitch, -90.0f, 90.0f);

    float distance = m_clientWorld.viewerRenderDistance(partialTick);
    if (const EntityClientMainPlayer* player = m_clientWorld.player)
    {
        const Entity* target = player->getHitchingTarget();
        if (target != nullptr && target->config != nullptr && target->config->carMove)
            distance = target->config->carConfig.cameraDistance;
    }
    distance *= settings->extraCameraDistance + 1.0f;
    // Stepped before the view is chosen, so the animation's time also runs on in first person.
    distance = applyPullAndPush(frameSeconds * 1000.0f, distance);

    const std::int32_t personView = m_clientWorld.getPersonView();
    // The debug view takes one of the other branches even while the person view is first person.
    if ((personView == PersonViews::FirstPerson || m_clientWorld.fakeFirstPersonViewMode) && !m_bViewDebug)
    {
        view = view * translationAlongZ(-0.1f);
        m_cameraOffset = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    }
    else if (settings->freeDebugCamera)
    {
        // Here the distance goes into the matrix instead of the offset, and the return skips the
        // pitch and yaw turns below.
        view = view * translationAlongZ(-distance);
        m_cameraOffset = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    else
    {
        // A nonzero value replaces everything worked out so far, the pull-and-push offset
        // included.
        if (entity != nullptr && entity->prop.cameraDistance != 0.0f)
            distance = entity->prop.cameraDistance;
        const bool front = personView == PersonViews::Front;
        // Half a turn more flips the sign of both sine and cosine, which puts the camera on the
        // opposite side. At pitch 0, yaw 0 and distance 4, without a shoulder offset, z is -4 from
        // behind and +4 in front; the turn about Y below then swings the view round to match.
        const float p = (front ? pitch + 180.0f : pitch) * OrientDegToRad;
        const float y = yaw * OrientDegToRad;
        const ZEPH::Vector3 offset(std::cos(p) * std::sin(y) * distance + m_thirdPersonOffset.x,
                                   std::sin(p) * distance + m_thirdPersonOffset.y,
                                   m_thirdPersonOffset.z - std::cos(p) * std::cos(y) * distance);
        const bool editor = world != nullptr && world->checkEditor(-1);
        if (!editor && settings->viewModeConfig.current().enableCollisionDetect)
            distance = collideCamera(offset, distance, partialTick);
        if (front)
            view = view * rotationY(180.0f);
        // The shoulder offset bends the direction but does not lengthen the result. At pitch 0,
        // yaw 0 and distance 4, a sideways 3 gives (-3, 0, -4) of length 5, which is scaled back
        // to (-2.4, 0, -3.2), again 4 long.
        const float length = offset.length();
        m_cameraOffset = (length > 1e-8f ? offset * (1.0f / length) : offset) * distance;
    }
    view = view * rotationX(pitch);
    view = view * rotationY(-yaw);
}

// Keeps the nearest accepted hit of eight parallel rays, so the result is never longer than the
// distance passed in. Without a map or a usable direction that distance comes back unchanged.
float RenderWorldCamera::collideCamera(const ZEPH::Vector3& offset, float distance, float partialTick) const
{
    MapInstanceClient* map = m_clientWorld.curMap;
    const float length = offset.length();
    if (map == nullptr || length <= 1e-8f)
        return distance;
    const EntityClient* entity = viewEntity();
    const ZEPH::Vector3 eye = correctedEye(partialTick);
    float heightLimit = NoHeightLimit;
    // With ground-only collision, hits above the entity's foot level are ignored. An eye at 65.62
    // with eye height 1.62 gives a limit of 64; sneaking raises it to 64.2.
    if (entity != nullptr && m_clientWorld.world != nullptr && m_clientWorld.world->cameraCollideGroundOnly)
        heightLimit = eye.y - (entity->movingStyle == Entity::Sneak ? entity->eyeHeight - 0.2f : entity->eyeHeight);
    const ZEPH::Vector3 direction = offset * (1.0f / length);
    // Rays from the corners of a small box around the eye, so a wall the centre ray slips past
    // along its face still holds the camera.
    for (int corner = 0; corner < 8; ++corner)
    {
        const ZEPH::Vector3 spread((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                                   (corner & 4) != 0 ? 1.0f : -1.0f);
        CameraRayTestCallback test(*map);
        map->getPhysicsWorld().rayTest(ZEPH::Ray(eye + spread * CollisionCornerSpread, direction), length, test);
        if (!test.hit)
            continue;
        // The rays cover the whole offset length, which the shoulder offset can make longer than
        // the distance. With length 5 and distance 4, a hit at fraction 0.9 lies at 4.5 and
        // changes nothing, while one at 0.5 shortens the distance to 2.5.
        const float hitDistance = test.result.hitFraction * length;
        if (hitDistance < distance && test.result.position.y <= heightLimit)
            distance = hitDistance;
    }
    return distance;
}

// A phase that ends falls through to the next within the same call, and each phase entered takes
// the full frame time. The results are held at 0 or above, so a negative offset can't carry the
// camera through the eye to the other side.
float RenderWorldCamera::applyPullAndPush(float frameMilliseconds, float distance)
{
    PullAndPush& pull = m_pullAndPush;
    if (pull.state <= 0)
        return distance;
    if (pull.state == 1)
    {
        pull.currentOffset += frameMilliseconds * pull.inSpeed;
        // Magnitudes are compared so that negative targets work too. With target 2 and inSpeed
        // 0.01, frames of 16 ms add 0.16 each; the thirteenth reaches 2.08 and is set back to
        // exactly 2.
        if (std::fabs(pull.currentOffset) < std::fabs(pull.targetOffset))
            return std::max(distance + pull.currentOffset, 0.0f);
        pull.currentOffset = pull.targetOffset;
        pull.state = 2;
    }
    if (pull.state == 2)
    {
        pull.elapsedHold += frameMilliseconds;
        if (pull.elapsedHold < pull.holdTime)
            return std::max(distance + pull.currentOffset, 0.0f);
        pull.state = 3;
    }
    if (pull.state == 3)
    {
        pull.currentOffset -= frameMilliseconds * pull.outSpeed;
        // The offset counts while it has the sign of outSpeed, so a negative offset needs a
        // negative outSpeed. From 2 at 0.02 per millisecond, 16 ms frames leave 0.08 after six
        // steps; the seventh crosses zero and ends the animation.
        if (pull.currentOffset * pull.outSpeed > 0.0f)
            distance += pull.currentOffset;
        else
            pull = PullAndPush();
        return std::max(distance, 0.0f);
    }
    pull = PullAndPush();
    return distance;
}

void RenderWorldCamera::setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime,
                                             bool resetCurrent, bool resetHold)
{
    // Without resetCurrent the new push sets out from the offset already reached, and without
    // resetHold the time already held counts toward the new hold. A current offset of 2 with
    // target 1 and inSpeed 0.01 points the wrong way, so the whole animation goes back to idle.
    PullAndPush& pull = m_pullAndPush;
    pull.targetOffset = targetOffset;
    pull.inSpeed = inSpeed;
    pull.outSpeed = outSpeed;
    pull.holdTime = holdTime;
    if (resetCurrent)
        pull.currentOffset = 0.0f;
    if (resetHold)
        pull.elapsedHold = 0.0f;
    pull.state = 1;
    // A push away from its target would never reach it.
    if ((pull.targetOffset - pull.currentOffset) * pull.inSpeed < 0.0f)
        pull = PullAndPush();
}
}
