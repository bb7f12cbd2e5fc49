#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/Ref.h"
#include "engine/model/MaterialTextureSlot.h"
#include "engine/rendercore/Material.h"

#include <cstdint>

namespace ZEPH
{
class SceneNode;

// A mesh placed in the scene on a scene node, drawn with the material it owns. Its per-draw
// values live in the entity for its whole life, so that its materials copy them before each draw
// or bind them by address. Main thread only.
class ModelEntity : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // What PartMaterial, SkinMaterial and StaticMeshMaterial read of the entity.
    struct DrawValues
    {
        Vector4 naturalColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 customColor{1.0f, 1.0f, 1.0f, 1.0f};
        float customThreshold = 1.0f;
        Vector4 alphaColor{1.0f, 1.0f, 1.0f, 1.0f};
        float alpha = 1.0f;
        float discardAlpha = 0.0f;
        // Above 0.5 the texture's alpha is used.
        float textureAlpha = 1.0f;
        Matrix4 worldViewProjection;
        Vector4 specularColor{1.0f, 1.0f, 1.0f, 1.0f};
        float specularCoef = 0.0f;
        float specularStrength = 0.0f;
        Vector4 multiCalColor{1.0f, 1.0f, 1.0f, 1.0f};
        std::int32_t reflect = 0;
        float reflectScale = 1.0f;
        std::int32_t reflectMaskTexture = 0;
        std::int32_t edge = 0;
        Vector4 edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
        std::int32_t originalColor = 0;
        float shadow = 0.0f;
        bool bloom = false;
        Vector3 uvParam;
        Vector4 skinUVParam;
        float edgeValue = 1.0f;
        float secondEdgeValue = 0.0f;
        Vector2 uvScale;
        std::int32_t multiSamplerSize = 0;
        std::int32_t unitAxis = 0;
        std::int32_t shapeStyle = 0;
        float subMeshAlpha = 1.0f;
        float isSubMesh = -1.0f;
        Vector4 subMeshColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector3 subMeshUVParam;
        Vector3 subMeshOffsetParam;
        float roughness = 0.9f;
        float metalness = 0.0f;
        Vector2 bakeScale{1.0f, 1.0f};
        Vector2 bakeOffset;
        float useBakePointLight = 0.0f;
        float bakeShadowIntensity = 0.5f;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        Vector2 emissiveInfos{0.0f, 1.0f};
        Vector3 emissiveColor;
        MaterialTextureSlot bumpTexture;
        MaterialTextureSlot specularTexture;
        MaterialTextureSlot emissiveTexture;
        // The mesh's material type is the sky or the ambient-occlusion type.
        bool skyMaterial = false;
        bool aoMaterial = false;
    };

    explicit ModelEntity(SceneNode* node) : m_pSceneNode(node) {}
    virtual ~ModelEntity();
    ModelEntity(const ModelEntity&) = delete;
    ModelEntity& operator=(const ModelEntity&) = delete;

    // Takes the material, copies the render type into it and becomes its model entity.
    void setMaterial(const Ref<Material>& material);
    const Ref<Material>& getMaterial() const { return m_material; }
    // Copied into the material as well.
    void setRenderType(std::int32_t type);
    std::int32_t getRenderType() const { return m_nRenderType; }

    SceneNode* getSceneNode() const { return m_pSceneNode; }
    DrawValues& drawValues() { return m_drawValues; }
    const DrawValues& drawValues() const { return m_drawValues; }

private:
    SceneNode* m_pSceneNode = nullptr;
    Ref<Material> m_material;
    std::int32_t m_nRenderType = 0;
    DrawValues m_drawValues;
};
}
