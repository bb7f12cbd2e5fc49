/*
 * Keeps two process-wide lookup functions, one for static and one for skinned meshes, and passes
 * each key to the matching one. Until install has set them, both getters return an empty Ref.
 */
#include "engine/effect/EffectEntityMaterials.h"

#include <utility>

namespace ZEPH
{
namespace
{
// Built on first use, so install works even during static initialisation.
EffectEntityMaterials::Lookup& staticLookup()
{
    static EffectEntityMaterials::Lookup s_lookup;
    return s_lookup;
}
EffectEntityMaterials::Lookup& skinLookup()
{
    static EffectEntityMaterials::Lookup s_lookup;
    return s_lookup;
}
}

void EffectEntityMaterials::install(Lookup staticMaterial, Lookup skinMaterial)
{
    staticLookup() = std::move(staticMaterial);
    skinLookup() = std::move(skinMaterial);
}

Ref<Material> EffectEntityMaterials::getStaticMaterial(const EffectEntityMaterialKey& key)
{
    return staticLookup() ? staticLookup()(key) : Ref<Material>();
}

Ref<Material> EffectEntityMaterials::getSkinMaterial(const EffectEntityMaterialKey& key)
{
    return skinLookup() ? skinLookup()(key) : Ref<Material>();
}
}
