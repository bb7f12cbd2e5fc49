/*
 * Keeps a list of shader parameters that mostly point at fields of the material itself, so a value
 * copied from the entity reaches the shader without the list being rebuilt. The set-up picks the
 * list from the render type, the skinning mode and, for lit skins, the sky flag, render level and
 * lighting mode. Before a draw, prepareActive only overwrites the fields behind those pointers.
 * Bone rows and the light matrix stay in their owners' storage, so the set-up has to run again
 * when that storage moves or one of the choosing flags changes.
 */
#include "engine/model/SkinMaterial.h"

#include "engine/model/MeshMaterialFactory.h"
#include "engine/model/SkinedEntity.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSkinRenderTypeOrdinary = 0;
// A skin of a version-4 mesh, whose program is lit the new way at every level.
constexpr std::int32_t kSkinRenderTypeVersion4 = 1;
// Gets transforms and bones on top of the base parameters, with no colour or light.
constexpr std::int32_t kSkinRenderTypeBonesOnly = 2;
constexpr std::int32_t kSkinRenderTypeTranslucent = 3;
constexpr std::int32_t kSkinRenderTypeStrip = 6;
}

Ref<Material> SkinMaterial::createFromMtl(const String& path)
{
    return createMeshMaterialFromMtl<SkinMaterial>(path);
}

Ref<Material> SkinMaterial::clone(const String& name)
{
    // The private constructor copies only the base state; this class's fields start from their
    // defaults, and the ones a clone must keep are carried over by hand below.
    auto* copy = new SkinMaterial(static_cast<const Material&>(*this));
    Ref<Material> held(copy);
    copy->specularStrength = specularStrength;
    copy->reflect = reflect;
    copy->reflectScale = reflectScale;
    copy->reflectMaskTexture = reflectMaskTexture;
    copy->edge = edge;
    copy->edgeColor = edgeColor;
    copy->boneCount = boneCount;
    // Only the pointer is copied: both materials read the same rows, which neither of them owns.
    copy->boneRowsSource = boneRowsSource;
    // A user-interface strip clone keeps its light until its owner hands it one again.
    copy->lightingMatrixSource = lightingMatrixSource;
    copy->rename(name);
    // Run on the copy so that its entries point at its own fields. Since cpuSkinning is off again
    // here, an owner that skins on the CPU sets the flag and repeats the set-up.
    copy->setupShaderParams();
    return held;
}

// Shared by the set-up and the per-draw copy. Reflect and edge are reduced to 0 or 1, while the
// mask texture value passes through unchanged.
void SkinMaterial::refreshSetupValues(const ModelEntity::DrawValues& entity)
{
    reflect = entity.reflect != 0 ? 1 : 0;
    reflectScale = entity.reflectScale;
    reflectMaskTexture = entity.reflectMaskTexture;
    edge = entity.edge != 0 ? 1 : 0;
}

void SkinMaterial::copyFromEntity(const ModelEntity::DrawValues& entity)
{
    customColor = entity.customColor;
    multiCalColor = entity.multiCalColor;
    discardAlpha = entity.discardAlpha;
    uvParam = entity.skinUVParam;
    alphaColor = entity.alphaColor;
    roughness = entity.roughness;
    metalness = entity.metalness;
    bloom = entity.bloom;
    specularColor = entity.specularColor;
    specularCoef = entity.specularCoef;
    specularStrength = entity.specularStrength;
    refreshSetupValues(entity);
    edgeColor = entity.edgeColor;
    originalColor = entity.originalColor != 0 ? 1 : 0;
    useShadow = entity.shadow;
    naturalColor = entity.naturalColor;
    voxelLightColor = entity.voxelLightColor;
    blockLightColor = entity.blockLightColor;
    uvScale = entity.uvScale;
}

void SkinMaterial::prepareActive()
{
    if (ModelEntity* entity = getModelEntity())
        copyFromEntity(entity->drawValues());
}

