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
    bindings.staticFunction("setEnableRenderUI", &SwitchField<&RenderSwitches::enableRenderUI>::set)
        .staticFunction("setEnableAudioUpdate", &SwitchField<&RenderSwitches::enableAudioUpdate>::set)
        .staticFunction("getEnableAudioUpdate", &SwitchField<&RenderSwitches::enableAudioUpdate>::get)
        .staticFunction("setEnableBlockUpdate", &SwitchField<&RenderSwitches::enableBlockUpdate>::set)
        .staticFunction("setEnableBlockRender", &SwitchField<&RenderSwitches::enableBlockRender>::set)
        .staticFunction("setEnableActorUpdate", &SwitchField<&RenderSwitches::enableActorUpdate>::set)
        .staticFunction("setEnableActorRender", &SwitchField<&RenderSwitches::enableActorRender>::set)
        .staticFunction("setEnableObjectUpdate", &SwitchField<&RenderSwitches::enableObjectUpdate>::set)
        .staticFunction("getEnableObjectUpdate", &SwitchField<&RenderSwitches::enableObjectUpdate>::get)
        .staticFunction("setEnableObjectRender", &SwitchField<&RenderSwitches::enableObjectRender>::set)
        .staticFunction("getEnableObjectRender", &SwitchField<&RenderSwitches::enableObjectRender>::get)
        .staticFunction("setEnableEffectUpdate", &SwitchField<&RenderSwitches::enableEffectUpdate>::set)
        .staticFunction("setEnableEffectRender", &SwitchField<&RenderSwitches::enableEffectRender>::set)
        .staticFunction("setEnableSkyShow", &SwitchField<&RenderSwitches::enableSkyShow>::set)
        .staticFunction("setEnableUIRenderStageBlend", &SwitchField<&RenderSwitches::enableUIRenderStageBlend>::set)
        .staticFunction("getEnableUIRenderStageBlend", &SwitchField<&RenderSwitches::enableUIRenderStageBlend>::get)
        .staticFunction("setEnableRenderSceneGUI", &SwitchField<&RenderSwitches::enableRenderSceneGUI>::set)
        .staticFunction("getEnableRenderSceneGUI", &SwitchField<&RenderSwitches::enableRenderSceneGUI>::get)
        .staticFunction("setEnableRenderEntityGUI", &SwitchField<&RenderSwitches::enableRenderEntityGUI>::set)
        .staticFunction("getEnableRenderEntityGUI", &SwitchField<&RenderSwitches::enableRenderEntityGUI>::get)
        .staticFunction("setCurrentActorLineNumber", &SwitchField<&RenderSwitches::currentActorLineNumber>::set)
        .staticFunction("getCurrentActorLineNumber", &SwitchField<&RenderSwitches::currentActorLineNumber>::get)
        .staticFunction("setEnableRasterizerMesh", &SwitchField<&RenderSwitches::enableRasterizerMesh>::set)
        .staticFunction("setDebugMessageDetail", &SwitchField<&RenderSwitches::debugMessageDetail>::set)
        .staticFunction("setAsynLoadSectionMaxInterval", &SwitchField<&RenderSwitches::asynLoadSectionMaxInterval>::set)
        .staticFunction("setThreadRespondEventMaxNum", &setThreadRespondEventMaxNum)
        .staticFunction("setMaxEventsHandleTime", &setMaxEventsHandleTime)
        .staticFunction("getMaxEventsHandleTime", &getMaxEventsHandleTime)
        .staticFunction("setEnablePerformanceProfiler", &setEnablePerformanceProfiler);
}
}
