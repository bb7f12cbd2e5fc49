/*
 * Builds the script class on a given Lua state in two passes. The first names the C++ type and
 * binds fields and methods that act on the settings object itself; the second opens the class
 * again through the forwarders' builder and lets each family add its render and lighting entries.
 * loadCameraCfg is a raw Lua function because it reads a whole table rather than converted
 * arguments. Registration and building are separate steps: the builder is handed to the auto
 * runner and does its work only when called with a state.
 */
#include "logic/world/bindings/GameSettingsScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "logic/world/GameSettings.h"
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// loadCameraCfg(table): the view-mode blocks and canSwitchView from a camera configuration.
int loadCameraCfg(lua_State* L)
{
    // The receiver sits at stack index 1, so the script's first own argument is at index 2.
    GameSettings* self = LUA_REGISTER::readSelf<GameSettings>(L);
    // The table is passed on by its stack index and is not converted first. Anything inserted
    // below it before this call would shift it, and the settings would then read the wrong value.
    self->loadViewModeConfig(L, 2);
    return 0;
}
}

void openGameSettingsScriptClass(lua_State* L)
{
    // The name is tied to the C++ type here and repeated as a string for both builders below. All
    // three must stay the same, or the methods would be spread over differently named classes.
    LUA_REGISTER::setLuaClassName(typeid(GameSettings), "GameSettings");
    // The strings are the names scripts use and are independent of the C++ members: setPersonView,
    // for one, runs setViewMode. Changing a string breaks the scripts that call it, while renaming
    // a member only needs the pointer beside it updated. Fields bound with variable are reached
    // directly, without a method of the settings in between, so a value that needs a check or a
    // side effect on change has to be bound as a method instead.
    LUA_REGISTER::class_def<GameSettings>("GameSettings", L)
        .variable<&GameSettings::musicVolume>("musicVolume")
        .variable<&GameSettings::viewBobbing>("viewBobbing")
        .variable<&GameSettings::viewRotateBobbing>("viewRotateBobbing")
        .variable<&GameSettings::bobbingCameraEffect>("bobbingCameraEffect")
        .variable<&GameSettings::hurtCemaraEffect>("hurtCemaraEffect")
        .variable<&GameSettings::gammaSetting>("gammaSetting")
        .variable<&GameSettings::playerActivityGuiSize>("playerActivityGuiSize")
        .variable<&GameSettings::usePole>("usePole")
        .variable<&GameSettings::dropBubble>("dropBubble")
        .variable<&GameSettings::poleForward>("poleForward")
        .variable<&GameSettings::poleStrafe>("poleStrafe")
        .variable<&GameSettings::isJumpSneakDefault>("isJumpSneakDefault")
        .variable<&GameSettings::isRemind>("isRemind")
        .variable<&GameSettings::isPathRemind>("isPathRemind")
        .variable<&GameSettings::isAreaRemind>("isAreaRemind")
        .variable<&GameSettings::cameraFollowBodyYaw>("cameraFollowBodyYaw")
        .variable<&GameSettings::cameraFollowBodyPitch>("cameraFollowBodyPitch")
        .variable<&GameSettings::m_remindState>("m_remindState")
        .variable<&GameSettings::cameraPitchCompensate>("cameraPitchCompensate")
        .variable<&GameSettings::hideCloud>("hideCloud")
        .variable<&GameSettings::hideFog>("hideFog")
        .variable<&GameSettings::forcePickBlock>("forcePickBlock")
        .variable<&GameSettings::isPopWindow>("isPopWindow")
        .method("getFovSetting", &GameSettings::getFovSetting)
        .method("setFovSetting", &GameSettings::setFovSetting)
        .method("getCameraSensitive", &GameSettings::getCameraSensitive)
        .method("setCameraSensitive", &GameSettings::setCameraSensitive)
        .method("getEditorModeCameraSensitive", &GameSettings::getEditorModeCameraSensitive)
        .method("setEditorModeCameraSensitive", &GameSettings::setEditorModeCameraSensitive)
        .method("getMainGuiWidth", &GameSettings::getMainGuiWidth)
        .method("getMainGuiHeight", &GameSettings::getMainGuiHeight)
        .method("setSpecifiedRenderRange", &GameSettings::setSpecifiedRenderRange)
        .method("setKeySettingMapByKeyCode", &GameSettings::setKeySettingMapByKeyCode)
        .method("setCustomFog", &GameSettings::setCustomFog)
        .method("getDeadZone", &GameSettings::getDeadZone)
        .method("setDeadZone", &GameSettings::setDeadZone)
        .method("getViewRotateBobbingVec", &GameSettings::getViewRotateBobbingVec)
        .method("setViewRotateBobbingVec", &GameSettings::setViewRotateBobbingVec)
        .method("setExtraCameraDistance", &GameSettings::setExtraCameraDistance)
        .method("setCarPullBackTime", &GameSettings::setCarPullBackTime)
        .method("setCarPullBackSpeed", &GameSettings::setCarPullBackSpeed)
        .method("setLoginWaitingTs", &GameSettings::setLoginWaitingTs)
        .method("setBlockSectionDealwithDirtyRadiusToView", &GameSettings::setBlockSectionDealwithDirtyRadiusToView)
        .method("getEnableEntityTick", &GameSettings::getEnableEntityTick)
        .method("setEnableEntityTick", &GameSettings::setEnableEntityTick)
        .method("isUseNewFirstViewer", &GameSettings::isUseNewFirstViewer)
        .method("setUseNewFirstViewer", &GameSettings::setUseNewFirstViewer)
        .method("setEnableBlockForceRenderInOneTick", &GameSettings::setEnableBlockForceRenderInOneTick)
        .function("loadCameraCfg", &loadCameraCfg)
        .method("setPersonView", &GameSettings::setViewMode)
        .method("isHorizontalFollow", &GameSettings::isHorizontalFollow)
        .method("setHorizontalFollow", &GameSettings::setHorizontalFollow)
        .method("getCameraHorizontalFollowWaitTime", &GameSettings::getCameraHorizontalFollowWaitTime)
        .method("setCameraHorizontalFollowWaitTime", &GameSettings::setCameraHorizontalFollowWaitTime)
        .method("setLockViewPos", &GameSettings::setLockViewPos)
        .method("setViewFovAngle", &GameSettings::setViewFovAngle)
        .method("setLiftMinHeight", &GameSettings::setLiftMinHeight)
        .method("isLockBodyRotation", &GameSettings::isLockBodyRotation)
        .method("setLockBodyRotation", &GameSettings::setLockBodyRotation)
        .method("isLockSlideScreen", &GameSettings::isLockSlideScreen)
        .method("setLockSlideScreen", &GameSettings::setLockSlideScreen)
        .method("getMinPitch", &GameSettings::getMinPitch)
        .method("getMaxPitch", &GameSettings::getMaxPitch)
        .method("beginMouseMove", &GameSettings::beginMouseMove)
        .method("endMouseMove", &GameSettings::endMouseMove)
        .method("setMouseMoveState", &GameSettings::setMouseMoveState)
        .method("isMouseMoving", &GameSettings::isMouseMoving)
        .method("clearMousePos", &GameSettings::clearMousePos)
        .method("setMousePos", &GameSettings::setMousePos)
        .method("setEnableDistortionRender", &GameSettings::setEnableDistortionRender)
        .method("getEnableDistortionRender", &GameSettings::getEnableDistortionRender)
        .method("setCurQualityLevel", &GameSettings::setCurQualityLevel)
        .method("getCurQualityLevel", &GameSettings::getCurQualityLevel);
    // The class_def above is a temporary that ends with its statement, so a second builder with
    // the same name and type carries on with the class. It has to be a named object, because the
    // bind functions take it by non-const reference.
    RenderForwarders::Bindings renderBindings("GameSettings", L);
    // A new family of forwarders needs its own call in this list. Declaring and defining a bind
    // function is not enough: its names would be absent from the class.
    RenderForwarders::bindSceneLightScripts(renderBindings);
    RenderForwarders::bindSkyScripts(renderBindings);
    RenderForwarders::bindPostEffectScripts(renderBindings);
    RenderForwarders::bindShadowScripts(renderBindings);
    RenderForwarders::bindWorldRenderScripts(renderBindings);
    RenderForwarders::bindUpdateSwitchScripts(renderBindings);
    RenderForwarders::bindShaderScripts(renderBindings);
    RenderForwarders::bindMaterialScripts(renderBindings);
}

void registerGameSettingsScriptClass()
{
    // Only the address of the builder is handed over, so this call itself creates no class and
    // needs no Lua state.
    LUA_REGISTER::AutoRunner::addOnce(&openGameSettingsScriptClass);
}
}
