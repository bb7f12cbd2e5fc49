/*
 * Supplies the built-in graphics quality rows and lets callers reach a row's settings by number.
 * makeDefault fills a whole row in code, while getField and setField work on a row that already
 * exists. The two switches share one numbering, so a new setting needs the same number in both.
 * Values travel as float in both directions: getField widens integers and flags, and setField
 * turns them back. Number 1 can be read but not written.
 */
#include "logic/world/QualityLevelData.h"

#include "engine/math/Math.h"

#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
}

// The row starts from the member initialisers, takes the values shared by the levels, then those
// of its own case. A field that no step names keeps its initial value, so a new field needs a line
// here only where its default differs from zero or false.
QualityLevelData QualityLevelData::makeDefault(std::int32_t level)
{
    QualityLevelData row;
    row.pbrMode = 2;
    // Exactly 1 is the value that switches the edge on; another non-zero number would leave it
    // off.
    row.renderEdge = 1;
    row.fullscreenBloom = true;
    row.bloomBlurDeviation = 7.0f;
    row.bloomBlurMultiplier = 1.0f;
    switch (level)
    {
    case 1:
        row.level = 1;
        row.spareFloat1 = 1.0f;
        row.spareFloat2 = 0.0f;
        row.realtimeShadow = 0.00132f;
        row.realtimeShadowOpenMask = 2;
        row.realtimeShadowCamSizeLevel = 2.3f;
        row.realtimeShadowTexSizeLevel = 3;
        row.actorReceiveShadow = -0.00132f;
        row.realtimeShadowIntensityLevel = 0.4f;
        // Bloom threshold and saturation are filled although enableBloom stays 0 here and in the
        // default row. Switching bloom on later through type 13 therefore finds usable numbers
        // instead of zeros.
        row.bloomThreshold = 0.9f;
        row.bloomSaturation = 0.7f;
        // The index follows the level: 1 here, 2 in the next case, and the initial 0 in the
        // default row. All three lie in the range that gets applied.
        row.renderRangeIndex = 1;
        row.actorLodCullDistance = 150.0f;
        row.worldEffectVisualDistance = 50.0f;
        row.headUiRenderDistance = 50.0f;
        break;
    case 2:
        row.level = 2;
        row.spareFloat1 = 0.6f;
        row.spareFloat2 = 0.68f;
        row.realtimeShadow = 0.00132f;
        row.realtimeShadowOpenMask = 3;
        row.realtimeShadowCamSizeLevel = 1.4f;
        row.realtimeShadowTexSizeLevel = 1;
        row.realtimeShadowPcfLevel = 1;
        row.specular = 0.22f;
        row.actorReceiveShadow = -0.00132f;
        row.realtimeShadowIntensityLevel = 0.43f;
        row.enableBloom = 1;
        row.bloomThreshold = 0.89f;
        row.bloomSaturation = 0.5f;
        row.enableVignette = 1;
        row.vignetteStrengthMax = 1.0f;
        row.renderRangeIndex = 2;
        row.antiAliasing = true;
        row.actorLodCullDistance = 300.0f;
        row.worldEffectVisualDistance = 100.0f;
        row.headUiRenderDistance = 0.0f;
        break;
    // Level 0 and unknown levels such as -1 or 7 end here. The level field keeps its initial 0, so
    // the row doesn't show which number was asked for. realtimeShadow isn't set either and stays
    // 0, which means off.
    default:
        row.spareFloat1 = 2.0f;
        row.spareFloat2 = 1.0f;
        row.realtimeShadowCamSizeLevel = 2.0f;
        row.realtimeShadowTexSizeLevel = 3;
        row.realtimeShadowIntensityLevel = 0.26f;
        row.bloomThreshold = 0.9f;
        row.bloomSaturation = 0.7f;
        row.actorLodCullDistance = 100.0f;
        row.worldEffectVisualDistance = 50.0f;
        row.headUiRenderDistance = 50.0f;
        break;
    }
    return row;
}

