/*
 * Binds the shadow methods of the script class, nearly all of them straight to member functions of
 * the shadow settings. A call looks up the engine root, takes its render settings and from those
 * the shadow settings. The specular pair is the exception: it reads and writes a plain render
 * switch, so without a root its getter answers the switch's default, where the shadow getters
 * answer zero or false.
 */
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
    // The target is looked up when a script calls, not when the method is bound, so binding works
    // before the engine root exists. For setRealtimeShadowPcfLevel(2), the entry converts self and
    // the 2, call ignores self, finds the shadow settings and passes the 2 on; without a root the
    // 2 is dropped.
    bindings.method<&ShadowCall<&ShadowSettings::setEnableRealtimeShadow>::call>("setEnableRealtimeShadow")
        .method<&ShadowCall<&ShadowSettings::getEnableRealtimeShadow>::call>("getEnableRealtimeShadow")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowOpenMask>::call>("setRealtimeShadowOpenMask")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowIntensityLevel>::call>("setRealtimeShadowIntensityLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamSizeLevel>::call>("setRealtimeShadowCamSizeLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowTexSizeLevel>::call>("setRealtimeShadowTexSizeLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowPcfLevel>::call>("setRealtimeShadowPcfLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamUpLevel>::call>("setRealtimeShadowCamUpLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamDownLevel>::call>("setRealtimeShadowCamDownLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestLevel>::call>(
            "setRealtimeShadowCamHighestLevel")
        .method<&ShadowCall<&ShadowSettings::getRealtimeShadowCamHighestLevel>::call>(
            "getRealtimeShadowCamHighestLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamLowestLevel>::call>("setRealtimeShadowCamLowestLevel")
        .method<&ShadowCall<&ShadowSettings::getRealtimeShadowCamLowestLevel>::call>("getRealtimeShadowCamLowestLevel")
        .method<&ShadowCall<&ShadowSettings::setRealtimeShadowCamHighestAndLowestFixed>::call>(
            "setRealtimeShadowCamHighestAndLowestFixed")
        .method<&SwitchField<&ZEPH::RenderSwitches::enableSpecular>::set>("setEnableSpecular")
        .method<&SwitchField<&ZEPH::RenderSwitches::enableSpecular>::get>("getEnableSpecular")
        .method<&ShadowCall<&ShadowSettings::setEnableActorReceiveShadow>::call>("setEnableActorReceiveShadow")
        .method<&ShadowCall<&ShadowSettings::getEnableActorReceiveShadow>::call>("getEnableActorReceiveShadow");
}
}
