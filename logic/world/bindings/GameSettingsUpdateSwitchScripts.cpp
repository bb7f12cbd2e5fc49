/*
 * Lets scripts turn parts of the update and render work on and off and set the limits on event
 * handling. Most entries are plain switches, written and read through SwitchField on the root's
 * render settings. The event limits and the profiler go through static functions instead, so they
 * make no lookup of the root and take effect even while there is none.
 */
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/debug/CPUTimer.h"
#include "engine/thread/ThreadRespondLimits.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::RenderSwitches;

// The count goes on unchanged, zero and negative values included; no range is applied at this
// level.
void setThreadRespondEventMaxNum(GameSettings*, std::int32_t count)
{
    ZEPH::RenderSettings::setThreadRespondEventMaxNum(count);
}

// As with the event count, the value is passed on as the script gave it.
void setMaxEventsHandleTime(GameSettings*, std::int32_t milliseconds)
{
    ZEPH::RenderSettings::setMaxEventsHandleTime(milliseconds);
}

// The setter goes through RenderSettings, while this reads ThreadRespondLimits directly, so a
// change to where the limit is kept has to cover both paths.
std::uint32_t getMaxEventsHandleTime(GameSettings*)
{
    // The cast fixes the script's result as an unsigned 32-bit number, whatever type the limit
    // itself has.
    return static_cast<std::uint32_t>(ZEPH::ThreadRespondLimits::getMaxHandleMilliseconds());
}

// The CPU timer switches the physics profiler with it.
void setEnablePerformanceProfiler(GameSettings*, bool on) { ZEPH::CPUTimer::SetEnabled(on); }
}

void bindUpdateSwitchScripts(Bindings& bindings)
{
    // SwitchField takes its value type from the member it names, so changing a member's type in
    // RenderSwitches also changes how the script's argument is converted. With a root, a value
    // given to setEnableAudioUpdate is what getEnableAudioUpdate answers next; without one the
    // value is dropped and the getter answers the member's initial value. Switches listed with set
    // alone, such as enableRenderUI, get no getter here.
    bindings.method<&SwitchField<&RenderSwitches::enableRenderUI>::set>("setEnableRenderUI")
        .method<&SwitchField<&RenderSwitches::enableAudioUpdate>::set>("setEnableAudioUpdate")
        .method<&SwitchField<&RenderSwitches::enableAudioUpdate>::get>("getEnableAudioUpdate")
        .method<&SwitchField<&RenderSwitches::enableBlockUpdate>::set>("setEnableBlockUpdate")
        .method<&SwitchField<&RenderSwitches::enableBlockRender>::set>("setEnableBlockRender")
        .method<&SwitchField<&RenderSwitches::enableActorUpdate>::set>("setEnableActorUpdate")
        .method<&SwitchField<&RenderSwitches::enableActorRender>::set>("setEnableActorRender")
        .method<&SwitchField<&RenderSwitches::enableObjectUpdate>::set>("setEnableObjectUpdate")
        .method<&SwitchField<&RenderSwitches::enableObjectUpdate>::get>("getEnableObjectUpdate")
        .method<&SwitchField<&RenderSwitches::enableObjectRender>::set>("setEnableObjectRender")
        .method<&SwitchField<&RenderSwitches::enableObjectRender>::get>("getEnableObjectRender")
        .method<&SwitchField<&RenderSwitches::enableEffectUpdate>::set>("setEnableEffectUpdate")
        .method<&SwitchField<&RenderSwitches::enableEffectRender>::set>("setEnableEffectRender")
        .method<&SwitchField<&RenderSwitches::enableSkyShow>::set>("setEnableSkyShow")
        .method<&SwitchField<&RenderSwitches::enableUIRenderStageBlend>::set>("setEnableUIRenderStageBlend")
        .method<&SwitchField<&RenderSwitches::enableUIRenderStageBlend>::get>("getEnableUIRenderStageBlend")
        .method<&SwitchField<&RenderSwitches::enableRenderSceneGUI>::set>("setEnableRenderSceneGUI")
        .method<&SwitchField<&RenderSwitches::enableRenderSceneGUI>::get>("getEnableRenderSceneGUI")
        .method<&SwitchField<&RenderSwitches::enableRenderEntityGUI>::set>("setEnableRenderEntityGUI")
        .method<&SwitchField<&RenderSwitches::enableRenderEntityGUI>::get>("getEnableRenderEntityGUI")
        .method<&SwitchField<&RenderSwitches::currentActorLineNumber>::set>("setCurrentActorLineNumber")
        .method<&SwitchField<&RenderSwitches::currentActorLineNumber>::get>("getCurrentActorLineNumber")
        .method<&SwitchField<&RenderSwitches::enableRasterizerMesh>::set>("setEnableRasterizerMesh")
        .method<&SwitchField<&RenderSwitches::debugMessageDetail>::set>("setDebugMessageDetail")
        .method<&SwitchField<&RenderSwitches::asynLoadSectionMaxInterval>::set>("setAsynLoadSectionMaxInterval")
        .method<&setThreadRespondEventMaxNum>("setThreadRespondEventMaxNum")
        .method<&setMaxEventsHandleTime>("setMaxEventsHandleTime")
        .method<&getMaxEventsHandleTime>("getMaxEventsHandleTime")
        .method<&setEnablePerformanceProfiler>("setEnablePerformanceProfiler");
}
}
