#pragma once

#include <cstdint>

namespace ZEPH
{
// The engine's render-target ids.
enum RenderTargetId : std::uint32_t
{
    RTI_DefaultBackBuffer = 0,
    RTI_SceneColorMap = 3,
    RTI_LDRSceneColorMap = 4,
    RTI_LDRSceneColorMap_Viewport = 5,
    RTI_LDRSceneColorMap_AfterBloom = 6,
    RTI_LDRSceneColorMap_Half = 7,
    RTI_GBuffer = 8,
    RTI_SSAO = 9,
    RTI_SSAOBlur = 10,
    RTI_MainUI = 11,
    RTI_UpSample = 13,
    RTI_HorizonDiffusionMap = 14,
    RTI_VerticalDiffusionMap = 15,
    RTI_BrightPassMap_Extract = 16,
    RTI_BrightPassMap = 17,
    RTI_BrightPassMap_VBlur = 18,
    RTI_BrightPassMap_HBlur = 19,
    RTI_BrightPassMap_DownBlur = 20,
    RTI_BrightPassMap_UpBlur = 21,
    RTI_Bake = 22,
    RTI_BlockBloom = 23,
    RTT_EdgePassMap = 24,
    RTT_EdgePassMap_Blur = 25,
    RTI_VolumetricCloud = 26,
    // The current target when none was begun.
    RTI_None = 540,
};

// How a target is sized.
enum RenderTargetCreationFlags : std::uint32_t
{
    // A fraction of the screen.
    RTCF_Scale = 0,
    RTCF_Fixed = 1,
    RTCF_Absolute = 2,
};
}
