/*
 * Builds the main camera's position, axes and two fields of view for a frame, including the hurt
 * roll, bobbing and a smoothed eye height. The order in setupCameraTransform matters: the shoulder
 * offset comes first because orientCamera reads it, orientCamera then fills the view matrix and
 * m_cameraOffset, and only after that can the position and focus point be summed. The vertical
 * follow and the focus point are function statics, so they outlive any one camera object.
 */
#include "client/render/world/RenderWorldCamera.h"

#include "client/entity/EntityClient.h"
#include "client/render/world/CameraProperties.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/PersonViews.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "engine/scene/CameraMain.h"
#include "engine/tess/TessManager.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"
#include "client/entity/PlayerControl.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float DegToRad = 0.01745329f;
constexpr float Pi = 3.14159265f;
constexpr float StandardEyeHeight = 1.62f;
constexpr float BobbingThreshold = 0.0001f;
// What the main camera takes when the settings' field of view comes out as exactly 0.
constexpr float FallbackFov = 70.0f;

// A swimmable block at the floored position of the current map.
bool isSwimBlockAt(const Quadron& clientWorld, const ZEPH::Vector3& position)
{
    MapInstanceClient* map = clientWorld.curMap;
    if (map == nullptr)
        return false;
    // Flooring keeps negative coordinates in the right block: -0.3 belongs to block -1, where
    // truncation would give 0.
    const BlockPos pos{ZEPH::Math::FloorToInt(position.x), ZEPH::Math::FloorToInt(position.y),
                       ZEPH::Math::FloorToInt(position.z)};
    if (map->getBlockId(pos) == 0)
        return false;
    const std::shared_ptr<BlockConfig> config = map->getBlockConfig(pos, false);
    return config != nullptr && config->canSwim;
}

ZEPH::Vector3 normalisedPoint(const ZEPH::Vector3& v)
{
    // A vector of almost no length is returned as it is, which avoids dividing by zero.
    const float length = v.length();
    return length > 1e-8f ? v * (1.0f / length) : v;
}

// The vertically smoothed eye height and its follow target, kept across render worlds.
struct VerticalFollow
{
    bool started = false;
    float smoothed = 0.0f;
    float target = 0.0f;
};
VerticalFollow& verticalFollow()
{
    static VerticalFollow s_follow;
    return s_follow;
}

// Stays at the origin until the first camera set-up that finds settings.
ZEPH::Vector3& cameraFocusPoint()
{
    static ZEPH::Vector3 s_focus{0.0f, 0.0f, 0.0f};
    return s_focus;
}
}

const ZEPH::Vector3& RenderWorldCamera::getCameraFocusPoint() { return cameraFocusPoint(); }

// An eye height of 1.82 raises the viewer's position by 0.2 and one of 1.52 lowers it by 0.1;
// without a view entity it stays as given. The collision rays and the camera position both start
// from this point.
ZEPH::Vector3 RenderWorldCamera::correctedEye(float partialTick) const
{
    ZEPH::Vector3 eye = m_clientWorld.viewerRenderPos(partialTick);
    if (const EntityClient* entity = viewEntity())
        eye.y += entity->eyeHeight - StandardEyeHeight;
    return eye;
}

// Returns degrees. At a multiplier of 1, fovSetting 0 gives 45 and 1 gives 75; without the
// settings the base is a fixed 70. A swimmable block at the viewer's position narrows either by
// six sevenths, so 70 becomes 60, but the debug view's 90 is returned before that.
float RenderWorldCamera::getFovModifier(float partialTick, bool useSettings) const
{
    if (m_bViewDebug)
        return 90.0f;
    const GameSettings* settings = m_clientWorld.gameSettings;
    float fov = FallbackFov;
    if (useSettings && settings != nullptr)
        fov = (m_fFovPrevious + (m_fFovCurrent - m_fFovPrevious) * partialTick) * (settings->fovSetting * 30.0f + 45.0f);
    if (isSwimBlockAt(m_clientWorld, m_clientWorld.viewerRenderPos(partialTick)))
        fov *= 0.85714287f;
    return fov;
}

