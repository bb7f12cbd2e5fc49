/*
 * Turns the draw values of a model entity into the shader parameters of a static mesh. The set-up
 * copies the values into the material's own fields, empties the parameter list and appends one set
 * of entries, chosen from the render type, render level, lighting mode and the occlusion and sky
 * flags. Entries added by address keep reading those fields or the entity's draw values, so
 * prepareActive can refresh the fields without building the list again. A change of type, level or
 * lighting mode needs a new set-up, because the set is chosen there.
 */
#include "engine/model/StaticMeshMaterial.h"

#include "engine/model/MeshMaterialFactory.h"
#include "engine/model/NoiseTextureHolder.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kStaticRenderTypeOrdinary = 0;
// A body part of a version-4 mesh, whose program is lit the new way at every level.
constexpr std::int32_t kStaticRenderTypeVersion4 = 1;
constexpr std::int32_t kStaticRenderTypeTranslucent = 3;
constexpr std::int32_t kStaticRenderTypePartLike = 8;
constexpr std::int32_t kStaticRenderTypeDepth = 10;
constexpr std::int32_t kNoiseTextureUnit = 4;

// The parameter sets appendMeshSet can build. The suffixes 0 and 3 follow the render type:
// ordinary or translucent at level 0, each with a classic and a new-lighting form.
enum class StaticMeshSet
{
    None,
    AmbientOcclusion,
    Sky,
    Classic0,
    New0,
    Level1,
    Classic3,
    New3,
    Level1Translucent,
    Level2,
};
}

StaticMeshMaterial::StaticMeshMaterial(const StaticMeshMaterial& source)
    : Material(source), ambientOcclusion(source.ambientOcclusion), sky(source.sky), discardAlpha(source.discardAlpha),
      multiCalColor(source.multiCalColor), useShadow(source.useShadow), uvParam(source.uvParam), bloom(source.bloom),
      customColor(source.customColor), isSubMesh(source.isSubMesh), shapeStyle(source.shapeStyle),
      useTextureAlpha(source.useTextureAlpha), alphaColor(source.alphaColor), edge(source.edge),
      reflectScale(source.reflectScale), reflectMaskTexture(source.reflectMaskTexture),
      originalColor(source.originalColor), reflect(source.reflect), specularCoef(source.specularCoef),
      surface(source.surface)
{
    // An inherited member cannot stand in this constructor's initialiser list, so it is assigned
    // here.
    alpha = source.alpha;
}

Ref<Material> StaticMeshMaterial::createFromMtl(const String& path)
{
    return createMeshMaterialFromMtl<StaticMeshMaterial>(path);
}

// The copy is held by a reference before anything else runs on it. The set-up result is not
// checked, so a clone without a model entity is returned too, with the copied values in place.
Ref<Material> StaticMeshMaterial::clone(const String& name)
{
    auto* copy = new StaticMeshMaterial(*this);
    Ref<Material> held(copy);
    copy->rename(name);
    copy->setupShaderParams();
    return held;
}

// Shared by prepareActive and the set-up, so both normalise alike: a texture alpha of 0.5 gives 0
// and 0.6 gives 1, while an edge or original-colour value other than 0 becomes 1.
void StaticMeshMaterial::copyFromEntity(const ModelEntity::DrawValues& entity)
{
    discardAlpha = entity.discardAlpha;
    multiCalColor = entity.multiCalColor;
    useShadow = entity.shadow;
    uvParam = Vector4(entity.uvParam, entity.secondEdgeValue);
    edgeParam = entity.edgeValue;
    metalness = entity.metalness;
    roughness = entity.roughness;
    bloom = entity.bloom;
    customColor = entity.customColor;
    isSubMesh = entity.isSubMesh;
    customThreshold = entity.customThreshold;
    shapeStyle = entity.shapeStyle;
    useTextureAlpha = entity.textureAlpha > 0.5f ? 1.0f : 0.0f;
    alphaColor = entity.alphaColor;
    edge = entity.edge != 0 ? 1 : 0;
    reflectScale = entity.reflectScale;
    reflectMaskTexture = entity.reflectMaskTexture;
    originalColor = entity.originalColor != 0 ? 1 : 0;
    specularCoef = entity.specularCoef;
    surface.copyFrom(entity);
    alpha = entity.alpha;
}

// Refreshes the fields that existing entries point to. The reflect flag and the values in m_setup
// are not part of this copy and change at the next set-up.
void StaticMeshMaterial::prepareActive()
{
    if (ModelEntity* entity = getModelEntity())
        copyFromEntity(entity->drawValues());
}

