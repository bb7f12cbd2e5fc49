#pragma once

#include "client/scene/BatchShaderParams.h"

namespace ZEPH
{
class Material;
}

namespace QUADRON
{
class StaticMeshBatchRender;

// The values a batch material's parameters read that belong to its owner: the renderer's atlas
// cell offsets, the render's model matrix and a mesh batch render's material values ("render."
// sources). Absent ones leave their parameters out.
struct BatchParamOwners
{
    const void* layerOffsets = nullptr;
    const void* modelMatrix = nullptr;
    const StaticMeshBatchRender* meshRender = nullptr;
};

// Where a parameter of the batch sets reads its value: the scene manager, the engine root, the
// shared camera values, process-wide constants or the owners. Null for a source that is not
// there (no scene manager, no root, an unknown name).
const void* batchParamSource(const BatchShaderParam& param, const BatchParamOwners& owners);

// Appends the set's parameters that have a source, pointing at it or copying it as the set says.
void addBatchParams(ZEPH::Material& material, const BatchShaderParamSet& set, const BatchParamOwners& owners);
}
