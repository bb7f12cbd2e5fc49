#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/model/SkinedEntity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class SceneNode;

// A skinned entity that draws up to MaxInstances copies of one mesh in one draw per sub-mesh.
// Its merged vertices carry their instance number in the third texture coordinate; the programs
// pick that instance's world matrix from "merge_worldProj" and its colours from the three colour
// arrays, while all instances share the entity's bone rows. Every value is bound by address once,
// so the owner only writes the arrays each frame. Main thread only.
class MergeActorSkinEntity : public SkinedEntity
{
public:
    static constexpr std::size_t MaxInstances = 20;
    static constexpr std::int32_t InstanceCount = std::int32_t(MaxInstances);
    using InstanceMatrices = std::array<Matrix4, MaxInstances>;
    using InstanceColors = std::array<Color, MaxInstances>;
    // One ghost's instance matrices, taken with the ghost.
    struct ModelGhostEx
    {
        InstanceMatrices worldProj{};
    };

    explicit MergeActorSkinEntity(SceneNode* node = nullptr);
    ~MergeActorSkinEntity() override;

    // The skinned entity's renderables, each main material set up for merged drawing; the first
    // argument is not used. Natural binds "naturalColorArray", otherwise "multiCalColorArray".
    void createRenderable(bool isUiActor, bool natural) override;
    // The actor's parameters with the atlas, then the merged ones again.
    void setupActorMaterialEx(Texture* texture) override;
    void setXray(bool on, const Vector4& colour) override;
    void setEdge(bool on, const Vector4& colour) override;
    void setEdgeWithDepth(bool on, const Vector4& colour, float width) override;
    void setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count) override;

    // A negative index writes entries 0 to count - 1, any other index that entry only.
    void setCustomColors(const Color& colour, std::int32_t count, std::int32_t index);
    void setMultiCalColors(const Color& colour, std::int32_t count, std::int32_t index);
    // Entries 0 to count - 1.
    void setNaturalColors(const Color& colour, std::int32_t count, std::int32_t index);
    // Once a frame after the bone rows: every ghost fades, and the one whose turn it is takes the
    // current palettes.
    void updateGhostPoses();
    // Entry i becomes node i's world matrix (at most MaxInstances nodes), the view-projection the
    // current camera's.
    void setInstanceMatrices(const std::vector<SceneNode*>& nodes);

    InstanceMatrices& instanceMatrices() { return m_instanceMatrices; }
    Matrix4& viewProjection() { return m_viewProjection; }
    const InstanceColors& multiCalColors() const { return m_multiCalColors; }
    const InstanceColors& customColors() const { return m_customColors; }
    const InstanceColors& naturalColors() const { return m_naturalColors; }
    std::vector<ModelGhostEx>& ghostSnapshots() { return m_ghostSnapshots; }
    // The node its owner made for it; the owner destroys it.
    void setOwnNode(SceneNode* node) { m_pOwnNode = node; }
    SceneNode* getOwnNode() const { return m_pOwnNode; }

private:
    void setUpMergedMaterials();
    void bindMergeParams(Material& material, bool natural);
    void bindSceneParams(Material& material);
    // One renderable of a pass over sub-mesh i: a material of the template's states with the
    // named program, the view uniforms and the rows, then what the pass adds.
    struct PassSpec
    {
        const char* program;
        String materialName;
        Material* passTemplate;
        bool outline;
        bool withWvp;
        const Matrix4* worldProj;
        const Vector4* rows;
        std::int32_t rowCount;
        const char* colourName;
        const Vector4* colour;
    };
    Renderable* buildPassRenderable(const PassSpec& spec, std::size_t subMesh);
    // Sub-mesh i takes the GPU passes: it has bone rows and the entity skins on the GPU.
    bool takesGpuPass(std::size_t subMesh) const;

    InstanceMatrices m_instanceMatrices{};
    InstanceColors m_multiCalColors{};
    InstanceColors m_customColors{};
    InstanceColors m_naturalColors{};
    Matrix4 m_viewProjection{};
    SceneNode* m_pOwnNode = nullptr;
    bool m_bNaturalColors = true;
    std::vector<ModelGhostEx> m_ghostSnapshots;
    // The palettes of the ghosts' passes, per ghost and sub-mesh.
    std::vector<std::vector<RowArray>> m_ghostPalettes;
};
}
