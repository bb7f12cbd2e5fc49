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
    bindings.staticFunction<&ShadowCall<&ShadowSettings::setEnableRealtimeShadow>::call>("setEnableRealtimeShadow")
        .staticFunction<&ShadowCall<&ShadowSettings::getEnableRealtimeShadow>::call>("getEnableRealtimeShadow")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowOpenMask>::call>("setRealtimeShadowOpenMask")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowIntensityLevel>::call>(
            "setRealtimeShadowIntensityLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamSizeLevel>::call>(
            "setRealtimeShadowCamSizeLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowTexSizeLevel>::call>(
            "setRealtimeShadowTexSizeLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowPcfLevel>::call>("setRealtimeShadowPcfLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamUpLevel>::call>("setRealtimeShadowCamUpLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamDownLevel>::call>(
            "setRealtimeShadowCamDownLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestLevel>::call>(
            "setRealtimeShadowCamHighestLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::getRealtimeShadowCamHighestLevel>::call>(
            "getRealtimeShadowCamHighestLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamLowestLevel>::call>(
            "setRealtimeShadowCamLowestLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::getRealtimeShadowCamLowestLevel>::call>(
            "getRealtimeShadowCamLowestLevel")
        .staticFunction<&ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestAndLowestFixed>::call>(
            "setRealtimeShadowCamHighestAndLowestFixed")
        .staticFunction<&SwitchField<&ZEPH::RenderSwitches::enableSpecular>::set>("setEnableSpecular")
        .staticFunction<&SwitchField<&ZEPH::RenderSwitches::enableSpecular>::get>("getEnableSpecular")
        .staticFunction<&ShadowCall<&ShadowSettings::setEnableActorReceiveShadow>::call>("setEnableActorReceiveShadow")
        .staticFunction<&ShadowCall<&ShadowSettings::getEnableActorReceiveShadow>::call>("getEnableActorReceiveShadow");
}
}
