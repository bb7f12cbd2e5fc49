#pragma once

#include "engine/render/ShaderProgram.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// One material parameter of a batch program: its uniform name, kind and element count, where
// its value comes from and whether the material copies the value (else it points at the source
// and reads it at each upload). Sources name long-lived values: "camera.viewProj",
// "sceneManager.fog", "render.modelMatrix" (the batch render's own member), "constant", ...
struct BatchShaderParam
{
    const char* name;
    ZEPH::ShaderParamType type;
    std::int32_t count;
    const char* source;
    bool copy = false;
};

using BatchShaderParamSet = std::vector<BatchShaderParam>;

// Programs by renderer, quality level and lighting ("glesVersion" 3 or more and "enableNewLighting").
const char* staticBatchProgramName(std::int32_t qualityLevel, bool es3NewLighting);
constexpr const char* StaticBatchShadowProgram = "StaticBatchShadow";
const char* meshBatchProgramName(std::int32_t qualityLevel, bool es3NewLighting);
constexpr const char* MeshBatchShadowProgram = "StaticMeshForPartMergeTransparentShadow";
const char* meshPartInstanceProgramName(bool es3NewLighting);

// The scene manager's lights, in upload order.
BatchShaderParamSet lightBlockParams();
// A: the shared material of "StaticBatchHighEs3"; B: of "StaticBatchLowEs2". In the editor both
// start with the identity "matModel".
BatchShaderParamSet staticBatchHighParams(bool editor);
BatchShaderParamSet staticBatchLowParams(bool editor);
// C: each "PartStaticBatch" material; it spells its scale "uMaterilaLayerScale".
BatchShaderParamSet staticBatchMaterialParams();
// D: each "PartMeshStaticBatchMaterial", full or low; applied at a quality change the full form
// leaves "useTextureAlpha" out.
BatchShaderParamSet meshBatchMaterialParams(bool full, bool atQualityChange);
// E: the shared material of the mesh batch program in force.
BatchShaderParamSet meshBatchSharedParams(std::int32_t qualityLevel, bool es3NewLighting);
// F: "MeshPartOpaqueSharedMaterial", high or low.
BatchShaderParamSet meshPartInstanceParams(bool high);
}
