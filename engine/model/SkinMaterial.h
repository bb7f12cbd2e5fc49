#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/model/MeshMaterialParams.h"
#include "engine/rendercore/Material.h"

#include <cstdint>

namespace ZEPH
{
// The material of skinned entities, drawn with the entity's bone rows on the GPU or with
// vertices the CPU already skinned. Every per-entity value is copied into the material before
// each draw; only the matrices, bones and fixed lighting are bound at their owners.
class SkinMaterial : public Material
{
public:
    explicit SkinMaterial(const String& name) : Material(name) { renderType = 0; }
    SkinMaterial(std::int32_t statelessTag, const String& name) : Material(statelessTag, name) { renderType = 0; }

    static Ref<Material> createFromMtl(const String& path);

    // The base state with fresh defaults, then the specular, reflect and edge values, the bones
    // and the lighting-matrix source of this one; CPU skinning and sky start off.
    Ref<Material> clone(const String& name) override;
    void prepareActive() override;
    // False, with the list left alone, without a model entity.
    bool setupShaderParams() override;

    // Set by the owner.
    bool cpuSkinning = false;
    Vector4 customColor;
    Vector4 multiCalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float discardAlpha = 0.0f;
    bool sky = false;
    const Matrix4* lightingMatrixSource = nullptr;
    const Vector4* boneRowsSource = nullptr;
    std::int32_t boneCount = 0;
    Vector4 uvParam;
    float edgeParamNormal = 1.0f;
    float edgeParamUi = 0.0f;
    Vector4 alphaColor;
    float roughness = 0.9f;
    float metalness = 0.0f;
    bool bloom = false;
    Vector4 specularColor;
    float specularCoef = 0.0f;
    float specularStrength = 0.0f;
    std::int32_t reflect = 0;
    float reflectScale = 0.0f;
    std::int32_t reflectMaskTexture = 0;
    std::int32_t edge = 0;
    Vector4 edgeColor;
    std::int32_t originalColor = 0;
    float useShadow = 0.0f;
    Vector4 naturalColor;
    Vector4 voxelLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 blockLightColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vector2 uvScale;

private:
    // The base copy with this class's defaults.
    explicit SkinMaterial(const Material& base) : Material(base) {}

    void copyFromEntity(const ModelEntity::DrawValues& entity);
    void refreshSetupValues(const ModelEntity::DrawValues& entity);
    // The sky, low, classic or new-lighting set of render types 0 and 3; nothing for others.
    void appendLitSet(MeshParamWriter& params, ModelEntity& entity);
    void appendBones(MeshParamWriter& params);
};
}
