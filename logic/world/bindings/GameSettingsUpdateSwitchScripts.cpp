#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/debug/CPUTimer.h"
#include "engine/thread/ThreadRespondLimits.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::RenderSwitches;

void setThreadRespondEventMaxNum(GameSettings*, std::int32_t count)
{
    ZEPH::RenderSettings::setThreadRespondEventMaxNum(count);
}

void setMaxEventsHandleTime(GameSettings*, std::int32_t milliseconds)
{
    ZEPH::RenderSettings::setMaxEventsHandleTime(milliseconds);
}

std::uint32_t getMaxEventsHandleTime(GameSettings*)
{
    return static_cast<std::uint32_t>(ZEPH::ThreadRespondLimits::getMaxHandleMilliseconds());
}

// The CPU timer switches the physics profiler with it.
void setEnablePerformanceProfiler(GameSettings*, bool on) { ZEPH::CPUTimer::SetEnabled(on); }
}

void bindUpdateSwitchScripts(Bindings& bindings)
{
    bindings.staticFunction<&SwitchField<&RenderSwitches::enableRenderUI>::set>("setEnableRenderUI")
        .staticFunction<&SwitchField<&RenderSwitches::enableAudioUpdate>::set>("setEnableAudioUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableAudioUpdate>::get>("getEnableAudioUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableBlockUpdate>::set>("setEnableBlockUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableBlockRender>::set>("setEnableBlockRender")
        .staticFunction<&SwitchField<&RenderSwitches::enableActorUpdate>::set>("setEnableActorUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableActorRender>::set>("setEnableActorRender")
        .staticFunction<&SwitchField<&RenderSwitches::enableObjectUpdate>::set>("setEnableObjectUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableObjectUpdate>::get>("getEnableObjectUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableObjectRender>::set>("setEnableObjectRender")
        .staticFunction<&SwitchField<&RenderSwitches::enableObjectRender>::get>("getEnableObjectRender")
        .staticFunction<&SwitchField<&RenderSwitches::enableEffectUpdate>::set>("setEnableEffectUpdate")
        .staticFunction<&SwitchField<&RenderSwitches::enableEffectRender>::set>("setEnableEffectRender")
        .staticFunction<&SwitchField<&RenderSwitches::enableSkyShow>::set>("setEnableSkyShow")
        .staticFunction<&SwitchField<&RenderSwitches::enableUIRenderStageBlend>::set>("setEnableUIRenderStageBlend")
        .staticFunction<&SwitchField<&RenderSwitches::enableUIRenderStageBlend>::get>("getEnableUIRenderStageBlend")
        .staticFunction<&SwitchField<&RenderSwitches::enableRenderSceneGUI>::set>("setEnableRenderSceneGUI")
        .staticFunction<&SwitchField<&RenderSwitches::enableRenderSceneGUI>::get>("getEnableRenderSceneGUI")
        .staticFunction<&SwitchField<&RenderSwitches::enableRenderEntityGUI>::set>("setEnableRenderEntityGUI")
        .staticFunction<&SwitchField<&RenderSwitches::enableRenderEntityGUI>::get>("getEnableRenderEntityGUI")
        .staticFunction<&SwitchField<&RenderSwitches::currentActorLineNumber>::set>("setCurrentActorLineNumber")
        .staticFunction<&SwitchField<&RenderSwitches::currentActorLineNumber>::get>("getCurrentActorLineNumber")
        .staticFunction<&SwitchField<&RenderSwitches::enableRasterizerMesh>::set>("setEnableRasterizerMesh")
        .staticFunction<&SwitchField<&RenderSwitches::debugMessageDetail>::set>("setDebugMessageDetail")
        .staticFunction<&SwitchField<&RenderSwitches::asynLoadSectionMaxInterval>::set>("setAsynLoadSectionMaxInterval")
        .staticFunction<&setThreadRespondEventMaxNum>("setThreadRespondEventMaxNum")
        .staticFunction<&setMaxEventsHandleTime>("setMaxEventsHandleTime")
        .staticFunction<&getMaxEventsHandleTime>("getMaxEventsHandleTime")
        .staticFunction<&setEnablePerformanceProfiler>("setEnablePerformanceProfiler");
}
}