bool StaticMeshMaterial::setupShaderParams()
{
    ModelEntity* entity = getModelEntity();
    if (entity == nullptr)
        return false;
    const ModelEntity::DrawValues& values = entity->drawValues();
    copyFromEntity(values);
    // Taken here and not in copyFromEntity, so it holds still between set-ups.
    reflect = values.reflect != 0 ? 1 : 0;
    m_setup.specularStrength = values.specularStrength;
    m_setup.multiSamplerSize = values.multiSamplerSize;
    m_setup.unitAxis = values.unitAxis;
    m_setup.subMeshAlpha = values.subMeshAlpha;
    m_setup.imageSize = currentShadowImageSize();

    // The old entries go before the base class adds its own; the sets below are then appended to
    // those.
    clearShaderParams(200);
    Material::setupShaderParams();
    surface.bindTextures(*this);

    MeshParamWriter params(*this);
    if (renderType == kStaticRenderTypePartLike)
    {
        // New lighting applies to this type at level 0; at other levels it gets the classic set
        // whatever the lighting mode.
        appendPartLikeSet(params, *entity, getRenderLevel() == 0 && meshNewLightingOn());
    }
    else if (renderType == kStaticRenderTypeDepth)
    {
        // The depth-only type needs just the depth camera's matrix from here. Without a scene
        // manager or depth camera no entry is added, yet the set-up still returns true.
        SceneManager* scene = SceneManager::Instance();
        if (const Camera* depth = scene != nullptr ? scene->getDepthMapCamera() : nullptr)
            params.ref("matVP", SPT_MAT4, depth->getViewProjectionMatrix().m);
    }
    else
    {
        appendMeshSet(params, *entity);
    }
    return true;
}

void StaticMeshMaterial::appendMeshSet(MeshParamWriter& params, ModelEntity& entity)
{
    // Render types other than 0, 1 and 3 leave before a set is chosen.
    const bool translucent = renderType == kStaticRenderTypeTranslucent;
    const bool version4 = renderType == kStaticRenderTypeVersion4;
    if (!translucent && !version4 && renderType != kStaticRenderTypeOrdinary)
        return;
    const bool newLighting = meshNewLightingOn();
    const std::int32_t level = getRenderLevel();
    // The first match wins: version 4 goes before occlusion, occlusion before sky, and those three
    // ignore the level. For example, type 3 at level 0 with classic lighting gives Classic3, and
    // at level 1 gives Level1Translucent. Type 0 at level 2 matches nothing, stays None and adds
    // no entries.
    StaticMeshSet set = StaticMeshSet::None;
    if (version4)
        set = StaticMeshSet::New0;
    else if (ambientOcclusion)
        set = StaticMeshSet::AmbientOcclusion;
    else if (sky)
        set = StaticMeshSet::Sky;
    else if (level == 0)
        set = translucent ? (newLighting ? StaticMeshSet::New3 : StaticMeshSet::Classic3)
                          : (newLighting ? StaticMeshSet::New0 : StaticMeshSet::Classic0);
    else if (level == 1)
        set = translucent ? StaticMeshSet::Level1Translucent : StaticMeshSet::Level1;
    else if (level == 2 && translucent)
        set = StaticMeshSet::Level2;
    if (set == StaticMeshSet::None)
        return;

    const ModelEntity::DrawValues& values = entity.drawValues();
    const bool ao = set == StaticMeshSet::AmbientOcclusion;
    const bool skySet = set == StaticMeshSet::Sky;
    const bool fullSpecular = set == StaticMeshSet::Classic0 || set == StaticMeshSet::New0 ||
                              set == StaticMeshSet::Classic3 || set == StaticMeshSet::New3;
    const bool cameraSet = set == StaticMeshSet::Level1 || set == StaticMeshSet::Classic3 ||
                           set == StaticMeshSet::New3 || set == StaticMeshSet::Level1Translucent ||
                           set == StaticMeshSet::Level2;
    // Without a noise holder, unit 4 keeps the texture it had.
    if (skySet)
    {
        if (NoiseTextureHolder* noise = NoiseTextureHolder::current())
            setTexture(kNoiseTextureUnit, noise->getNoiseTexture());
    }
    if (ao)
        params.unit("aoSampler", 1);
    // The last argument is true for New0 but not for New3, although both are new-lighting sets.
    params.transforms(entity, cameraSet, true, set == StaticMeshSet::New0);
    if (ao || set == StaticMeshSet::Level1)
        params.uiLighting(MeshParamWriter::UiLighting::FogOnly);
    else
        params.uiLighting(skySet ? MeshParamWriter::UiLighting::FogAndViewPos : MeshParamWriter::UiLighting::All);
    // Roughness and metalness go in by address, so values refreshed by prepareActive reach the
    // shader.
    if (set == StaticMeshSet::New0 || set == StaticMeshSet::New3)
        params.physicallyBased(&roughness, &metalness, bloom);
    if (fullSpecular)
    {
        params.specular({&values.specularColor, &specularCoef, &m_setup.specularStrength, &reflect, &originalColor,
                         &edge, &values.edgeColor, &reflectScale, &reflectMaskTexture});
    }
    // Sky never takes the shadow switch, and occlusion takes it when translucent. The alpha colour
    // below follows the occlusion half of this rule, but a translucent sky takes it too.
    if (!skySet && (!ao || translucent))
        params.ref("useShadow", SPT_FLOAT, &useShadow);
    if (!ao && !skySet)
    {
        params.ref("naturalColor", SPT_VEC4, &values.naturalColor);
        params.ref("customColor", SPT_VEC4, &customColor);
    }
    if ((!ao && !skySet) || translucent)
        params.ref("alphaColor", SPT_VEC4, &alphaColor);
    params.ref("multiCalColor", SPT_VEC4, &multiCalColor);
    params.ref("discardAlpha", SPT_FLOAT, &discardAlpha);
    params.ref("voxelLightColor", SPT_VEC4, &values.voxelLightColor);
    params.ref("blockLightColor", SPT_VEC4, &values.blockLightColor);
    // Passed as four floats here, so the second edge value in w goes along; the part-like set
    // passes the first three.
    if (skySet || set == StaticMeshSet::Classic3 || set == StaticMeshSet::New3)
        params.ref("uvParam", SPT_VEC4, &uvParam);
    // The source is picked at set-up: a UI actor reads the second edge value from uvParam.w,
    // others read the first edge value. Both addresses are fields that prepareActive refreshes.
    if (skySet)
        params.ref("edgeParam", SPT_FLOAT, uiActor ? &uvParam.w : &edgeParam);
    if (set != StaticMeshSet::Level2)
        surface.appendEntries(params);
}

