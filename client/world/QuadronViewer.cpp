/*
 * Moves the viewer between two poses, viewerFrom and viewerTo, and passes zoom, field of view,
 * push and shake requests on to the settings, the render world and the main camera. A new move
 * first samples the rendered pose into viewerFrom, then sets the target and the tick at which the
 * transition ends. Slide input takes another path: setAngles shifts both poses in place without
 * restarting the transition. The limits of a view come from the current entry of viewModeConfig,
 * so setPersonView switches the mode before it reads them.
 */
#include "client/world/Quadron.h"

#include "client/blockrender/RenderWorldFrame.h"
#include "client/entity/EntityClient.h"
#include "client/world/MainCamera.h"
#include "client/world/WorldClient.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Degrees turned per unit of slide input.
constexpr float SlideFactor = 0.15f;
constexpr float CloserFactor = 0.9f;
constexpr float FartherFactor = 1.111111f;

// The field-of-view setting of a view's angle in degrees.
float fovSettingOf(std::int32_t degrees) { return (static_cast<float>(degrees) - 45.0f) / 30.0f; }

// The turn from one yaw to another the short way, in (-180, 180].
float shortTurn(float from, float to)
{
    // fmod keeps the sign of the difference, so both directions need folding: from 350 to 10 gives
    // -340, which becomes a turn of 20.
    float d = std::fmod(to - from, 360.0f);
    if (d >= 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return d;
}
}

void Quadron::setViewerPos(const ZEPH::Vector3& position, float yaw, float pitch, float duration)
{
    if (world == nullptr)
        return;
    // The rendered pose is sampled before the transition and the target are overwritten, so a move
    // that interrupts another starts where the view is now instead of jumping.
    viewerFrom.pitch = viewerRenderPitch(1.0f);
    viewerFrom.yaw = viewerRenderYaw(1.0f);
    viewerFrom.position = viewerRenderPos(1.0f);
    viewerTransitionTicks = duration;
    viewerTransitionEnd = static_cast<double>(world->getTickCount()) + duration;
    viewerTo.position = position;
    viewerTo.pitch = pitch;
    // The target is stored relative to the start and may leave the 0 to 360 range: from 350 to 10
    // it becomes 370, so that blending the two turns 20 degrees and not 340 back.
    viewerTo.yaw = viewerFrom.yaw + shortTurn(viewerFrom.yaw, yaw);
    if (!world->checkEditor(-1))
        return;
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
    {
        if (ZEPH::ShadowMap* shadow = *scene->getShadowMap())
            shadow->setShadowCenter(position);
    }
}

void Quadron::setViewerPosForLuaTick(const ZEPH::Vector3& position, float yaw, float pitch, float ticks)
{
    // The end lies one tick beyond the transition's length: 2 ticks asked for at tick 100 end at
    // 103 with a length of 2. The length is set after the call because setViewerPos writes ticks +
    // 1 there.
    setViewerPos(position, yaw, pitch, ticks + 1.0f);
    viewerTransitionTicks = ticks;
}

void Quadron::clearViewerPos()
{
    // An end of -1 lies before every tick count from 0 up. Both poses keep their values.
    viewerTransitionEnd = -1.0;
    viewerTransitionTicks = 0.0f;
}

void Quadron::setViewerYaw(float yaw)
{
    // Both ends take the yaw, so a transition under way has no turn left to blend, while its
    // position and pitch go on.
    viewerTo.yaw = yaw;
    viewerFrom.yaw = yaw;
}

void Quadron::setViewerLookAt(const ZEPH::Vector3& point)
{
    // A point at the viewer's own target position gives no direction to look in, so the angles
    // stay.
    if (point == viewerTo.position)
        return;
    const ZEPH::Vector3 angles =
        ZEPH::Quaternion::lookRotation(point - viewerTo.position, ZEPH::Vector3(0.0f, 1.0f, 0.0f)).toEulerAngles();
    // The viewer's pitch runs opposite to the engine's x angle and its yaw is mirrored about 180:
    // engine angles of x 20 and y 30 become pitch -20 and yaw 150.
    viewerTo.pitch = viewerFrom.pitch = -angles.x;
    viewerTo.yaw = viewerFrom.yaw = 180.0f - angles.y;
}

void Quadron::changeCameraView(const ZEPH::Vector3& position, float yaw, float pitch, float distance, float duration)
{
    if (world == nullptr)
        return;
    // Sampled before the target distance changes and before setViewerPos restarts the transition;
    // setViewerPos itself leaves the distances alone. A distance of 0 or less keeps the present
    // target.
    viewerFrom.distance = viewerRenderDistance(1.0f);
    if (distance > 0.0f)
        viewerTo.distance = distance;
    setViewerPos(position, yaw, pitch, duration);
}

void Quadron::changeCameraDistance(float step) { stepCameraDistance(step, false); }

