#include "logic/world/bindings/GameSettingsRenderForwarders.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::RenderSettings;
using ZEPH::RenderSwitches;

// A range factor of 0 or less would cull or flatten every block: it is not taken.
template <float RenderSwitches::*Member>
void setPositiveFactor(GameSettings* settings, float factor)
{
    if (factor > 0.0f)
        SwitchField<Member>::set(settings, factor);
}

void setWaterColor(GameSettings*, float r, float g, float b)
{
    if (RenderSettings* settings = renderSettings())
    {
        float* colour = settings->switches().waterColor;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
    }
}

template <int Component>
void setFogColorInLiquid(GameSettings*, float value)
{
    if (RenderSettings* settings = renderSettings())
        settings->switches().fogColorInLiquid[Component] = value;
}

template <int Component>
float getFogColorInLiquid(GameSettings*)
{
    const RenderSettings* settings = renderSettings();
    return settings != nullptr ? settings->switches().fogColorInLiquid[Component]
                               : RenderSwitches{}.fogColorInLiquid[Component];
}

void setPatternSpeedLine(GameSettings*, float first, float second)
{
    if (RenderSettings* settings = renderSettings())
    {
        settings->switches().patternSpeedLine[0] = first;
        settings->switches().patternSpeedLine[1] = second;
    }
}

void setTopBottomCoverColor(GameSettings*, float r, float g, float b, float a)
{
    if (RenderSettings* settings = renderSettings())
    {
        float* colour = settings->switches().topBottomCoverColor;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = a;
    }
}

float getPureColorBlockDistance(GameSettings*)
{
    const RenderSettings* settings = renderSettings();
    return settings != nullptr ? settings->getPureColorBlockDistance() : RenderSettings().getPureColorBlockDistance();
}
}

void bindWorldRenderScripts(Bindings& bindings)
{
    bindings.staticFunction<&setPositiveFactor<&RenderSwitches::blockLodCullRenderRangeMulti>>(
            "setBlockLodCullRenderRangeMulti")
        .staticFunction<&setPositiveFactor<&RenderSwitches::block3FaceRenderRangeMulti>>(
            "setBlock3FaceRenderRangeMulti")
        .staticFunction<&SwitchField<&RenderSwitches::pbrMode>::set>("setEnableBlockPBRLightType")
        .staticFunction<&SwitchField<&RenderSwitches::enableBlockMaxSkyLight>::set>("setEnableBlockMaxSkyLight")
        .staticFunction<&SwitchField<&RenderSwitches::enableRenderEdge>::set>("setEnableRenderEdge")
        .staticFunction<&SwitchField<&RenderSwitches::enableRnederBlockUVs>::set>("setEnableRnederBlockUVs")
        .staticFunction<&SwitchField<&RenderSwitches::enableRnederBlockUVs>::get>("getEnableRnederBlockUVs")
        .staticFunction<&SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::set>(
            "setSectionRenderViewFrustumFreePercent")
        .staticFunction<&SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::get>(
            "getSectionRenderViewFrustumFreePercent")
        .staticFunction<&SwitchField<&RenderSwitches::enableOceanBlock>::set>("setEnableOceanBlock")
        .staticFunction<&SwitchField<&RenderSwitches::enableOceanBlock>::get>("getEnableOceanBlock")
        .staticFunction<&setWaterColor>("setWaterColor")
        .staticFunction<&SwitchField<&RenderSwitches::enablePureColorBlock>::set>("setEnablePureColorBlock")
        .staticFunction<&SwitchField<&RenderSwitches::enablePureColorBlock>::get>("getEnablePureColorBlock")
        .staticFunction<&SettingsCall<&RenderSettings::changePureColorBlockDistance>::call>(
            "changePureColorBlockDistance")
        .staticFunction<&getPureColorBlockDistance>("getPureColorBlockDistance")
        .staticFunction<&setFogColorInLiquid<0>>("setFogColorInLiquidR")
        .staticFunction<&getFogColorInLiquid<0>>("getFogColorInLiquidR")
        .staticFunction<&setFogColorInLiquid<1>>("setFogColorInLiquidG")
        .staticFunction<&getFogColorInLiquid<1>>("getFogColorInLiquidG")
        .staticFunction<&setFogColorInLiquid<2>>("setFogColorInLiquidB")
        .staticFunction<&getFogColorInLiquid<2>>("getFogColorInLiquidB")
        .staticFunction<&SwitchField<&RenderSwitches::fogDensityInLiquid>::set>("setFogDensityInLiquid")
        .staticFunction<&SwitchField<&RenderSwitches::fogDensityInLiquid>::get>("getFogDensityInLiquid")
        .staticFunction<&SwitchField<&RenderSwitches::enableUseActorLodCull>::set>("setEnableUseActorLodCull")
        .staticFunction<&SwitchField<&RenderSwitches::enableUseActorLodCull>::get>("getEnableUseActorLodCull")
        .staticFunction<&SwitchField<&RenderSwitches::worldEffectVisualDistance>::set>("setWorldEffectVisualDistance")
        .staticFunction<&SwitchField<&RenderSwitches::worldEffectVisualDistance>::get>("getWorldEffectVisualDistance")
        .staticFunction<&SwitchField<&RenderSwitches::headUiRenderDistance>::set>("setHeadUiRenderDistance")
        .staticFunction<&SwitchField<&RenderSwitches::headUiRenderDistance>::get>("getHeadUiRenderDistance")
        .staticFunction<&SwitchField<&RenderSwitches::patternTorchStrength>::set>("setPatternTorchStrength")
        .staticFunction<&setPatternSpeedLine>("setPatternSpeedLine")
        .staticFunction<&SwitchField<&RenderSwitches::topBottomCoverHeight>::set>("setTopBottomCoverHeight")
        .staticFunction<&setTopBottomCoverColor>("setTopBottomCoverColor");
}
}