// Adds the set of render type 8. Camera entries are requested in both lighting modes, while new
// lighting swaps the full UI lighting for fog and view position and adds the physically based
// values.
void StaticMeshMaterial::appendPartLikeSet(MeshParamWriter& params, ModelEntity& entity, bool newLighting)
{
    const ModelEntity::DrawValues& values = entity.drawValues();
    params.transforms(entity, true, true, newLighting);
    params.uiLighting(newLighting ? MeshParamWriter::UiLighting::FogAndViewPos : MeshParamWriter::UiLighting::All);
    if (newLighting)
        params.physicallyBased(&roughness, &metalness, bloom);
    params.subMesh(values, {&m_setup.subMeshAlpha, &isSubMesh, &customThreshold, &useTextureAlpha});
    params.ref("naturalColor", SPT_VEC4, &values.naturalColor);
    params.ref("customColor", SPT_VEC4, &customColor);
    params.ref("alphaColor", SPT_VEC4, &alphaColor);
    params.ref("useShadow", SPT_FLOAT, &useShadow);
    params.ref("discardAlpha", SPT_FLOAT, &discardAlpha);
    params.ref("multiCalColor", SPT_VEC4, &multiCalColor);
    params.ref("uvParam", SPT_VEC3, &uvParam);
    params.ref("alpha", SPT_FLOAT, &alpha);
    if (!newLighting)
    {
        // The classic set binds customColor under two names, so one field feeds both parameters.
        params.ref("color", SPT_VEC4, &customColor);
        params.copyFloat("imageSize", m_setup.imageSize);
        params.ref("useMultiSamplerSize", SPT_INT, &m_setup.multiSamplerSize);
        params.ref("unitAisx", SPT_INT, &m_setup.unitAxis);
        params.ref("shapeStyle", SPT_INT, &shapeStyle);
    }
    params.ref("bakeScale", SPT_VEC2, &values.bakeScale);
    params.ref("bakeOffset", SPT_VEC2, &values.bakeOffset);
    surface.appendEntries(params);
}
}
