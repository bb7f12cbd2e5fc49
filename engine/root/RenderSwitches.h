#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// The plain render and update switches and post-effect values of the root: stored as given,
// read each frame by the render stages, the scene, the actors and the block renderer.
struct RenderSwitches
{
    bool enableAntiAliasing = false;
    bool enableDiffusion = false;
    float diffusionSampStep = 1.0f;
    float diffusionStrength = 0.5f;
    bool enableBloom = false;
    bool enableFullscreenBloom = false;
    float bloomThreshold = 0.5f;
    float bloomSaturation = 0.6f;
    float bloomIntensity = 1.0f;
    float bloomBlurDeviation = 7.0f;
    float bloomBlurMultiplier = 1.0f;
    std::int64_t bloomBlurSampler = 7;
    std::int32_t bloomDualKawaseBlurParam[2] = {1, 3};
    // 0 Gaussian, 1 dual Kawase.
    std::int32_t bloomBlurType = 0;
    float blockBloomThreshold = 0.01f;
    float blockBloomSaturation = 0.5f;
    float blockBloomIntensity = 2.0f;
    float blockBloomGaussianDeviation = 10.0f;
    float blockBloomGaussianMultiplier = 1.0f;
    // The client application's mode for one particular game: its scene renders its own camera
    // and only the UI stage and the copy to the back buffer run.
    bool directSceneMode = false;
    bool enableVignette = false;
    float vignetteStrengthMax = 0.0f;
    bool enableMotionBlur = false;
    float motionBlurStrength = 0.0f;
    bool enableRadialBlur = false;
    float radialBlurStrength = 0.012f;
    // Where the radial blur centres on the screen (0 to 1 each way); the player's motion sets it.
    float radialBlurCenter[2] = {0.5f, 0.5f};
    // The colour-lookup pass runs while a texture is named.
    String lutTextureName;
    bool enableGlitch = false;
    float patternTorchStrength = 0.0f;
    float patternSpeedLine[2] = {0.0f, 0.3f};
    float topBottomCoverHeight = 0.0f;
    float topBottomCoverColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool gmDownSampleState = false;
    bool gmUpSampleState = false;
    std::int32_t pbrMode = 1;
    bool enableBlockMaxSkyLight = true;
    float blockLodCullRenderRangeMulti = 0.4f;
    float block3FaceRenderRangeMulti = 0.7f;
    float enableSpecular = 0.0f;
    bool enableRasterizerMesh = true;
    bool enableAudioUpdate = true;
    bool enableRenderUI = true;
    bool enableRenderEdge = true;
    bool enableActorUpdate = true;
    bool enableActorRender = true;
    std::int32_t currentActorLineNumber = -1;
    bool enableObjectUpdate = true;
    bool enableObjectRender = true;
    bool enableEffectUpdate = true;
    bool enableEffectRender = true;
    bool enableSkyShow = true;
    bool enableBlockUpdate = true;
    bool enableBlockRender = true;
    bool debugMessageDetail = false;
    std::int64_t asynLoadSectionMaxInterval = 4000;
    bool enableVolumetricCloud = false;
    bool enableOceanBlock = true;
    float waterColor[3] = {0.0f, 0.38f, 0.456f};
    bool enablePureColorBlock = false;
    float fogColorInLiquid[3] = {0.02f, 0.02f, 0.2f};
    float fogDensityInLiquid = 5.5f;
    bool enableRnederBlockUVs = true;
    bool enableUIRenderStageBlend = false;
    bool enableRenderSceneGUI = true;
    bool enableRenderEntityGUI = true;
    float enableUseActorLodCull = 100.0f;
    float worldEffectVisualDistance = 50.0f;
    float headUiRenderDistance = 50.0f;
    float sectionRenderViewFrustumFreePercent = 1.0f;
    // The world's render range in blocks, set by the quality level.
    std::int32_t renderRange = 0;
    bool enableScreenSpaceCull = false;
    bool enableLazyUpdate = false;
    bool enableFrameProfile = true;
    bool enableFilterAdditional = false;
    bool enableMessageBox = false;
};
}
