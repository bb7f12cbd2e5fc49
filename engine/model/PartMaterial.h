#pragma once

#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/model/MeshMaterialParams.h"
#include "engine/rendercore/Material.h"

#include <cstdint>

namespace ZEPH
{
// The material of block meshes drawn as entities (render type 8) and of every material made from
// a ".mtl" file by this class (render type 9). Its entries bind the shader's uniforms once;
// prepareActive keeps the material's own copies current from the model entity before each draw.
class PartMaterial : public Material
{
public:
    // Render type of materials made from a material file.
    static constexpr std::int32_t FileRenderType = 9;
    static constexpr std::int32_t EntityRenderType = 8;

    explicit PartMaterial(const String& name) : Material(name) {}
    PartMaterial(std::int32_t statelessTag, const String& name) : Material(statelessTag, name) {}
    // Everything but the sub-mesh alpha, image size and multi-sampler switch, which are refreshed
    // before use.
    PartMaterial(const PartMaterial& source);

    static Ref<Material> createFromMtl(const String& path);

    Ref<Material> clone(const String& name) override;
    void prepareActive() override;
    // False, with the list left alone, without a model entity.
    bool setupShaderParams() override;

    Vector4 customColor{1.0f, 1.0f, 1.0f, 1.0f};
    float customThreshold = 1.0f;
    float discardAlpha = 0.0f;
    float useTextureAlpha = 1.0f;
    float isSubMesh = -1.0f;
    Vector3 uvParam;
    float metalness = 0.0f;
    float roughness = 0.9f;
    float useShadow = 0.0f;
    float tilingScale = 1.0f;
    float ignoreMainLight = 0.0f;
    float subMeshAlpha = 0.0f;
    float imageSize = 0.0f;
    std::int32_t useMultiSamplerSize = 0;
    MeshSurfaceMaps surface;

private:
    // What the entries of the set-up read until the next set-up.
    struct SetupValues
    {
        float specularCoef = 0.0f;
        float specularStrength = 0.0f;
        std::int32_t reflect = 0;
        std::int32_t originalColor = 0;
        std::int32_t edge = 0;
        float reflectScale = 0.0f;
        std::int32_t reflectMaskTexture = 0;
        std::int32_t unitAxis = 0;
        std::int32_t shapeStyle = 0;
        float bloom = 0.0f;
    };

    void copyFromEntity(const ModelEntity::DrawValues& entity);
    // The set of a material made from a file, at the full level.
    void appendFileSet(MeshParamWriter& params, ModelEntity& entity);
    // The classic set of render type 8, or its new-lighting set.
    void appendEntitySet(MeshParamWriter& params, ModelEntity& entity, bool newLighting);
    void appendBakeValues(MeshParamWriter& params, const ModelEntity::DrawValues& entity);

    SetupValues m_setup;
};
}
