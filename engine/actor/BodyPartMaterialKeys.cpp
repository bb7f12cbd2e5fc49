#include "engine/actor/BodyPartMaterialKeys.h"

#include "engine/model/Mesh.h"

namespace ZEPH
{
namespace
{
constexpr float DiscardThreshold = 0.00001f;
constexpr std::uint32_t Version4Mesh = 4;

bool translucentMode(const BodyPartKeyState& state)
{
    return state.renderMode == 1 || state.renderMode == 2;
}

const String& keyName(const ActorTemplateRecords::MeshLook& look, const Mesh& mesh)
{
    return look.MtlName.empty() ? mesh.getMtlName() : look.MtlName;
}
}

SkinMaterialKey makeSkinMaterialKey(const ActorTemplateData::Skin& skin, const Mesh& mesh,
                                    const BodyPartKeyState& state)
{
    SkinMaterialKey key;
    key.transparent = translucentMode(state);
    key.version4 = mesh.getVersion() == Version4Mesh;
    key.highQuality = state.materialKind == 0;
    key.sky = skin.UseSky;
    key.staticMaterial = state.cpuSkinned;
    key.nearestSlice = skin.UseTransparentNearestSlice;
    key.alphaTest = skin.DiscardAlpha > DiscardThreshold;
    key.name = keyName(skin, mesh);
    key.kind = key.resolvedKind();
    return key;
}

StaticMaterialKey makeStaticMaterialKey(const ActorTemplateData::StaticMesh& staticMesh, const Mesh& mesh,
                                        const BodyPartKeyState& state)
{
    StaticMaterialKey key;
    key.transparent = translucentMode(state);
    key.version4 = mesh.getVersion() == Version4Mesh;
    key.highQuality = state.materialKind == 0;
    key.aoWithUV = staticMesh.UseAO && !staticMesh.AO_SpecialUVs.empty();
    key.name = keyName(staticMesh, mesh);
    key.kind = key.resolvedKind();
    return key;
}
}
