#pragma once

#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/MaterialKeys.h"

#include <cstdint>

namespace ZEPH
{
class Mesh;

// What of the actor goes into the material key of one of its body-part meshes.
struct BodyPartKeyState
{
    // 0 normal, 1 fade, 2 local transparency: 1 and 2 draw translucent.
    std::int32_t renderMode = 0;
    // 0 opaque.
    std::int32_t materialKind = 0;
    // Skinned on the processor (the root's hardware skinning is off).
    bool cpuSkinned = false;
};

// The keys of a template skin and a template static mesh on a loaded mesh, with the kind already
// chosen from their flags. A template static mesh never asks for the sky, nearest-slice or
// alpha-test materials; those kinds are set by other callers.
ActorSkinMaterialKey makeSkinMaterialKey(const ActorTemplateData::Skin& skin, const Mesh& mesh,
                                         const BodyPartKeyState& state);
ActorStaticMaterialKey makeStaticMaterialKey(const ActorTemplateData::StaticMesh& staticMesh, const Mesh& mesh,
                                             const BodyPartKeyState& state);
}
