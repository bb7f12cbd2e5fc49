#pragma once

#include <cstdint>
#include <limits>

namespace ZEPH
{
// The root's copies of the game's world switches. The client copies them from the world
// configuration once the game's "setting.json" is read; until then these, the root's own
// defaults, hold (they differ from the world configuration's where the engine wants a safe
// value before any game is known, for example no part-model distance limit).
// The setting-file copy (and, for new lighting, the scripts) writes here the switches the engine
// reads here; only the GLES version, the cull values and the part-model distance are also copied
// into ClientRootSettings, for their readers there. The new-UI switch is Root::isNewUI.
struct WorldRenderSettings
{
    std::int32_t glesVersion = 3;
    std::int32_t glesMinorVersion = 0;
    bool screenSpaceCull = false;
    float screenSpaceCullStartDisLow = 12.0f;
    float screenSpaceCullStartDisHigh = 12.0f;
    float screenSpaceCullRatioSQLow = 300.0f;
    float screenSpaceCullRatioSQHigh = 300.0f;
    float partModelViewDistance = std::numeric_limits<float>::max();
    bool enableLazyUpdate = false;
    bool useHalfImageSize = false;
    std::int32_t lowEndDeviceHalfImageSizeThreshold = 2048;
    // The device's memory as the shell reports it, and whether it is below the game's
    // "lowEndDeviceMemoryLimit".
    std::int32_t memoryMegabytes = 0;
    bool lowEndDevice = false;
    bool openPartInstance = true;
    bool imguiLighting = false;
    bool enableNewLighting = false;
    bool meshPartBatch = false;
    bool meshPartAsyncLoad = false;
    bool meshPartMergeVerts = false;
    bool mergeCmpNormal = false;
    std::int32_t meshPartSubTexHalfSize = 512;
    std::int32_t meshPartSubTexRegionSize = 256;
    bool autoJoinAnchorParts = false;
    bool lightForLowShaderStaticSkinnedMesh = false;
    std::int32_t maxTextureSize = 2048;
    bool gmCanDownSample = false;
    bool actorMergeRender = true;
    bool meshPartStaticMergeRender = true;
    bool collisionObjectInitActive = true;
    // Built-in actor materials from material files; the define "BAKE_LIGHT" of material files.
    bool useNewMaterial = false;
    bool enableBakeLight = false;
};
}
