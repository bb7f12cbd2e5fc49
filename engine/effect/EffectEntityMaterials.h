#pragma once

#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"

#include <cstdint>
#include <functional>

namespace ZEPH
{
// What a model or skin layer asks of the shared actor materials: the kind (sky or the layer's
// own), transparency, quality, the sky switch, the alpha test of static meshes and, for skinned
// meshes, skinning on the processor.
struct EffectEntityMaterialKey
{
    std::int32_t kind = 0;
    bool transparent = false;
    bool highQuality = false;
    bool sky = false;
    bool alphaTest = false;
    bool cpuSkinning = false;
};

// The actor module, above the effects, owns the material tables; start-up installs the lookups.
// Without them an entity keeps the material it was made with.
struct EffectEntityMaterials
{
    using Lookup = std::function<Ref<Material>(const EffectEntityMaterialKey&)>;

    static void install(Lookup staticMaterial, Lookup skinMaterial);
    static Ref<Material> getStaticMaterial(const EffectEntityMaterialKey& key);
    static Ref<Material> getSkinMaterial(const EffectEntityMaterialKey& key);
};
}
