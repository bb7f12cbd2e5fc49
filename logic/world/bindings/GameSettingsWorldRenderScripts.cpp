/*
 * Connects the world's render options to scripts: block ranges, liquid fog, water and cover
 * colours, distances and pattern effects. Single values go straight through SwitchField, and the
 * hand-written functions cover what it cannot: values that must be refused, colours made of
 * several floats, and a default that comes from the settings object. They share the root's render
 * switches as their state, and a setter called without a root changes nothing.
 */
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/log/Log.h"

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
    // A NaN fails this comparison too, so it is refused along with zero and negative factors. The
    // refusal is silent and the earlier factor stays: after 0.5, a call with -1 leaves 0.5 in
    // place.
    if (factor > 0.0f)
        SwitchField<Member>::set(settings, factor);
}

// The share of the section window kept out of view is held to 0..1 where it is used; a NaN has no
// share, and the grid would convert it to a count of sections.
void setFrustumFreePercent(GameSettings* settings, float percent)
{
    // Only a NaN differs from itself. Compiler options that assume there are no NaNs could remove
    // this test. Values outside 0..1 do pass: 1.5 is stored, and the getter answers 1.5 although
    // its use is held to 1.
    if (percent != percent)
    {
        ZEPH_LOG_ERROR("GameSettings:setSectionRenderViewFrustumFreePercent refuses a NaN; the percent stays");
        return;
    }
    SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::set(settings, percent);
}

void setWaterColor(GameSettings*, float r, float g, float b)
{
    if (RenderSettings* settings = renderSettings())
    {
        // The pointer leads into the live switches, so the three writes take effect directly and
        // nothing has to be stored back. The channels are taken as given, without a clamp.
        float* colour = settings->switches().waterColor;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
    }
}

// One function per colour channel, with 0, 1 and 2 bound to the script names ending in R, G and B.
// The index is fixed at compile time, so no script value can reach outside the colour.
// setFogColorInLiquidG(0.4) changes element 1 and leaves the other two alone.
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
    // Without a root the answer is the channel's initial value, copied out of a temporary
    // RenderSwitches before that temporary ends.
    return settings != nullptr ? settings->switches().fogColorInLiquid[Component]
                               : RenderSwitches{}.fogColorInLiquid[Component];
}

// Both values are stored in one call, so scripts cannot change one without giving the other.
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
        // Unlike the water colour, this one has a fourth element, the alpha, so the script must
        // pass four numbers.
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
    // SettingsCall would answer 0 without a root. A freshly built RenderSettings supplies its own
    // starting distance instead, at the cost of constructing one for each such call.
    return settings != nullptr ? settings->getPureColorBlockDistance() : RenderSettings().getPureColorBlockDistance();
}
}

void bindWorldRenderScripts(Bindings& bindings)
{
    // Script names and switches do not always match: setEnableBlockPBRLightType writes pbrMode.
    // The factor setters and the frustum setter must stay bound to their checking functions,
    // because SwitchField's set in their place would store the values they refuse.
    bindings.method<&setPositiveFactor<&RenderSwitches::blockLodCullRenderRangeMulti>>(
            "setBlockLodCullRenderRangeMulti")
        .method<&setPositiveFactor<&RenderSwitches::block3FaceRenderRangeMulti>>("setBlock3FaceRenderRangeMulti")
        .method<&SwitchField<&RenderSwitches::pbrMode>::set>("setEnableBlockPBRLightType")
        .method<&SwitchField<&RenderSwitches::enableBlockMaxSkyLight>::set>("setEnableBlockMaxSkyLight")
        .method<&SwitchField<&RenderSwitches::enableRenderEdge>::set>("setEnableRenderEdge")
        .method<&SwitchField<&RenderSwitches::enableRnederBlockUVs>::set>("setEnableRnederBlockUVs")
        .method<&SwitchField<&RenderSwitches::enableRnederBlockUVs>::get>("getEnableRnederBlockUVs")
        .method<&setFrustumFreePercent>("setSectionRenderViewFrustumFreePercent")
        .method<&SwitchField<&RenderSwitches::sectionRenderViewFrustumFreePercent>::get>(
            "getSectionRenderViewFrustumFreePercent")
        .method<&SwitchField<&RenderSwitches::enableOceanBlock>::set>("setEnableOceanBlock")
        .method<&SwitchField<&RenderSwitches::enableOceanBlock>::get>("getEnableOceanBlock")
        .method<&setWaterColor>("setWaterColor")
        .method<&SwitchField<&RenderSwitches::enablePureColorBlock>::set>("setEnablePureColorBlock")
        .method<&SwitchField<&RenderSwitches::enablePureColorBlock>::get>("getEnablePureColorBlock")
        .method<&SettingsCall<&RenderSettings::changePureColorBlockDistance>::call>("changePureColorBlockDistance")
        .method<&getPureColorBlockDistance>("getPureColorBlockDistance")
        .method<&setFogColorInLiquid<0>>("setFogColorInLiquidR")
        .method<&getFogColorInLiquid<0>>("getFogColorInLiquidR")
        .method<&setFogColorInLiquid<1>>("setFogColorInLiquidG")
        .method<&getFogColorInLiquid<1>>("getFogColorInLiquidG")
        .method<&setFogColorInLiquid<2>>("setFogColorInLiquidB")
        .method<&getFogColorInLiquid<2>>("getFogColorInLiquidB")
        .method<&SwitchField<&RenderSwitches::fogDensityInLiquid>::set>("setFogDensityInLiquid")
        .method<&SwitchField<&RenderSwitches::fogDensityInLiquid>::get>("getFogDensityInLiquid")
        .method<&SwitchField<&RenderSwitches::enableUseActorLodCull>::set>("setEnableUseActorLodCull")
        .method<&SwitchField<&RenderSwitches::enableUseActorLodCull>::get>("getEnableUseActorLodCull")
        .method<&SwitchField<&RenderSwitches::worldEffectVisualDistance>::set>("setWorldEffectVisualDistance")
        .method<&SwitchField<&RenderSwitches::worldEffectVisualDistance>::get>("getWorldEffectVisualDistance")
        .method<&SwitchField<&RenderSwitches::headUiRenderDistance>::set>("setHeadUiRenderDistance")
        .method<&SwitchField<&RenderSwitches::headUiRenderDistance>::get>("getHeadUiRenderDistance")
        .method<&SwitchField<&RenderSwitches::patternTorchStrength>::set>("setPatternTorchStrength")
        .method<&setPatternSpeedLine>("setPatternSpeedLine")
        .method<&SwitchField<&RenderSwitches::topBottomCoverHeight>::set>("setTopBottomCoverHeight")
        .method<&setTopBottomCoverColor>("setTopBottomCoverColor");
}
}
