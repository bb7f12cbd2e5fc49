/*
 * Lets scripts tune the post effects, such as bloom, blur, vignette, cloud and diffusion, by
 * reading and writing the shared render switches. Most entries are plain field accessors made from
 * a member pointer. Hand-written functions exist where one call has to do more: store or return a
 * pair, or report that the render scale has changed. The settings are looked up on each call, and
 * the functions written out here skip the write when there are none.
 */
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include <lua.hpp>

#include <limits>

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::RenderSettings;
using ZEPH::RenderSwitches;

// Stores the pair in the order the getter reads it: slot 0 is the iterations (x), slot 1 the
// offset (y). Storing 2147483647 in both makes the getter answer nil.
void setBloomDualKawaseBlurParam(GameSettings*, std::int32_t iterations, std::int32_t offset)
{
    if (RenderSettings* settings = renderSettings())
    {
        settings->switches().bloomDualKawaseBlurParam[0] = iterations;
        settings->switches().bloomDualKawaseBlurParam[1] = offset;
    }
}

// The pair that stands for "no parameters", as the invalid vector does for vectors.
constexpr std::int32_t InvalidKawaseParam = std::numeric_limits<std::int32_t>::max();

// getBloomDualKawaseBlurParam(): {x = iterations, y = offset}, both integers, with the metatable
// of the global "Vector2"; nil for the invalid pair.
int getBloomDualKawaseBlurParam(lua_State* L)
{
    // This function is bound as a raw Lua function, so it has to read its receiver itself. The
    // result is dropped because the values come from the render settings.
    LUA_REGISTER::readSelf<GameSettings>(L);
    const RenderSettings* settings = renderSettings();
    // Supplies the initial pair when there are no render settings. It is a local of the whole
    // function since param may point into it until the last push.
    const RenderSwitches defaults;
    const std::int32_t* param = (settings != nullptr ? settings->switches() : defaults).bloomDualKawaseBlurParam;
    // Both slots have to hold the marker. A pair such as {2147483647, 4} is still returned as a
    // table.
    if (param[0] == InvalidKawaseParam && param[1] == InvalidKawaseParam)
    {
        lua_pushnil(L);
        return 1;
    }
    // Sized for two named fields and no array part. Each lua_setfield pops the value just pushed,
    // which brings the table back to the top for the next one.
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, param[0]);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, param[1]);
    lua_setfield(L, -2, "y");
    // lua_getglobal pushes a value even when the global is missing, so both branches have to
    // remove it: lua_setmetatable pops the metatable, lua_pop drops anything else. Either way the
    // new table ends on top, where return 1 expects it. Without a "Vector2" table the script still
    // gets x and y, only without the metatable.
    if (lua_getglobal(L, "Vector2") == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    return 1;
}

// Not a plain field accessor, because the switch affects the render scale: the change mark has to
// be set with it. The mark is set even if the switch already had this value.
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
        // The choice goes through the settings' own setter and not into a switch field. The mark
        // comes after it, so the new scale is in place when the change is announced.
        settings->setGMDownSampleScale(choice);
        settings->setRenderScaleChanged(true);
    }
}
}