// Integers pass through float, which holds whole numbers exactly only up to 16,777,216. A mask of
// 16,777,217 would read back as 16,777,216.
float QualityLevelData::getField(std::int32_t type) const
{
    switch (type)
    {
    case 1: return static_cast<float>(level);
    case 2: return static_cast<float>(spareInt);
    case 3: return spareFloat1;
    case 4: return spareFloat2;
    case 5: return realtimeShadow;
    case 6: return static_cast<float>(realtimeShadowOpenMask);
    case 7: return realtimeShadowCamSizeLevel;
    case 8: return static_cast<float>(realtimeShadowTexSizeLevel);
    case 9: return static_cast<float>(realtimeShadowPcfLevel);
    case 10: return specular;
    case 11: return actorReceiveShadow;
    case 12: return realtimeShadowIntensityLevel;
    case 13: return static_cast<float>(enableBloom);
    case 14: return bloomThreshold;
    case 15: return bloomSaturation;
    case 16: return static_cast<float>(enableVignette);
    case 17: return vignetteStrengthMax;
    case 18: return static_cast<float>(renderRangeIndex);
    // The detour through unsigned makes a stored -1 read as 4294967296, the float nearest to
    // 4294967295, and not as -1.
    case 19: return static_cast<float>(static_cast<std::uint32_t>(pbrMode));
    case 20: return static_cast<float>(renderEdge);
    case 21: return fullscreenBloom ? 1.0f : 0.0f;
    case 22: return bloomBlurDeviation;
    case 23: return bloomBlurMultiplier;
    case 24: return blockMaxSkyLight ? 1.0f : 0.0f;
    case 25: return antiAliasing ? 1.0f : 0.0f;
    case 26: return distortion ? 1.0f : 0.0f;
    case 27: return uiRenderStageBlend ? 1.0f : 0.0f;
    case 28: return actorLodCullDistance;
    case 29: return worldEffectVisualDistance;
    case 30: return headUiRenderDistance;
    // This answer alone doesn't prove that the type is unknown, because a signed field such as
    // spareInt can itself hold -1.
    default: return -1.0f;
    }
}

void QualityLevelData::setField(std::int32_t type, float value)
{
    // Both conversions are made before the type is known, and each case picks the form its field
    // needs. Truncation turns 2.9 into 2 and -2.9 into -2.
    const std::int32_t whole = ZEPH::Math::TruncToInt(value);
    // Bool fields and integer flags treat fractions differently. 0.5 sent to type 21 switches
    // fullscreenBloom on, but sent to type 13 it truncates to 0 and leaves enableBloom off. Not a
    // number compares unequal to 0 and so counts as on.
    const bool on = value != 0.0f;
    switch (type)
    {
    case 2: spareInt = whole; break;
    case 3: spareFloat1 = value; break;
    case 4: spareFloat2 = value; break;
    case 5: realtimeShadow = value; break;
    case 6: realtimeShadowOpenMask = whole; break;
    case 7: realtimeShadowCamSizeLevel = value; break;
    case 8: realtimeShadowTexSizeLevel = whole; break;
    case 9: realtimeShadowPcfLevel = whole; break;
    case 10: specular = value; break;
    case 11: actorReceiveShadow = value; break;
    case 12: realtimeShadowIntensityLevel = value; break;
    case 13: enableBloom = whole; break;
    case 14: bloomThreshold = value; break;
    case 15: bloomSaturation = value; break;
    case 16: enableVignette = whole; break;
    case 17: vignetteStrengthMax = value; break;
    case 18: renderRangeIndex = whole; break;
    case 19: pbrMode = whole; break;
    case 20: renderEdge = whole; break;
    case 21: fullscreenBloom = on; break;
    case 22: bloomBlurDeviation = value; break;
    case 23: bloomBlurMultiplier = value; break;
    case 24: blockMaxSkyLight = on; break;
    case 25: antiAliasing = on; break;
    case 26: distortion = on; break;
    case 27: uiRenderStageBlend = on; break;
    case 28: actorLodCullDistance = value; break;
    case 29: worldEffectVisualDistance = value; break;
    case 30: headUiRenderDistance = value; break;
    default: break; // the level number and unknown types
    }
}
}
