#include "logic/world/bindings/GameSettingsRenderForwarders.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::ShadowSettings;
}

// The shadow settings keep the ranges and re-place the shadow camera through the hook the scene
// manager installs.
void bindShadowScripts(Bindings& bindings)
{
    bindings.staticFunction("setEnableRealtimeShadow", &ShadowCall<&ShadowSettings::setEnableRealtimeShadow>::call)
        .staticFunction("getEnableRealtimeShadow", &ShadowCall<&ShadowSettings::getEnableRealtimeShadow>::call)
        .staticFunction("setRealtimeShadowOpenMask", &ShadowCall<&ShadowSettings::setRealtimeShadowOpenMask>::call)
        .staticFunction("setRealtimeShadowIntensityLevel",
                        &ShadowCall<&ShadowSettings::setRealtimeShadowIntensityLevel>::call)
        .staticFunction("setRealtimeShadowCamSizeLevel", &ShadowCall<&ShadowSettings::setRealtimeShadowCamSizeLevel>::call)
        .staticFunction("setRealtimeShadowTexSizeLevel", &ShadowCall<&ShadowSettings::setRealtimeShadowTexSizeLevel>::call)
        .staticFunction("setRealtimeShadowPcfLevel", &ShadowCall<&ShadowSettings::setRealtimeShadowPcfLevel>::call)
        .staticFunction("setRealtimeShadowCamUpLevel", &ShadowCall<&ShadowSettings::setRealtimeShadowCamUpLevel>::call)
        .staticFunction("setRealtimeShadowCamDownLevel", &ShadowCall<&ShadowSettings::setRealtimeShadowCamDownLevel>::call)
        .staticFunction("setRealtimeShadowCamHighestLevel",
                        &ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestLevel>::call)
        .staticFunction("getRealtimeShadowCamHighestLevel",
                        &ShadowCall<&ShadowSettings::getRealtimeShadowCamHighestLevel>::call)
        .staticFunction("setRealtimeShadowCamLowestLevel",
                        &ShadowCall<&ShadowSettings::setRealtimeShadowCamLowestLevel>::call)
        .staticFunction("getRealtimeShadowCamLowestLevel",
                        &ShadowCall<&ShadowSettings::getRealtimeShadowCamLowestLevel>::call)
        .staticFunction("setRealtimeShadowCamHighestAndLowestFixed",
                        &ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestAndLowestFixed>::call)
        .staticFunction("setEnableSpecular", &SwitchField<&ZEPH::RenderSwitches::enableSpecular>::set)
        .staticFunction("getEnableSpecular", &SwitchField<&ZEPH::RenderSwitches::enableSpecular>::get)
        .staticFunction("setEnableActorReceiveShadow", &ShadowCall<&ShadowSettings::setEnableActorReceiveShadow>::call)
        .staticFunction("getEnableActorReceiveShadow", &ShadowCall<&ShadowSettings::getEnableActorReceiveShadow>::call);
}
}
