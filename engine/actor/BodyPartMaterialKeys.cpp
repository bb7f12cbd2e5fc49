/*
 * Turns a template's mesh look, the loaded mesh and the actor's draw state into the keys by which
 * materials are chosen. Both builders fill the flags first and settle the kind last, because the
 * kind is derived from those flags.
 */
#include "engine/actor/BodyPartMaterialKeys.h"

#include "engine/model/Mesh.h"

namespace ZEPH
{
namespace
{
constexpr float BodyPartDiscardThreshold = 0.00001f;
constexpr std::uint32_t Version4MeshFile = 4;

bool drawsTranslucent(const BodyPartKeyState& state)
{
    return state.renderMode == 1 || state.renderMode == 2;
}

const String& bodyPartKeyName(const ActorTemplateRecords::MeshLook& look, const Mesh& mesh)
{
    // A material name in the template overrides the mesh's own, which serves only when the
    // template leaves it empty.
    return look.MtlName.empty() ? mesh.getMtlName() : look.MtlName;
}
}

ActorSkinMaterialKey makeSkinMaterialKey(const ActorTemplateData::Skin& skin, const Mesh& mesh,
                                         const BodyPartKeyState& state)
{
    ActorSkinMaterialKey key;
    key.transparent = drawsTranslucent(state);
    key.version4 = mesh.getVersion() == Version4MeshFile;
    key.highQuality = state.materialKind == 0;
    key.sky = skin.UseSky;
    key.staticMaterial = state.cpuSkinned;
    key.nearestSlice = skin.UseTransparentNearestSlice;
    // The comparison is strict: a DiscardAlpha of 0 keeps the alpha test off, 0.5 turns it on.
    key.alphaTest = skin.DiscardAlpha > BodyPartDiscardThreshold;
    key.name = bodyPartKeyName(skin, mesh);
    // The kind is still 0 here, so a flag set after this line would not count.
    key.kind = key.resolvedKind();
    return key;
}

ActorStaticMaterialKey makeStaticMaterialKey(const ActorTemplateData::StaticMesh& staticMesh, const Mesh& mesh,
                                             const BodyPartKeyState& state)
{
    ActorStaticMaterialKey key;
    key.transparent = drawsTranslucent(state);
    key.version4 = mesh.getVersion() == Version4MeshFile;
    key.highQuality = state.materialKind == 0;
    // The flag alone is not enough: without special UVs the mesh gets no AO kind.
    key.aoWithUV = staticMesh.UseAO && !staticMesh.AO_SpecialUVs.empty();
    key.name = bodyPartKeyName(staticMesh, mesh);
    key.kind = key.resolvedKind();
    return key;
}
}
