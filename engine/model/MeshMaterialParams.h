#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/model/MaterialTextureSlot.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"

#include <cstdint>

namespace ZEPH
{
// The entries PartMaterial, SkinMaterial and StaticMeshMaterial append after the base set-up:
// each bound to the memory that holds its value, or a 4-byte copy taken now.
class MeshParamWriter
{
public:
    // How much of the user-interface lighting a set takes, appended only for a UI actor.
    enum class UiLighting
    {
        FogOnly,
        FogAndViewPos,
        All,
    };

    // Switches and value sources for the specular block, each borrowed.
    struct SpecularSources
    {
        const Vector4* color;
        const float* coef;
        const float* strength;
        const std::int32_t* reflect;
        const std::int32_t* originalColor;
        const std::int32_t* edge;
        const Vector4* edgeColor;
        const float* reflectScale;
        const std::int32_t* reflectMaskTexture;
    };

    // The sub-mesh values of the sets of render type 8; the others come from the entity.
    struct SubMeshSources
    {
        const float* subMeshAlpha;
        const float* isSubMesh;
        const float* customThreshold;
        const float* useTextureAlpha;
    };

    // The three vec4 of fog that user-interface actors draw with.
    static const float UiFogParams[12];

    explicit MeshParamWriter(Material& material) : m_material(material) {}

    void ref(const char* name, std::uint32_t type, const void* source, std::int32_t count = 1)
    {
        m_material.addShaderParam(name, type, source, count, 0);
    }
    void copy(const char* name, std::uint32_t type, const void* value)
    {
        m_material.addShaderParam(name, type, value, 1, 4);
    }
    void copyFloat(const char* name, float value) { copy(name, SPT_FLOAT, &value); }
    // A sampler reading a fixed unit (0 to 15).
    void unit(const char* name, std::int32_t unit);

    // "matWVP", and the view-projection, world and normal matrices as the set asks.
    void transforms(ModelEntity& entity, bool viewProjection, bool world, bool normal);
    void uiLighting(UiLighting level);
    // "material.roughness", "material.metalness" and the bloom switch as a copy.
    void physicallyBased(const float* roughness, const float* metalness, bool bloom);
    // The specular, reflect and edge values, then "isUiActor".
    void specular(const SpecularSources& sources);
    // "scale", "isCube" and the sub-mesh values.
    void subMesh(const ModelEntity::DrawValues& entity, const SubMeshSources& sources);

    Material& material() { return m_material; }

private:
    Material& m_material;
};

// The root's "glesVersion" is at least 3 and its "enableNewLighting" is on.
bool meshNewLightingOn();
// The scene's shadow image size of the root's real-time shadow texture-size level; 0 without
// a scene.
float currentShadowImageSize();

// The bump, specular and emissive maps of PartMaterial and StaticMeshMaterial with their
// parameters.
struct MeshSurfaceMaps
{
    Vector3 bumpInfos{0.0f, 1.0f, 0.05f};
    Vector2 tangentSpaceParams{1.0f, 1.0f};
    Vector2 emissiveInfos{0.0f, 1.0f};
    Vector3 emissiveColor;
    MaterialTextureSlot bumpTexture;
    MaterialTextureSlot specularTexture;
    MaterialTextureSlot emissiveTexture;

    // The entity's emissive values and the three textures; bump and tangent values stay.
    void copyFrom(const ModelEntity::DrawValues& entity);
    // Each texture by name, else by pointer, on its unit; an empty slot binds nothing.
    void bindTextures(Material& material) const;
    void appendEntries(MeshParamWriter& params) const;
};
}
