#include "client/world/bindings/QuadronScriptClass.h"

#include "client/entity/ControlBase.h"
#include "client/gui/GUIRenderEffect.h"
#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/world/bindings/QuadronScriptCall.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/root/Root.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/world/GameSettings.h"

#include <CEGUI/Window.h>
#include <lua.hpp>

namespace QUADRON
{
namespace
{
template <auto Function>
constexpr lua_CFunction quadronEntry = &QuadronScriptCall::Entry<Function>::call;

Quadron* quadronInstance() { return Quadron::Instance(); }

// The names that no member of the class answers, or whose member wants its arguments in another
// form than the script gives them.
void disableGraphicAPI(Quadron&) { ZEPH::GLES2Dispatch::setGLOff(true); }

float getRuntime(const Quadron&) { return *ZEPH::Root::getRunTime(); }

bool getRayTestPartAutoRotate(const Quadron& quadron) { return quadron.rayTestPartAutoRotate; }

bool isMouseBtnDown(const Quadron& quadron, TruncatedInt32 button)
{
    return quadron.isMouseBtnDown(static_cast<std::int32_t>(button));
}

// The shake's type is a 16-bit integer: 65537 is type 1.
void addCameraShake(Quadron& quadron, float amplitude, float duration, std::int32_t repeatCount, std::int16_t type)
{
    quadron.addCameraShake(amplitude, duration, repeatCount, type);
}

// The hold time is a number that the member takes truncated; the member's own answer is not a
// script result.
void setCameraPullAndPush(Quadron& quadron, float targetOffset, float pushSpeed, float pullSpeed,
                          TruncatedInt32 holdTime, bool restart, bool resetHold)
{
    quadron.setCameraPullAndPush(targetOffset, pushSpeed, pullSpeed, static_cast<std::int32_t>(holdTime), restart,
                                 resetHold);
}

// Nine numbers make the layer's record.
void addVolumetricCloudLayer(Quadron& quadron, float v0, float v1, float v2, float v3, float v4, float v5, float v6,
                             float v7, float v8, bool asDefault)
{
    quadron.addVolumetricCloudLayer(VolumetricCloudLayerInfo{{v0, v1, v2, v3, v4, v5, v6, v7, v8}}, asDefault);
}

// The number at position 6 is part of the script form but not of the test.
bool isRayTraceMeshInTheSameBodyPart(Quadron& quadron, const ZEPH::Vector2& screenPos, const ZEPH::String& bodyPart,
                                     const ZEPH::String& mesh, std::int32_t objectId, float, bool convert)
{
    return quadron.isRayTraceMeshInTheSameBodyPart(screenPos, bodyPart, mesh, objectId, convert);
}

void changeCameraCfg(Quadron& quadron, ScriptValueAt config, std::int32_t index)
{
    quadron.changeCameraCfg(config.L, config.idx, index);
}

void downloadResources(ScriptValueAt names) { Quadron::downloadResources(names.L, names.idx); }

void createFollowObjectWindow(std::int32_t objectId, ZEPH::GUIWindow* window, ScriptValueAt options)
{
    Quadron::createFollowObjectWindow(objectId, window, options.L, options.idx);
}

void createFollowPosWindow(const ZEPH::Vector3& position, ZEPH::GUIWindow* window, ScriptValueAt options)
{
    Quadron::createFollowPosWindow(position, window, options.L, options.idx);
}

void uiTweenTo(ZEPH::GUIWindow* window, ScriptValueAt target, std::int32_t mode)
{
    Quadron::uiTweenTo(window, target.L, target.idx, mode);
}
}

void openQuadronScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Quadron), "Quadron");
    // In the order scripts have always found them. The names whose callee is no plain member are
    // entries of their own (QuadronScriptCall), which check self as the member wrapper does.
    LUA_REGISTER::class_def<Quadron>("Quadron", L)
        .staticFunction<&quadronInstance>("Instance")
        // "player" stores null for nil or an instance of another class; "world" and
        // "gameSettings" take a non-owning proxy of their class and keep their pointer otherwise.
        .variable<&Quadron::player>("player")
        .variable<&Quadron::world>("world")
        .variable<&Quadron::singleGame>("singleGame")
        .variable<&Quadron::isEditorFirstView>("isEditorFirstView")
        .variable<&Quadron::gameSettings>("gameSettings")
        .function("disableGraphicAPI", quadronEntry<&disableGraphicAPI>)
        .method("createMainPlayer", &Quadron::createMainPlayer)
        .method("setCurMap", &Quadron::setCurMap)
        .function("isKeyPressing", quadronEntry<&Quadron::isKeyPressing>)
        .function("setKeyPressing", quadronEntry<&Quadron::setKeyPressing>)
        .function("getAllPressingKey", quadronEntry<&Quadron::getAllPressingKey>)
        .function("getUserAction", quadronEntry<&Quadron::getUserAction>)
        .function("getHitInfo", quadronEntry<&Quadron::getHitInfo>)
        .method("resetMouseOverInfo", &Quadron::resetMouseOverInfo)
        .method("getMousePos", &Quadron::getMousePos)
        .method("switchPersonView", &Quadron::switchPersonView)
        .method("setCanSwitchView", &Quadron::setCanSwitchView)
        .method("getCanSwitchView", &Quadron::getCanSwitchView)
        .staticFunction<&Quadron::setBlockLodColor>("setBlockLodColor")
        // One member behind both names.
        .method("getCurrPersonView", &Quadron::getPersonView)
        .method("setPersonView", &Quadron::setPersonView)
        .method("getPersonView", &Quadron::getPersonView)
        .method("control", &Quadron::control)
        .method("setViewEntity", &Quadron::setViewEntity)
        .method("viewEntity", &Quadron::getViewEntity)
        .method("refreshBlocks", &Quadron::refreshBlocks)
        .method("getWheelStep", &Quadron::getWheelStep)
        .method("cleanWheelStep", &Quadron::cleanWheelStep)
        .method("onGameReady", &Quadron::onGameReady)
        .method("setViewRange", &Quadron::setViewRange)
        .method("setAutoSetMaxFps", &Quadron::setAutoSetMaxFps)
        .method("isAutoSetMaxFps", &Quadron::isAutoSetMaxFps)
        .method("setGlobalMaxViewRange", &Quadron::setGlobalMaxViewRange)
        .method("setQualityLevelData", &Quadron::setQualityLevelData)
        .method("resetQualityLevelData", &Quadron::resetQualityLevelData)
        .method("setEnableUseBlockLodCull", &Quadron::setEnableUseBlockLodCull)
        .function("getRaycastDirection", quadronEntry<&Quadron::getRaycastDirection>)
        .function("getRayTraceResult", quadronEntry<&Quadron::getRayTraceResult>)
        .function("getRayTraceResultAtInstance", quadronEntry<&Quadron::getRayTraceResultAtInstance>)
        .function("getClosestRayTraceResult", quadronEntry<&Quadron::getClosestRayTraceResult>)
        .function("getRayResultBetweenPosAndScreen", quadronEntry<&Quadron::getRayResultBetweenPosAndScreen>)
        .method("setReachDistance", &Quadron::setReachDistance)
        .method("changeCameraView", &Quadron::changeCameraView)
        .method("viewerRenderPos", &Quadron::viewerRenderPos)
        .method("viewerRenderYaw", &Quadron::viewerRenderYaw)
        .method("viewerRenderPitch", &Quadron::viewerRenderPitch)
        .method("viewerRenderDistance", &Quadron::viewerRenderDistance)
        .method("addCameraDistance", &Quadron::addCameraDistance)
        .method("changeCameraDistance", &Quadron::changeCameraDistance)
        .method("setCameraViewDistanceMin", &Quadron::setCameraViewDistanceMin)
        .method("setCameraViewDistanceMax", &Quadron::setCameraViewDistanceMax)
        .function("changeCameraCfg", quadronEntry<&changeCameraCfg>)
        .function("getCameraInfo", quadronEntry<&Quadron::getCameraInfo>)
        .method("setViewerPos", &Quadron::setViewerPos)
        .method("setViewerPosForLuaTick", &Quadron::setViewerPosForLuaTick)
        .method("getViewerPos", &Quadron::getViewerPos)
        .method("setViewerYaw", &Quadron::setViewerYaw)
        .method("getViewerYaw", &Quadron::getViewerYaw)
        .method("getViewerPitch", &Quadron::getViewerPitch)
        .method("setViewerLookAt", &Quadron::setViewerLookAt)
        .method("clearViewerPos", &Quadron::clearViewerPos)
        .function("addGuideLine", quadronEntry<&Quadron::addGuideLine>)
        .method("delGuideLine", &Quadron::delGuideLine)
        .method("destoryAllGuideLine", &Quadron::destoryAllGuideLine)
        .function("getAiRayResult", quadronEntry<&Quadron::getAiRayResult>)
        .function("getScreenPos", quadronEntry<&Quadron::getScreenPos>)
        .function("getScreenIntersectPlane", quadronEntry<&Quadron::getScreenIntersectPlane>)
        .function("getScreenToPos", quadronEntry<&Quadron::getScreenToPos>)
        .method("getScreenToScenePos", &Quadron::getScreenToScenePos)
        .function("getScreenSize", quadronEntry<&Quadron::getScreenSize>)
        .method("playEffectByPos", &Quadron::playEffectByPos)
        .method("playPluginEffectByPos", &Quadron::playPluginEffectByPos)
        .function("playUiEffect", quadronEntry<&Quadron::playUiEffect>)
        .function("delUiEffect", quadronEntry<&Quadron::delUiEffect>)
        .function("getUiEffectTimeLength", quadronEntry<&Quadron::getUiEffectTimeLength>)
        .function("addBetweenEffect", quadronEntry<&Quadron::addBetweenEffect>)
        .function("delEffect", quadronEntry<&Quadron::delEffect>)
        .function("trajectoryEffect", quadronEntry<&Quadron::trajectoryEffect>)
        .function("getClientHttpHost", quadronEntry<&Quadron::getClientHttpHost>)
        .function("httpAsyncGet", quadronEntry<&Quadron::httpAsyncGet>)
        .function("httpAsyncPost", quadronEntry<&Quadron::httpAsyncPost>)
        .function("httpAsyncPut", quadronEntry<&Quadron::httpAsyncPut>)
        .function("httpAsyncDelete", quadronEntry<&Quadron::httpAsyncDelete>)
        .method("setMainPlayer", &Quadron::setMainPlayer)
        .method("saveMainPlayer", &Quadron::saveMainPlayer)
        .method("getEditorPlayer", &Quadron::getEditorPlayer)
        .function("httpAsyncUpload", quadronEntry<&Quadron::httpAsyncUpload>)
        .function("httpAsyncDownload", quadronEntry<&Quadron::httpAsyncDownload>)
        .function("httpGetByKey", quadronEntry<&Quadron::httpGetByKey>)
        .function("httpPostByKey", quadronEntry<&Quadron::httpPostByKey>)
        .function("httpPutByKey", quadronEntry<&Quadron::httpPutByKey>)
        .function("httpDeleteByKey", quadronEntry<&Quadron::httpDeleteByKey>)
        .function("httpUploadByKey", quadronEntry<&Quadron::httpUploadByKey>)
        .function("httpDownloadByKey", quadronEntry<&Quadron::httpDownloadByKey>)
        .function("getClickPos", quadronEntry<&Quadron::getClickPos>)
        .function("toScreenClickPos", quadronEntry<&Quadron::toScreenClickPos>)
        .function("setRenderBoxEnable", quadronEntry<&Quadron::setRenderBoxEnable>)
        .method("setRenderTerrainColliderEnable", &Quadron::setRenderTerrainColliderEnable)
        .method("setLockVisionState", &Quadron::setLockVisionState)
        .method("setHorizonSlide", &Quadron::setHorizonSlide)
        .method("getHorizonSlide", &Quadron::getHorizonSlide)
        .method("setVerticalSlide", &Quadron::setVerticalSlide)
        .method("getVerticalSlide", &Quadron::getVerticalSlide)
        .function("createFollowObjectWindow", quadronEntry<&createFollowObjectWindow>)
        .function("createFollowPosWindow", quadronEntry<&createFollowPosWindow>)
        .function("setFollowWindowOffset", quadronEntry<&Quadron::setFollowWindowOffset>)
        .function("removeFollowWindow", quadronEntry<&Quadron::removeFollowWindow>)
        .function("uiTweenTo", quadronEntry<&uiTweenTo>)
        .method("setBlockRenderBox", &Quadron::setBlockRenderBox)
        .method("clearBlockRenderBoxs", &Quadron::clearBlockRenderBoxs)
        .method("eraseBlockRenderBox", &Quadron::eraseBlockRenderBox)
        .method("reloadfirstPRVAnimationMap", &Quadron::reloadfirstPRVAnimationMap)
        .method("exportMapBlockList", &Quadron::exportMapBlockList)
        .function("downloadResources", quadronEntry<&downloadResources>)
        .function("isMouseBtnDown", quadronEntry<&isMouseBtnDown>)
        .function("setCameraPullAndPush", quadronEntry<&setCameraPullAndPush>)
        .method("stopCameraPullAndPush", &Quadron::stopCameraPullAndPush)
        .function("addCameraShake", quadronEntry<&addCameraShake>)
        .method("addCameraShakeExtend", &Quadron::addCameraShakeExtend)
        .method("stopCameraShake", &Quadron::stopCameraShake)
        .method("setOrthoMainCamera", &Quadron::setOrthoMainCamera)
        .method("setVolumetricCloud", &Quadron::setVolumetricCloud)
        .function("addVolumetricCloudLayer", quadronEntry<&addVolumetricCloudLayer>)
        .method("updateVolumetricCloudLayers", &Quadron::updateVolumetricCloudLayers)
        .method("setAutoChangeEntityRenderMode", &Quadron::resetEntityRenderMode)
        .function("getTouchPointUI", quadronEntry<&Quadron::getTouchPointUI>)
        .method("resetPrevMousePos", &Quadron::resetPrevMousePos)
        .method("getCameraPos", &Quadron::getCameraPos)
        .function("initGameAnalyticsSecretKey", quadronEntry<&Quadron::initGameAnalyticsSecretKey>)
        .function("postGameAnalyticsRequest", quadronEntry<&Quadron::postGameAnalyticsRequest>)
        .method("setAngles", &Quadron::setAngles)
        .function("isRayTraceMeshInTheSameBodyPart", quadronEntry<&isRayTraceMeshInTheSameBodyPart>)
        .method("setRayTraceMesh", &Quadron::setRayTraceMesh)
        .method("setViewFovAngle", &Quadron::setViewFovAngle)
        .method("getViewFovAngle", &Quadron::getViewFovAngle)
        .function("getRuntime", quadronEntry<&getRuntime>)
        .method("onSetClipboard", &Quadron::onSetClipboard)
        .function("getRayTestPartAutoRotate", quadronEntry<&getRayTestPartAutoRotate>)
        .method("setRayTestPartAutoRotate", &Quadron::setRayTestPartAutoRotate)
        .method("setFakeFirstPersonViewMode", &Quadron::setFakeFirstPersonViewMode)
        .method("setRakssid", &Quadron::setRakssid);
}

void registerQuadronScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openQuadronScriptClass);
}
}