void Quadron::addCameraDistance(float step) { stepCameraDistance(step, true); }

void Quadron::stepCameraDistance(float step, bool additive)
{
    if (world == nullptr || world->isEditor() || gameSettings == nullptr)
        return;
    const float d = viewerRenderDistance(1.0f);
    const float minimum = gameSettings->cameraViewDistanceMin;
    const float maximum = gameSettings->cameraViewDistanceMax;
    // At a bound only a step away from it counts; the multiplying form moves closer for 0.
    const bool stuckLow = additive ? step <= 0.0f : step >= 0.0f;
    const bool stuckHigh = additive ? step >= 0.0f : step <= 0.0f;
    if ((d <= minimum && stuckLow) || (d >= maximum && stuckHigh))
        return;
    // The multiplying form uses the sign of the step and ignores its size: from 10, a step of 0 or
    // more gives 9 and a negative one about 11.1. The two factors are near reciprocals, so one
    // step each way returns to about the same distance.
    const float wanted = additive ? d + step : d * (step >= 0.0f ? CloserFactor : FartherFactor);
    // The minimum is applied last and wins if the bounds cross. With a minimum of 2, an additive
    // step of -3 from 4 gives 2.
    const float changed = std::max(std::min(wanted, maximum), minimum);
    // The event carries the clamped distance and goes out before the target changes; a step
    // refused at a bound sends none.
    emitNumberEvent("changeCameraDistance", changed);
    viewerTo.distance = changed;
    setViewerPos(viewerTo.position, viewerTo.yaw, viewerTo.pitch, 0.0f);
}

void Quadron::setCameraViewDistanceMin(float distance)
{
    // The current distance is not clamped here; the new bound takes effect at the next camera
    // distance step.
    if (world != nullptr && !world->isEditor() && gameSettings != nullptr)
        gameSettings->cameraViewDistanceMin = distance;
}

void Quadron::setCameraViewDistanceMax(float distance)
{
    if (world != nullptr && !world->isEditor() && gameSettings != nullptr)
        gameSettings->cameraViewDistanceMax = distance;
}

void Quadron::setAngles(float yawInput, float pitchInput)
{
    if (gameSettings == nullptr)
        return;
    const ViewModeSettings& view = gameSettings->viewModeConfig.current();
    if (!view.lockSlideScreen)
    {
        // An input of 100 turns the view by 15 degrees.
        const float turn = yawInput * SlideFactor;
        float yaw = viewerTo.yaw + turn;
        // A view without a yaw range turns freely.
        if (view.maxYaw != 0.0f)
            yaw = std::clamp(yaw, view.minYaw, view.maxYaw);
        viewerTo.yaw = yaw;
        viewerFrom.yaw += turn;
        // Positive input lowers the pitch. The view's minPitch must not exceed its maxPitch, which
        // std::clamp requires.
        const float pitch = std::clamp(viewerTo.pitch - pitchInput * SlideFactor, view.minPitch, view.maxPitch);
        // The start moves by the change left after clamping, so the gap between the two poses
        // stays as it was: at -88 with a minimum of -90, a change of -3 moves both by -2. This
        // needs the old target, so it comes before the assignment.
        viewerFrom.pitch += pitch - viewerTo.pitch;
        viewerTo.pitch = pitch;
    }
    if (view.lockBodyRotation)
    {
        if (player == nullptr)
            return;
        // The body follows the viewer, with the render angles sampled at 0 and the rotation at 1.
        // This branch returns before the slide values are touched.
        player->renderYaw = viewerRenderYaw(0.0f);
        player->renderPitch = viewerRenderPitch(0.0f);
        player->setRotationYaw(viewerRenderYaw(1.0f));
        player->setRotationPitch(viewerRenderPitch(1.0f));
        return;
    }
    // A zero input keeps the axis's last slide value instead of clearing it.
    if (yawInput != 0.0f)
        horizonSlide = yawInput;
    if (pitchInput != 0.0f)
        verticalSlide = pitchInput;
}

void Quadron::setPersonView(std::int32_t view)
{
    if (gameSettings == nullptr)
        return;
    // Read before the mode changes, so that the player is told the view it leaves.
    const std::int32_t before = getPersonView();
    gameSettings->setViewMode(view);
    if (player != nullptr)
        player->viewChange(before, view);
    const ViewModeSettings& settings = gameSettings->viewModeConfig.current();
    // Equal ends make the new view's distance apply at once, without a zoom from the old one.
    viewerFrom.distance = viewerTo.distance = settings.distance;
    // An angle of 60 degrees becomes a setting of 0.5, and 45 becomes 0.
    gameSettings->fovSetting = fovSettingOf(settings.viewFovAngle);
    if (settings.lockViewPos)
        viewerFrom.position = viewerTo.position = settings.pos;
    // Scripts are told last, when distance, field of view and position already belong to the new
    // view. The event is sent even if the view is the same as before.
    if (world != nullptr && player != nullptr)
        world->getScriptEngine()->callFunction("player_event", static_cast<Entity*>(player),
                                               ZEPH::String("onPersonViewChanged"), view);
}