bool SkinMaterial::setupShaderParams()
{
    // The entity is checked before the list is cleared, so a failed set-up keeps the earlier
    // entries.
    ModelEntity* entity = getModelEntity();
    if (entity == nullptr)
        return false;
    refreshSetupValues(entity->drawValues());
    clearShaderParams(200);
    Material::setupShaderParams();

    MeshParamWriter params(*this);
    if (renderType == kSkinRenderTypeStrip && cpuSkinning)
    {
        params.ref("UVScale", SPT_VEC2, &uvScale);
        params.transforms(*entity, false, false, false);
    }
    else if (renderType == kSkinRenderTypeStrip)
    {
        params.transforms(*entity, false, true, false);
        appendBones(params);
        params.uiLighting(MeshParamWriter::UiLighting::FogOnly);
        if (uiActor)
        {
            // The matrix is bound where it lives, so one supplied by the owner must outlive this
            // binding; without one, the shared fixed lighting is used.
            const Matrix4* light =
                lightingMatrixSource != nullptr ? lightingMatrixSource : &SkinedEntity::LightingMatrix;
            params.ref("litParam", SPT_MAT4, light->m);
        }
        params.ref("naturalColor", SPT_VEC4, &naturalColor);
    }
    else if (renderType == kSkinRenderTypeBonesOnly)
    {
        params.transforms(*entity, false, false, false);
        appendBones(params);
    }
    else
    {
        // A render type unknown to the lit set adds nothing there, yet the set-up still returns
        // true with the base parameters.
        appendLitSet(params, *entity);
    }
    return true;
}

void SkinMaterial::appendLitSet(MeshParamWriter& params, ModelEntity& entity)
{
    const bool translucent = renderType == kSkinRenderTypeTranslucent;
    const bool version4 = renderType == kSkinRenderTypeVersion4;
    if (!translucent && !version4 && renderType != kSkinRenderTypeOrdinary)
        return;
    enum class LitSet
    {
        Sky,
        Low,
        Classic0,
        Classic3,
        New,
    };
    // Level 0 is the full one. The tests below run in order of precedence: sky beats everything,
    // then version 4 takes the new lighting at any level. At level 1 with CPU skinning, type 3
    // still gets Classic3 while type 0 drops to Low.
    const bool fullLevel = getRenderLevel() == 0;
    LitSet set = LitSet::Low;
    if (sky)
        set = LitSet::Sky;
    else if (version4 || (fullLevel && meshNewLightingOn()))
        set = LitSet::New;
    else if (translucent && (cpuSkinning || fullLevel))
        set = LitSet::Classic3;
    else if (!translucent && fullLevel)
        set = LitSet::Classic0;
    const bool lit = set == LitSet::Classic0 || set == LitSet::Classic3 || set == LitSet::New;

    // The last flag is on for the new lighting alone, the only layouts in the variant table that
    // name matNormal.
    params.transforms(entity, false, true, set == LitSet::New);
    appendBones(params);
    if (set == LitSet::Sky)
        params.uiLighting(MeshParamWriter::UiLighting::FogAndViewPos);
    else
        params.uiLighting(lit ? MeshParamWriter::UiLighting::All : MeshParamWriter::UiLighting::FogOnly);
    if (set == LitSet::New)
        params.physicallyBased(&roughness, &metalness, bloom);
    // Classic3 is lit but takes no specular block, as in the type 3 rows of the variant table.
    if (set == LitSet::Classic0 || set == LitSet::New)
    {
        params.specular({&specularColor, &specularCoef, &specularStrength, &reflect, &originalColor, &edge,
                         &edgeColor, &reflectScale, &reflectMaskTexture});
    }
    // The classic set of ordinary meshes reads no shadow with vertices skinned on the CPU.
    if (lit && !(set == LitSet::Classic0 && cpuSkinning))
        params.ref("useShadow", SPT_FLOAT, &useShadow);
    if (lit)
        params.ref("naturalColor", SPT_VEC4, &naturalColor);
    if (set != LitSet::Sky)
        params.ref("customColor", SPT_VEC4, &customColor);
    // Under the new lighting the CPU-skinned layout reads alphaColor even for types 0 and 1;
    // elsewhere it belongs to type 3.
    const bool alphaColour = set == LitSet::New ? (translucent || cpuSkinning) : translucent;
    if (alphaColour)
        params.ref("alphaColor", SPT_VEC4, &alphaColor);
    params.ref("multiCalColor", SPT_VEC4, &multiCalColor);
    params.ref("discardAlpha", SPT_FLOAT, &discardAlpha);
    params.ref("voxelLightColor", SPT_VEC4, &voxelLightColor);
    params.ref("blockLightColor", SPT_VEC4, &blockLightColor);
    if (set == LitSet::Sky)
    {
        params.ref("uvParam", SPT_VEC4, &uvParam);
        // The address is chosen here, once, so a later change of uiActor needs another set-up.
        params.ref("edgeParam", SPT_FLOAT, uiActor ? &edgeParamUi : &edgeParamNormal);
    }
}

void SkinMaterial::appendBones(MeshParamWriter& params)
{
    if (cpuSkinning)
        return;
    // The count is in vec4 rows, three a bone: 20 bones bind 60 rows. A null source is bound with
    // a count of 0, whatever boneCount says.
    params.ref("boneMatRows", SPT_VEC4, boneRowsSource, boneRowsSource != nullptr ? boneCount * 3 : 0);
}
}
