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
    bindings.staticFunction("setBlockLodCullRenderRangeMulti", &setPositiveFactor<&RenderSwitches::blockLodCullRenderRangeMulti>)
        .staticFunction("setBlock3FaceRenderRangeMulti", &setPositiveFactor<&RenderSwitches::block3FaceRenderRangeMulti>)
        .staticFunction("setEnableBlockPBRLightType", &SwitchField<&RenderSwitches::pbrMode>::set)
        .staticFunction("setEnableBlockMaxSkyLight", &SwitchField<&RenderSwitches::enableBlockMaxSkyLight>::set)
        .staticFunction("setEnableRenderEdge", &SwitchField<&RenderSwitches::enableRenderEdge>::set)
        .staticFunction("setEnableRnederBlockUVs", &SwitchField<&RenderSwitches::enableRnederBlockUVs>::set)
        .staticFunction("getEnableRnederBlockUVs", &SwitchField<&RenderSwitches::enableRnederBlockUVs>::get)
        .staticFunction("setSectionRenderViewFrustumFreePercent",
                        &SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::set)
        .staticFunction("getSectionRenderViewFrustumFreePercent",
                        &SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::get)
        .staticFunction("setEnableOceanBlock", &SwitchField<&RenderSwitches::enableOceanBlock>::set)
        .staticFunction("getEnableOceanBlock", &SwitchField<&RenderSwitches::enableOceanBlock>::get)
        .staticFunction("setWaterColor", &setWaterColor)
        .staticFunction("setEnablePureColorBlock", &SwitchField<&RenderSwitches::enablePureColorBlock>::set)
        .staticFunction("getEnablePureColorBlock", &SwitchField<&RenderSwitches::enablePureColorBlock>::get)
        .staticFunction("changePureColorBlockDistance", &SettingsCall<&RenderSettings::changePureColorBlockDistance>::call)
        .staticFunction("getPureColorBlockDistance", &getPureColorBlockDistance)
        .staticFunction("setFogColorInLiquidR", &setFogColorInLiquid<0>)
        .staticFunction("getFogColorInLiquidR", &getFogColorInLiquid<0>)
        .staticFunction("setFogColorInLiquidG", &setFogColorInLiquid<1>)
        .staticFunction("getFogColorInLiquidG", &getFogColorInLiquid<1>)
        .staticFunction("setFogColorInLiquidB", &setFogColorInLiquid<2>)
        .staticFunction("getFogColorInLiquidB", &getFogColorInLiquid<2>)
        .staticFunction("setFogDensityInLiquid", &SwitchField<&RenderSwitches::fogDensityInLiquid>::set)
        .staticFunction("getFogDensityInLiquid", &SwitchField<&RenderSwitches::fogDensityInLiquid>::get)
        .staticFunction("setEnableUseActorLodCull", &SwitchField<&RenderSwitches::enableUseActorLodCull>::set)
        .staticFunction("getEnableUseActorLodCull", &SwitchField<&RenderSwitches::enableUseActorLodCull>::get)
        .staticFunction("setWorldEffectVisualDistance", &SwitchField<&RenderSwitches::worldEffectVisualDistance>::set)
        .staticFunction("getWorldEffectVisualDistance", &SwitchField<&RenderSwitches::worldEffectVisualDistance>::get)
        .staticFunction("setHeadUiRenderDistance", &SwitchField<&RenderSwitches::headUiRenderDistance>::set)
        .staticFunction("getHeadUiRenderDistance", &SwitchField<&RenderSwitches::headUiRenderDistance>::get)
        .staticFunction("setPatternTorchStrength", &SwitchField<&RenderSwitches::patternTorchStrength>::set)
        .staticFunction("setPatternSpeedLine", &setPatternSpeedLine)
        .staticFunction("setTopBottomCoverHeight", &SwitchField<&RenderSwitches::topBottomCoverHeight>::set)
        .staticFunction("setTopBottomCoverColor", &setTopBottomCoverColor);
}
}