void RenderWorldCamera::setupCameraTransform(float frameSeconds, float partialTick)
{
    ZEPH_PROFILE_NAMED("(GT)setupCameraTransform");
    const GameSettings* settings = m_clientWorld.gameSettings;
    if (settings == nullptr)
        return;
    const std::int32_t personView = m_clientWorld.getPersonView();
    const float viewerYaw = m_clientWorld.viewerRenderYaw(partialTick);
    const float viewerPitch = m_clientWorld.viewerRenderPitch(partialTick);
    EntityClient* entity = viewEntity();
    const WorldClient* world = m_clientWorld.world;
    const bool editor = world != nullptr && world->checkEditor(-1);

    // Cleared every frame, since the debug view can use the third-person path in first person and
    // would otherwise pick up an old offset. At yaw 0 the angle below is 90 degrees, so the offset
    // comes out as (-h, v, 0).
    m_thirdPersonOffset = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    if (!cameraBoolProperty("DisableThirdPersonCameraOffset") && personView != PersonViews::FirstPerson)
    {
        const float h = cameraFloatProperty("ThirdPersonCameraHorizontalOffset");
        const float v = cameraFloatProperty("ThirdPersonCameraVerticalOffset");
        const float a = (viewerYaw + 90.0f) * DegToRad;
        m_thirdPersonOffset = ZEPH::Vector3(-std::sin(a) * h, v, std::cos(a) * h);
    }

    float fov = getFovModifier(partialTick, true);
    // Both FOV multipliers are 0 until the first logic tick, so a frame drawn before it would have
    // no opening angle.
    if (fov == 0.0f)
        fov = FallbackFov;
    const float fov2 = getFovModifier(partialTick, false);

    ZEPH::Matrix4 hurt;
    if (settings->hurtCemaraEffect && !m_bViewDebug && entity != nullptr && world != nullptr &&
        entity->hurtUntilTick > world->getTickCount() && entity->prop.hurtTime > 0)
    {
        // The share of hurt time left, so x runs from 0 to 1 as the effect ages. The fourth power
        // makes the roll start slowly and peak late: halfway through, x is 0.5 and the roll about
        // -2.7 degrees; the full -14 comes near x = 0.84, and it is back to 0 at the end.
        const float t = (static_cast<float>(entity->hurtUntilTick - world->getTickCount()) - partialTick) /
                        static_cast<float>(entity->prop.hurtTime);
        const float x = 1.0f - t;
        hurt.rotateZ(std::sin(x * x * x * x * Pi) * -14.0f * DegToRad);
    }

    ZEPH::Matrix4 bob;
    if (settings->viewBobbing)
        setupViewBobbing(partialTick, bob);
    const ZEPH::Vector3& vector = settings->viewRotateBobbingVec;
    if (settings->viewRotateBobbing && !editor && vector != ZEPH::Vector3(0.0f, 0.0f, 0.0f))
    {
        // Turns the vector by the viewer's yaw and pitch, so its effect depends on where the
        // viewer looks. At pitch 0, (2, 0, 0) gives a = 2 at yaw 0, a rotation about X, but c = 2
        // at yaw 90, a roll about Z.
        const float sy = std::sin(-viewerYaw * DegToRad), cy = std::cos(-viewerYaw * DegToRad);
        const float sp = std::sin(viewerPitch * DegToRad), cp = std::cos(viewerPitch * DegToRad);
        const float a = cy * vector.x + sy * vector.z;
        const float z1 = cy * vector.z - sy * vector.x;
        const float b = cp * vector.y + sp * z1;
        const float c = cp * z1 - sp * vector.y;
        bob.rotateZ(c * DegToRad);
        bob.rotateY(b * DegToRad);
        bob.rotateX(a * DegToRad);
    }
    // The hand takes the whole bobbing; the camera only a tenth of its sway.
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->storedMatrices[0] = bob;
    // The stored copy has to be taken before this. Only the translation elements shrink; the
    // bobbing's rotations reach the camera at full strength.
    for (int i = 12; i < 15; ++i)
        bob.m[i] *= 0.1f;

    ZEPH::Matrix4 view;
    orientCamera(frameSeconds, partialTick, view);
    ZEPH::Matrix4 transform = hurt * view;
    if (settings->bobbingCameraEffect)
        transform = transform * bob;
    const ZEPH::Vector3 direction = transform.transformAffine(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    const ZEPH::Vector3 up = transform.transformAffine(ZEPH::Vector3(0.0f, 1.0f, 0.0f));

    ZEPH::Vector3 eye = correctedEye(partialTick);
    const ViewModeSettings& viewMode = settings->viewModeConfig.current();
    if (!viewMode.lockViewPos && viewMode.liftMinHeight > 0.0f)
    {
        // On the ground or when falling below it, the target follows the eye; in the air it holds,
        // then trails 5 below. From a target of 64, a jump to 65.2 leaves it at 64, while rising
        // to 70 moves it to 65. The smoothed height closes twice the frame's seconds of the gap,
        // 3.2 percent at 0.016 s. The first use starts at the eye, so the camera doesn't glide up
        // from 0.
        VerticalFollow& follow = verticalFollow();
        if (!follow.started)
        {
            follow.started = true;
            follow.smoothed = follow.target = eye.y;
        }
        if ((entity != nullptr && entity->onGround) || eye.y < follow.target)
            follow.target = eye.y;
        else if (eye.y > follow.target + 5.0f)
            follow.target = eye.y - 5.0f;
        follow.smoothed += (follow.target - follow.smoothed) * frameSeconds * 2.0f;
        eye.y = follow.smoothed;
    }

    const ZEPH::Vector3& offset = viewMode.offset;
    // Uses the yaw at partial tick 1, not this frame's. At yaw 90 an offset of (1, 0, 0) turns
    // into (0, 0, 1).
    const float yawNow = m_clientWorld.viewerRenderYaw(1.0f) * DegToRad;
    const float s = std::sin(-yawNow), c = std::cos(-yawNow);
    const ZEPH::Vector3 turnedOffset(offset.x * c + offset.z * s, offset.y, offset.z * c - offset.x * s);
    const ZEPH::Vector3 position = eye + m_cameraOffset + turnedOffset;
    cameraFocusPoint() = eye + m_cameraOffset + offset;

    // Without a main camera the offset, the focus point and the stored bobbing matrix have still
    // been renewed. The angles are handed over in radians, and update() follows once all values
    // are set.
    if (ZEPH::CameraMain* camera = findMainCamera())
    {
        camera->setPosition(position);
        camera->setDirection(normalisedPoint(direction));
        camera->setUp(normalisedPoint(up));
        camera->setFov(fov * Pi / 180.0f);
        camera->setFov2(fov2 * Pi / 180.0f);
        camera->update();
    }
}

// Adds to the matrix passed in and leaves it untouched in the editor, without a player control
// that has a configured entity, or when speed, range or angle is practically zero; that last case
// drops the tilt as well.
void RenderWorldCamera::setupViewBobbing(float partialTick, ZEPH::Matrix4& bob) const
{
    const WorldClient* world = m_clientWorld.world;
    if (world != nullptr && world->checkEditor(-1))
        return;
    const auto* control = dynamic_cast<const PlayerControl*>(m_clientWorld.playerControl);
    const Entity* entity = control != nullptr ? control->getEntity() : nullptr;
    if (entity == nullptr || entity->config == nullptr)
        return;
    // The walk values until the entity's base actions arrive with the entity renderer.
    const EntityConfig& config = *entity->config;
    const float speed = config.walkBobbingSpeed;
    const float range = config.walkBobbingRange;
    const float angle = config.walkBobbingAngle;
    if (std::fabs(speed) <= BobbingThreshold || std::fabs(range) <= BobbingThreshold ||
        std::fabs(angle) <= BobbingThreshold)
        return;
    const float walked = control->getDistanceWalked(partialTick);
    const float amount = control->getBobAmount(partialTick);
    const float pitchBob = control->getBobTilt(partialTick);
    // The sway follows the sine and the dip the absolute cosine, so the view dips twice per sway
    // cycle: at speed 1 the sway repeats every 2 units walked and the dip every 1. With amount 0.1
    // and range 1 the sway reaches 0.05 to each side and the dip 0.1.
    const float phase = walked * Pi * speed;
    bob.m[12] += std::sin(phase) * amount * 0.5f * range;
    bob.m[13] -= std::fabs(std::cos(phase) * amount) * range;
    bob.rotateZ(std::sin(phase) * amount * 3.0f * angle * DegToRad);
    // The 0.2 makes the nod peak slightly after the dip.
    bob.rotateX(std::fabs(std::cos(phase - 0.2f) * amount) * 5.0f * angle * DegToRad);
    bob.rotateX(pitchBob * DegToRad);
}
}