void Quadron::switchPersonView()
{
    // The switch permission is checked here and not in setPersonView, which still changes the view
    // when switching is off.
    if (gameSettings == nullptr || !gameSettings->viewModeConfig.canSwitchView)
        return;
    const std::int32_t next = gameSettings->nextEnabledViewMode();
    if (next != getPersonView())
        setPersonView(next);
}

void Quadron::setCanSwitchView(bool canSwitch)
{
    if (gameSettings != nullptr)
        gameSettings->viewModeConfig.canSwitchView = canSwitch;
}

bool Quadron::getCanSwitchView() const { return gameSettings != nullptr && gameSettings->viewModeConfig.canSwitchView; }

void Quadron::changeCameraCfg(lua_State* L, int idx, std::int32_t index)
{
    if (gameSettings == nullptr)
        return;
    // An index below -1 skips the table and just applies the current view again.
    if (index >= -1)
        gameSettings->readViewModeTable(L, idx, index);
    // Setting the same view again carries edited settings into the live distance, field of view
    // and locked position; it also sends onPersonViewChanged.
    setPersonView(getPersonView());
}

void Quadron::getCameraInfo(lua_State* L, std::int32_t index)
{
    // The result table stays on the Lua stack for the caller; each lua_setfield pops the value
    // above it.
    lua_newtable(L);
    lua_pushinteger(L, getPersonView());
    lua_setfield(L, -2, "curPersonView");
    lua_pushnumber(L, viewerRenderDistance(1.0f));
    lua_setfield(L, -2, "distance");
    lua_pushboolean(L, getCanSwitchView());
    lua_setfield(L, -2, "canSwitchView");
    lua_newtable(L);
    lua_setfield(L, -2, "curInfo");
    lua_newtable(L);
    // A negative index means the current view. The table at -1 is the one just pushed, which stays
    // empty without settings.
    if (gameSettings != nullptr)
        gameSettings->writeViewModeTable(index < 0 ? getPersonView() : index, L, -1);
    lua_setfield(L, -2, "viewCfg");
}

void Quadron::setViewFovAngle(std::int32_t degrees)
{
    if (gameSettings == nullptr)
        return;
    // The angle is kept in the view's own settings as well as the live one, so applying this view
    // again does not undo it.
    gameSettings->viewModeConfig.current().viewFovAngle = degrees;
    gameSettings->fovSetting = fovSettingOf(degrees);
}

std::int32_t Quadron::getViewFovAngle() const
{
    return gameSettings != nullptr ? gameSettings->viewModeConfig.current().viewFovAngle : 0;
}

bool Quadron::setCameraPullAndPush(float targetOffset, float pushSpeed, float pullSpeed, std::int32_t holdTime,
                                   bool restart, bool resetHold)
{
    if (renderWorld == nullptr)
        return false;
    // The render world's call gives no answer used here; the result below is worked out from the
    // arguments alone, so a target of -2 with a push speed of 0.5 returns false.
    renderWorld->setCameraPullAndPush(targetOffset, pushSpeed, pullSpeed, static_cast<float>(holdTime), restart,
                                      resetHold);
    // The answer is restart unless the push is refused, which for a restart (the current
    // offset back to 0) is a target on the other side of the push speed.
    return restart && targetOffset * pushSpeed >= 0.0f;
}

void Quadron::stopCameraPullAndPush()
{
    if (renderWorld != nullptr)
        renderWorld->stopCameraPullAndPush();
}

void Quadron::resetPrevMousePos()
{
    if (renderWorld != nullptr)
        renderWorld->resetPrevMousePos();
}

void Quadron::addCameraShake(float amplitude, float duration, std::int32_t repeatCount, std::int32_t type)
{
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        scene->addCameraShake(0.0f, amplitude, duration, repeatCount, type);
}

void Quadron::addCameraShakeExtend(const ZEPH::Vector3& amplitude, float duration, std::int32_t repeatCount)
{
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        scene->addCameraShake(0.0f, amplitude, duration, repeatCount);
}

void Quadron::stopCameraShake()
{
    if (ZEPH::CameraMain* camera = findMainCamera())
        camera->StopCameraShake();
}

void Quadron::setOrthoMainCamera(float size)
{
    ZEPH::CameraMain* camera = findMainCamera();
    if (camera == nullptr)
        return;
    camera->setProjectionMode(ZEPH::Camera::Orthographic);
    camera->setOrthographicSize(size);
}

ZEPH::Vector3 Quadron::getCameraPos() const
{
    const ZEPH::CameraMain* camera = findMainCamera();
    // Without a main camera the origin is returned, which a caller cannot tell from a camera
    // standing there.
    return camera != nullptr ? camera->getPosition() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}
}
