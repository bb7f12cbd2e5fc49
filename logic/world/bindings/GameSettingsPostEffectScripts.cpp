#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include <lua.hpp>

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::RenderSettings;
using ZEPH::RenderSwitches;

void setBloomDualKawaseBlurParam(GameSettings*, std::int32_t iterations, std::int32_t offset)
{
    if (RenderSettings* settings = renderSettings())
    {
        settings->switches().bloomDualKawaseBlurParam[0] = iterations;
        settings->switches().bloomDualKawaseBlurParam[1] = offset;
    }
}

// getBloomDualKawaseBlurParam(): {x = iterations, y = offset}, both integers.
int getBloomDualKawaseBlurParam(lua_State* L)
{
    const RenderSettings* settings = renderSettings();
    const RenderSwitches defaults;
    const std::int32_t* param = (settings != nullptr ? settings->switches() : defaults).bloomDualKawaseBlurParam;
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, param[0]);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, param[1]);
    lua_setfield(L, -2, "y");
    return 1;
}

void setGMDownSampleState(GameSettings*, bool on)
{
    if (RenderSettings* settings = renderSettings())
    {
        settings->switches().gmDownSampleState = on;
        settings->setRenderScaleChanged(true);
    }
}

// Every call marks the render scale changed, also one that keeps the scale.
void setGMDownSampleScale(GameSettings*, std::int32_t choice)
{
    if (RenderSettings* settings = renderSettings())
    {
        settings->setGMDownSampleScale(choice);
        settings->setRenderScaleChanged(true);
    }
}
}

void bindPostEffectScripts(Bindings& bindings)
{
    bindings.staticFunction("setEnableAntiAliasing", &SwitchField<&RenderSwitches::enableAntiAliasing>::set)
        .staticFunction("getEnableAntiAliasing", &SwitchField<&RenderSwitches::enableAntiAliasing>::get)
        .staticFunction("setEnableBloom", &SwitchField<&RenderSwitches::enableBloom>::set)
        .staticFunction("getEnableBloom", &SwitchField<&RenderSwitches::enableBloom>::get)
        .staticFunction("setEnableFullscreenBloom", &SwitchField<&RenderSwitches::enableFullscreenBloom>::set)
        .staticFunction("getEnableFullscreenBloom", &SwitchField<&RenderSwitches::enableFullscreenBloom>::get)
        .staticFunction("setBloomThreshold", &SwitchField<&RenderSwitches::bloomThreshold>::set)
        .staticFunction("getBloomThreshold", &SwitchField<&RenderSwitches::bloomThreshold>::get)
        .staticFunction("setBloomSaturation", &SwitchField<&RenderSwitches::bloomSaturation>::set)
        .staticFunction("getBloomSaturation", &SwitchField<&RenderSwitches::bloomSaturation>::get)
        .staticFunction("setBloomIntensity", &SwitchField<&RenderSwitches::bloomIntensity>::set)
        .staticFunction("getBloomIntensity", &SwitchField<&RenderSwitches::bloomIntensity>::get)
        .staticFunction("setBloomBlurDeviation", &SwitchField<&RenderSwitches::bloomBlurDeviation>::set)
        .staticFunction("getBloomBlurDeviation", &SwitchField<&RenderSwitches::bloomBlurDeviation>::get)
        .staticFunction("setBloomBlurMultiplier", &SwitchField<&RenderSwitches::bloomBlurMultiplier>::set)
        .staticFunction("getBloomBlurMultiplier", &SwitchField<&RenderSwitches::bloomBlurMultiplier>::get)
        .staticFunction("setBloomBlurSampler", &SwitchField<&RenderSwitches::bloomBlurSampler>::set)
        .staticFunction("getBloomBlurSampler", &SwitchField<&RenderSwitches::bloomBlurSampler>::get)
        .staticFunction("setBloomDualKawaseBlurParam", &setBloomDualKawaseBlurParam)
        .function("getBloomDualKawaseBlurParam", &getBloomDualKawaseBlurParam)
        .staticFunction("setEnableVignette", &SwitchField<&RenderSwitches::enableVignette>::set)
        .staticFunction("getEnableVignette", &SwitchField<&RenderSwitches::enableVignette>::get)
        .staticFunction("setVignetteStrengthMax", &SwitchField<&RenderSwitches::vignetteStrengthMax>::set)
        .staticFunction("getVignetteStrengthMax", &SwitchField<&RenderSwitches::vignetteStrengthMax>::get)
        .staticFunction("setEnableMotionBlur", &SwitchField<&RenderSwitches::enableMotionBlur>::set)
        .staticFunction("getEnableMotionBlur", &SwitchField<&RenderSwitches::enableMotionBlur>::get)
        .staticFunction("setMotionBlurStrength", &SwitchField<&RenderSwitches::motionBlurStrength>::set)
        .staticFunction("getMotionBlurStrength", &SwitchField<&RenderSwitches::motionBlurStrength>::get)
        .staticFunction("setEnableRadialBlur", &SwitchField<&RenderSwitches::enableRadialBlur>::set)
        .staticFunction("setRadialBlurStrength", &SwitchField<&RenderSwitches::radialBlurStrength>::set)
        .staticFunction("setEnableGlitch", &SwitchField<&RenderSwitches::enableGlitch>::set)
        .staticFunction("setEnableVolumetricCloud", &SwitchField<&RenderSwitches::enableVolumetricCloud>::set)
        .staticFunction("getEnableVolumetricCloud", &SwitchField<&RenderSwitches::enableVolumetricCloud>::get)
        .staticFunction("setLutTextureName", &SwitchField<&RenderSwitches::lutTextureName>::set)
        .staticFunction("setGMUpSampleState", &SwitchField<&RenderSwitches::gmUpSampleState>::set)
        .staticFunction("setGMDownSampleState", &setGMDownSampleState)
        .staticFunction("setGMDownSampleScale", &setGMDownSampleScale)
        .staticFunction("setEnableDiffusion", &SwitchField<&RenderSwitches::enableDiffusion>::set)
        .staticFunction("getEnableDiffusion", &SwitchField<&RenderSwitches::enableDiffusion>::get)
        .staticFunction("setDiffusionSampStep", &SwitchField<&RenderSwitches::diffusionSampStep>::set)
        .staticFunction("getDiffusionSampStep", &SwitchField<&RenderSwitches::diffusionSampStep>::get)
        .staticFunction("setDiffusionStrength", &SwitchField<&RenderSwitches::diffusionStrength>::set)
        .staticFunction("getDiffusionStrength", &SwitchField<&RenderSwitches::diffusionStrength>::get);
}
}
