#pragma once

#include "engine/math/Vector4.h"
#include "engine/model/MeshMaterialParams.h"
#include "engine/rendercore/Material.h"

#include <cstdint>

namespace ZEPH
{
// The material of static meshes drawn as model entities: actors' static meshes and batched
// meshes, with ambient-occlusion and sky variants, four render levels, the batched render
// type 8 and the depth-only render type 10.
class StaticMeshMaterial : public Material
{
public:
    explicit StaticMeshMaterial(const String& name) : Material(name) {}
    StaticMeshMaterial(std::int32_t statelessTag, const String& name) : Material(statelessTag, name) {}
    // Edge parameter, roughness, metalness and custom threshold stay at their defaults: the
    // clone's set-up takes them from the entity.
    StaticMeshMaterial(const StaticMeshMaterial& source);

    static Ref<Material> createFromMtl(const String& path);

    Ref<Material> clone(const String& name) override;
    void prepareActive() override;
    // False, with the list left alone, without a model entity.
    bool setupShaderParams() override;

    // Set by the owner from the mesh's material type.
    bool ambientOcclusion = false;
    bool sky = false;
    float discardAlpha = 0.0f;
    Vector4 multiCalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float useShadow = 0.0f;
    // x, y, z the entity's UV parameter, w its second edge value.
    Vector4 uvParam;
    float edgeParam = 1.0f;
    float metalness = 0.0f;
    float roughness = 0.9f;
    bool bloom = false;
    Vector4 customColor{1.0f, 1.0f, 1.0f, 1.0f};
    float isSubMesh = -1.0f;
    float customThreshold = 1.0f;
    std::int32_t shapeStyle = 0;
    float useTextureAlpha = 1.0f;
    Vector4 alphaColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t edge = 0;
    float reflectScale = 1.0f;
    std::int32_t reflectMaskTexture = 0;
    std::int32_t originalColor = 0;
    std::int32_t reflect = 0;
    float specularCoef = 0.0f;
    MeshSurfaceMaps surface;

private:
    // What the entries of the set-up read until the next set-up.
    struct SetupValues
    {
        float specularStrength = 0.0f;
        std::int32_t multiSamplerSize = 0;
        std::int32_t unitAxis = 0;
        float subMeshAlpha = 0.0f;
        float imageSize = 0.0f;
    };

    void copyFromEntity(const ModelEntity::DrawValues& entity);
    // The occlusion, sky and per-level sets of render types 0 and 3.
    void appendMeshSet(MeshParamWriter& params, ModelEntity& entity);
    // The classic set of render type 8, or its new-lighting set.
    void appendPartLikeSet(MeshParamWriter& params, ModelEntity& entity, bool newLighting);

    SetupValues m_setup;
};
}
