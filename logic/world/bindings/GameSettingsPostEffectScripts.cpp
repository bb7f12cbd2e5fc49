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
    bindings.staticFunction<&SwitchField<&RenderSwitches::enableAntiAliasing>::set>("setEnableAntiAliasing")
        .staticFunction<&SwitchField<&RenderSwitches::enableAntiAliasing>::get>("getEnableAntiAliasing")
        .staticFunction<&SwitchField<&RenderSwitches::enableBloom>::set>("setEnableBloom")
        .staticFunction<&SwitchField<&RenderSwitches::enableBloom>::get>("getEnableBloom")
        .staticFunction<&SwitchField<&RenderSwitches::enableFullscreenBloom>::set>("setEnableFullscreenBloom")
        .staticFunction<&SwitchField<&RenderSwitches::enableFullscreenBloom>::get>("getEnableFullscreenBloom")
        .staticFunction<&SwitchField<&RenderSwitches::bloomThreshold>::set>("setBloomThreshold")
        .staticFunction<&SwitchField<&RenderSwitches::bloomThreshold>::get>("getBloomThreshold")
        .staticFunction<&SwitchField<&RenderSwitches::bloomSaturation>::set>("setBloomSaturation")
        .staticFunction<&SwitchField<&RenderSwitches::bloomSaturation>::get>("getBloomSaturation")
        .staticFunction<&SwitchField<&RenderSwitches::bloomIntensity>::set>("setBloomIntensity")
        .staticFunction<&SwitchField<&RenderSwitches::bloomIntensity>::get>("getBloomIntensity")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurDeviation>::set>("setBloomBlurDeviation")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurDeviation>::get>("getBloomBlurDeviation")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurMultiplier>::set>("setBloomBlurMultiplier")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurMultiplier>::get>("getBloomBlurMultiplier")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurSampler>::set>("setBloomBlurSampler")
        .staticFunction<&SwitchField<&RenderSwitches::bloomBlurSampler>::get>("getBloomBlurSampler")
        .staticFunction<&setBloomDualKawaseBlurParam>("setBloomDualKawaseBlurParam")
        .function("getBloomDualKawaseBlurParam", &getBloomDualKawaseBlurParam)
        .staticFunction<&SwitchField<&RenderSwitches::enableVignette>::set>("setEnableVignette")
        .staticFunction<&SwitchField<&RenderSwitches::enableVignette>::get>("getEnableVignette")
        .staticFunction<&SwitchField<&RenderSwitches::vignetteStrengthMax>::set>("setVignetteStrengthMax")
        .staticFunction<&SwitchField<&RenderSwitches::vignetteStrengthMax>::get>("getVignetteStrengthMax")
        .staticFunction<&SwitchField<&RenderSwitches::enableMotionBlur>::set>("setEnableMotionBlur")
        .staticFunction<&SwitchField<&RenderSwitches::enableMotionBlur>::get>("getEnableMotionBlur")
        .staticFunction<&SwitchField<&RenderSwitches::motionBlurStrength>::set>("setMotionBlurStrength")
        .staticFunction<&SwitchField<&RenderSwitches::motionBlurStrength>::get>("getMotionBlurStrength")
        .staticFunction<&SwitchField<&RenderSwitches::enableRadialBlur>::set>("setEnableRadialBlur")
        .staticFunction<&SwitchField<&RenderSwitches::radialBlurStrength>::set>("setRadialBlurStrength")
        .staticFunction<&SwitchField<&RenderSwitches::enableGlitch>::set>("setEnableGlitch")
        .staticFunction<&SwitchField<&RenderSwitches::enableVolumetricCloud>::set>("setEnableVolumetricCloud")
        .staticFunction<&SwitchField<&RenderSwitches::enableVolumetricCloud>::get>("getEnableVolumetricCloud")
        .staticFunction<&SwitchField<&RenderSwitches::lutTextureName>::set>("setLutTextureName")
        .staticFunction<&SwitchField<&RenderSwitches::gmUpSampleState>::set>("setGMUpSampleState")
        .staticFunction<&setGMDownSampleState>("setGMDownSampleState")
        .staticFunction<&setGMDownSampleScale>("setGMDownSampleScale")
        .staticFunction<&SwitchField<&RenderSwitches::enableDiffusion>::set>("setEnableDiffusion")
        .staticFunction<&SwitchField<&RenderSwitches::enableDiffusion>::get>("getEnableDiffusion")
        .staticFunction<&SwitchField<&RenderSwitches::diffusionSampStep>::set>("setDiffusionSampStep")
        .staticFunction<&SwitchField<&RenderSwitches::diffusionSampStep>::get>("getDiffusionSampStep")
        .staticFunction<&SwitchField<&RenderSwitches::diffusionStrength>::set>("setDiffusionStrength")
        .staticFunction<&SwitchField<&RenderSwitches::diffusionStrength>::get>("getDiffusionStrength");
}
}
