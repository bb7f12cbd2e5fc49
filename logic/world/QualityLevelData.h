#pragma once

#include <cstdint>

namespace QUADRON
{
// One graphics quality level: the render settings that choosing the level copies into the
// engine root, and the render-range index of the game settings. Scripts address the fields by
// type number, 1 to 30 in declaration order.
struct QualityLevelData
{
    std::int32_t level = 0;                          // 1: the row's own number, never applied
    std::int32_t spareInt = 0;                       // 2
    float spareFloat1 = 0.0f;                        // 3
    float spareFloat2 = 0.0f;                        // 4
    float realtimeShadow = 0.0f;                     // 5: 0 is off
    std::int32_t realtimeShadowOpenMask = 0;         // 6
    float realtimeShadowCamSizeLevel = 0.0f;         // 7
    std::int32_t realtimeShadowTexSizeLevel = 0;     // 8
    std::int32_t realtimeShadowPcfLevel = 0;         // 9
    float specular = 0.0f;                           // 10
    float actorReceiveShadow = 0.0f;                 // 11
    float realtimeShadowIntensityLevel = 0.0f;       // 12
    std::int32_t enableBloom = 0;                    // 13: non-zero is on
    float bloomThreshold = 0.0f;                     // 14
    float bloomSaturation = 0.0f;                    // 15
    std::int32_t enableVignette = 0;                 // 16: non-zero is on
    float vignetteStrengthMax = 0.0f;                // 17
    std::int32_t renderRangeIndex = 0;               // 18: applied only when 0, 1 or 2
    std::int32_t pbrMode = 0;                        // 19: read as unsigned
    std::int32_t renderEdge = 0;                     // 20: on only when exactly 1
    bool fullscreenBloom = false;                    // 21
    float bloomBlurDeviation = 0.0f;                 // 22
    float bloomBlurMultiplier = 0.0f;                // 23
    bool blockMaxSkyLight = false;                   // 24
    bool antiAliasing = false;                       // 25
    bool distortion = false;                         // 26
    bool uiRenderStageBlend = false;                 // 27
    float actorLodCullDistance = 0.0f;               // 28
    float worldEffectVisualDistance = 0.0f;          // 29
    float headUiRenderDistance = 0.0f;               // 30

    static constexpr std::int32_t DefaultLevelCount = 3;
    // Row 0 (lowest) to 2 (highest); other levels give row 0.
    static QualityLevelData makeDefault(std::int32_t level);

    // The field of the type number as a float (ints converted, bools 0 or 1); -1 for a type
    // outside 1 to 30.
    float getField(std::int32_t type) const;
    // Stores value into the field of the type number: ints take it truncated towards zero (and
    // held to their range), bools whether it is not 0. The level number and types outside 1 to
    // 30 store nothing.
    void setField(std::int32_t type, float value);
};
}
