/*
 * Keeps a material's own copy of an entity's draw values and binds shader parameters to it.
 * setupShaderParams copies the values, clears the old parameters and appends one of two sets,
 * chosen by render type and render level. prepareActive then refreshes the copied values, and the
 * bound addresses make the new numbers visible without another setup. Some parameters point
 * straight into the entity's draw values instead, so the entity has to stay alive while they are
 * in use.
 */
#include "engine/model/PartMaterial.h"

#include "engine/model/MeshMaterialFactory.h"

namespace ZEPH
{
// The m_setup values, subMeshAlpha, imageSize and useMultiSamplerSize are not taken from the
// source; setupShaderParams fills them from the entity.
PartMaterial::PartMaterial(const PartMaterial& source)
    : Material(source), customColor(source.customColor), customThreshold(source.customThreshold),
      discardAlpha(source.discardAlpha), useTextureAlpha(source.useTextureAlpha), isSubMesh(source.isSubMesh),
      uvParam(source.uvParam), metalness(source.metalness), roughness(source.roughness), useShadow(source.useShadow),
      tilingScale(source.tilingScale), ignoreMainLight(source.ignoreMainLight), surface(source.surface)
{
    alpha = source.alpha;
}

Ref<Material> PartMaterial::createFromMtl(const String& path)
{
    Ref<Material> material = createMeshMaterialFromMtl<PartMaterial>(path);
    // The type is what later leads setupShaderParams to the file set instead of the entity set.
    if (material)
        material->renderType = FileRenderType;
    return material;
}

Ref<Material> PartMaterial::clone(const String& name)
{
    auto* copy = new PartMaterial(*this);
    // Takes a reference before the calls below, so the copy is owned while they run.
    Ref<Material> held(copy);
    copy->rename(name);
    // Parameters are bound by address, so the copy needs its own setup to read its own members and
    // not the source's. Without an entity this step changes nothing.
    copy->setupShaderParams();
    return held;
}

void PartMaterial::copyFromEntity(const ModelEntity::DrawValues& entity)
{
    customColor = entity.customColor;
    customThreshold = entity.customThreshold;
    discardAlpha = entity.discardAlpha;
    // Turned into a strict switch: 0.6 becomes 1, while exactly 0.5 becomes 0.
    useTextureAlpha = entity.textureAlpha > 0.5f ? 1.0f : 0.0f;
    isSubMesh = entity.isSubMesh;
    uvParam = entity.uvParam;
    metalness = entity.metalness;
    roughness = entity.roughness;
    useShadow = entity.shadow;
    subMeshAlpha = entity.subMeshAlpha;
    // Comes from the current shadow setting and not from the entity, so refreshing also follows a
    // change of that setting.
    imageSize = currentShadowImageSize();
    useMultiSamplerSize = entity.multiSamplerSize;
    surface.copyFrom(entity);
    alpha = entity.alpha;
}

// Refreshes what copyFromEntity covers. The m_setup values, such as reflect, edge and
// specularCoef, keep their state until the next setupShaderParams. Without an entity the last
// values stay.
void PartMaterial::prepareActive()
{
    if (ModelEntity* entity = getModelEntity())
        copyFromEntity(entity->drawValues());
}

bool PartMaterial::setupShaderParams()
{
    ModelEntity* entity = getModelEntity();
    // Returns before the clearing below, so parameters from an earlier setup survive.
    if (entity == nullptr)
        return false;
    const ModelEntity::DrawValues& values = entity->drawValues();
    copyFromEntity(values);
    m_setup.specularCoef = values.specularCoef;
    m_setup.specularStrength = values.specularStrength;
    // Flags are reduced to 0 or 1, so 3 becomes 1; reflectMaskTexture, unitAxis and shapeStyle
    // further down are passed on unchanged.
    m_setup.reflect = values.reflect != 0 ? 1 : 0;
    m_setup.originalColor = values.originalColor != 0 ? 1 : 0;
    m_setup.edge = values.edge != 0 ? 1 : 0;
    m_setup.reflectScale = values.reflectScale;
    m_setup.reflectMaskTexture = values.reflectMaskTexture;
    m_setup.unitAxis = values.unitAxis;
    m_setup.shapeStyle = values.shapeStyle;
    m_setup.bloom = values.bloom ? 1.0f : 0.0f;

    // Clearing has to precede every append below, or it would throw away what was just bound.
    clearShaderParams(200);
    Material::setupShaderParams();
    surface.bindTextures(*this);

    MeshParamWriter params(*this);
    // A file material above or below render level 0 gets neither set, just the base parameters and
    // surface textures. An entity material gets its set at any level, but new lighting at level 0
    // alone.
    if (renderType == FileRenderType && getRenderLevel() == 0)
        appendFileSet(params, *entity);
    else if (renderType == EntityRenderType)
        appendEntitySet(params, *entity, meshNewLightingOn() && getRenderLevel() == 0);
    return true;
}

void PartMaterial::appendFileSet(MeshParamWriter& params, ModelEntity& entity)
{
    const ModelEntity::DrawValues& values = entity.drawValues();
    params.transforms(entity, true, true, false);
    params.uiLighting(MeshParamWriter::UiLighting::All);
    params.ref("naturalColor", SPT_VEC4, &values.naturalColor);
    params.ref("customColor", SPT_VEC4, &customColor);
    params.ref("useShadow", SPT_FLOAT, &useShadow);
    params.ref("discardAlpha", SPT_FLOAT, &discardAlpha);
    // Mixes two sources: the colours are read live from the entity, the other values from the
    // m_setup snapshot.
    params.specular({&values.specularColor, &m_setup.specularCoef, &m_setup.specularStrength, &m_setup.reflect,
                     &m_setup.originalColor, &m_setup.edge, &values.edgeColor, &m_setup.reflectScale,
                     &m_setup.reflectMaskTexture});
    params.ref("multiCalColor", SPT_VEC4, &values.multiCalColor);
    params.ref("uvParam", SPT_VEC3, &uvParam);
    params.unit("testSampler", 4);
    params.unit("texSampler_02", 5);
    params.unit("texSampler_03", 6);
    params.ref("useMultiSamplerSize", SPT_INT, &useMultiSamplerSize);
    params.ref("alpha", SPT_FLOAT, &alpha);
    // A program's uniforms outlive the draw: a part drawn after a decal on the same program would
    // otherwise read the decal's face and draw as a decal.
    params.ref("isSubMesh", SPT_FLOAT, &isSubMesh);
    appendBakeValues(params, values);
    surface.appendEntries(params);
}

// With new lighting the set leaves out "color", "imageSize", "useMultiSamplerSize", "unitAisx" and
// "shapeStyle", and UI lighting shrinks to fog and view position.
void PartMaterial::appendEntitySet(MeshParamWriter& params, ModelEntity& entity, bool newLighting)
{
    const ModelEntity::DrawValues& values = entity.drawValues();
    params.physicallyBased(&roughness, &metalness, m_setup.bloom != 0.0f);
    params.transforms(entity, true, true, newLighting);
    params.uiLighting(newLighting ? MeshParamWriter::UiLighting::FogAndViewPos : MeshParamWriter::UiLighting::All);
    params.ref("naturalColor", SPT_VEC4, &values.naturalColor);
    params.ref("customColor", SPT_VEC4, &customColor);
    // Both names share one member, so "color" and "customColor" cannot differ.
    if (!newLighting)
        params.ref("color", SPT_VEC4, &customColor);
    params.ref("alphaColor", SPT_VEC4, &values.alphaColor);
    params.ref("useShadow", SPT_FLOAT, &useShadow);
    if (!newLighting)
        params.ref("imageSize", SPT_FLOAT, &imageSize);
    params.ref("discardAlpha", SPT_FLOAT, &discardAlpha);
    params.ref("multiCalColor", SPT_VEC4, &values.multiCalColor);
    params.ref("uvParam", SPT_VEC3, &uvParam);
    if (!newLighting)
        params.ref("useMultiSamplerSize", SPT_INT, &useMultiSamplerSize);
    params.ref("alpha", SPT_FLOAT, &alpha);
    if (!newLighting)
    {
        params.ref("unitAisx", SPT_INT, &m_setup.unitAxis);
        params.ref("shapeStyle", SPT_INT, &m_setup.shapeStyle);
    }
    params.subMesh(values, {&subMeshAlpha, &isSubMesh, &customThreshold, &useTextureAlpha});
    appendBakeValues(params, values);
    surface.appendEntries(params);
}

// Shared by both sets. The tiling scale and ignoreMainLight are the material's own and are not
// refreshed by copyFromEntity; the other four are read live from the entity.
void PartMaterial::appendBakeValues(MeshParamWriter& params, const ModelEntity::DrawValues& entity)
{
    params.ref("bakeScale", SPT_VEC2, &entity.bakeScale);
    params.ref("bakeOffset", SPT_VEC2, &entity.bakeOffset);
    params.ref("tillScale", SPT_FLOAT, &tilingScale);
    params.ref("ignoreMainLight", SPT_FLOAT, &ignoreMainLight);
    params.ref("useBakePointLight", SPT_FLOAT, &entity.useBakePointLight);
    params.ref("bakeShadowIntensity", SPT_FLOAT, &entity.bakeShadowIntensity);
}
}