void bindPostEffectScripts(Bindings& bindings)
{
    // A new plain switch needs only a SwitchField entry with its member pointer; the getter and
    // the setter must name the same member. The pair getter is added with function instead of
    // method since it works on the Lua stack directly. Some entries can only be set, among them
    // radial blur, glitch, the lookup texture name and the GM sampling ones. Of those, up-sampling
    // is an ordinary field entry, while the two down-sampling names use the functions above that
    // also mark the render scale.
    bindings.method<&SwitchField<&RenderSwitches::enableAntiAliasing>::set>("setEnableAntiAliasing")
        .method<&SwitchField<&RenderSwitches::enableAntiAliasing>::get>("getEnableAntiAliasing")
        .method<&SwitchField<&RenderSwitches::enableBloom>::set>("setEnableBloom")
        .method<&SwitchField<&RenderSwitches::enableBloom>::get>("getEnableBloom")
        .method<&SwitchField<&RenderSwitches::enableFullscreenBloom>::set>("setEnableFullscreenBloom")
        .method<&SwitchField<&RenderSwitches::enableFullscreenBloom>::get>("getEnableFullscreenBloom")
        .method<&SwitchField<&RenderSwitches::bloomThreshold>::set>("setBloomThreshold")
        .method<&SwitchField<&RenderSwitches::bloomThreshold>::get>("getBloomThreshold")
        .method<&SwitchField<&RenderSwitches::bloomSaturation>::set>("setBloomSaturation")
        .method<&SwitchField<&RenderSwitches::bloomSaturation>::get>("getBloomSaturation")
        .method<&SwitchField<&RenderSwitches::bloomIntensity>::set>("setBloomIntensity")
        .method<&SwitchField<&RenderSwitches::bloomIntensity>::get>("getBloomIntensity")
        .method<&SwitchField<&RenderSwitches::bloomBlurDeviation>::set>("setBloomBlurDeviation")
        .method<&SwitchField<&RenderSwitches::bloomBlurDeviation>::get>("getBloomBlurDeviation")
        .method<&SwitchField<&RenderSwitches::bloomBlurMultiplier>::set>("setBloomBlurMultiplier")
        .method<&SwitchField<&RenderSwitches::bloomBlurMultiplier>::get>("getBloomBlurMultiplier")
        .method<&SwitchField<&RenderSwitches::bloomBlurSampler>::set>("setBloomBlurSampler")
        .method<&SwitchField<&RenderSwitches::bloomBlurSampler>::get>("getBloomBlurSampler")
        .method<&setBloomDualKawaseBlurParam>("setBloomDualKawaseBlurParam")
        .function("getBloomDualKawaseBlurParam", &getBloomDualKawaseBlurParam)
        .method<&SwitchField<&RenderSwitches::enableVignette>::set>("setEnableVignette")
        .method<&SwitchField<&RenderSwitches::enableVignette>::get>("getEnableVignette")
        .method<&SwitchField<&RenderSwitches::vignetteStrengthMax>::set>("setVignetteStrengthMax")
        .method<&SwitchField<&RenderSwitches::vignetteStrengthMax>::get>("getVignetteStrengthMax")
        .method<&SwitchField<&RenderSwitches::enableMotionBlur>::set>("setEnableMotionBlur")
        .method<&SwitchField<&RenderSwitches::enableMotionBlur>::get>("getEnableMotionBlur")
        .method<&SwitchField<&RenderSwitches::motionBlurStrength>::set>("setMotionBlurStrength")
        .method<&SwitchField<&RenderSwitches::motionBlurStrength>::get>("getMotionBlurStrength")
        .method<&SwitchField<&RenderSwitches::enableRadialBlur>::set>("setEnableRadialBlur")
        .method<&SwitchField<&RenderSwitches::radialBlurStrength>::set>("setRadialBlurStrength")
        .method<&SwitchField<&RenderSwitches::enableGlitch>::set>("setEnableGlitch")
        .method<&SwitchField<&RenderSwitches::enableVolumetricCloud>::set>("setEnableVolumetricCloud")
        .method<&SwitchField<&RenderSwitches::enableVolumetricCloud>::get>("getEnableVolumetricCloud")
        .method<&SwitchField<&RenderSwitches::lutTextureName>::set>("setLutTextureName")
        .method<&SwitchField<&RenderSwitches::gmUpSampleState>::set>("setGMUpSampleState")
        .method<&setGMDownSampleState>("setGMDownSampleState")
        .method<&setGMDownSampleScale>("setGMDownSampleScale")
        .method<&SwitchField<&RenderSwitches::enableDiffusion>::set>("setEnableDiffusion")
        .method<&SwitchField<&RenderSwitches::enableDiffusion>::get>("getEnableDiffusion")
        .method<&SwitchField<&RenderSwitches::diffusionSampStep>::set>("setDiffusionSampStep")
        .method<&SwitchField<&RenderSwitches::diffusionSampStep>::get>("getDiffusionSampStep")
        .method<&SwitchField<&RenderSwitches::diffusionStrength>::set>("setDiffusionStrength")
        .method<&SwitchField<&RenderSwitches::diffusionStrength>::get>("getDiffusionStrength");
}
}
