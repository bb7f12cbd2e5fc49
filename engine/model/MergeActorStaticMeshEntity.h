#pragma once

#include "engine/math/Matrix4.h"
#include "engine/model/ModelEntity.h"

#include <array>
#include <cstddef>

namespace ZEPH
{
class SceneNode;

// The entity that draws a merged static mesh's copies: a merge-aware program places copy j by
// entry j of "merge_worldProj" (picked by the third texture coordinate) and "merge_viewProj",
// both bound by address, so the owner writes only the arrays each frame. The static material
// binds its own colours and lights. Main thread only.
class MergeActorStaticMeshEntity : public ModelEntity
{
public:
    static constexpr std::size_t MaxInstances = 20;
    using InstanceMatrices = std::array<Matrix4, MaxInstances>;

    MergeActorStaticMeshEntity() = default;

    // The model entity's renderables, every main material given the two merged matrices.
    void createMergeRenderable();

    InstanceMatrices& instanceMatrices() { return m_instanceMatrices; }
    Matrix4& viewProjection() { return m_viewProjection; }
    // The node its owner made for it; the owner destroys it.
    void setOwnNode(SceneNode* node) { m_pOwnNode = node; }
    SceneNode* getOwnNode() const { return m_pOwnNode; }

private:
    InstanceMatrices m_instanceMatrices{};
    Matrix4 m_viewProjection{};
    SceneNode* m_pOwnNode = nullptr;
};
}
