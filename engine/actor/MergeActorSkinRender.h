#pragma once

#include "engine/actor/MergeActorMeshRender.h"
#include "engine/render/RenderInput.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class MergeActorSkinEntity;
class RenderQueue;
class Skeleton;
struct Vector4;

// The merged render of a skinned mesh: its copies drawn by a MergeActorSkinEntity that takes the
// source entity's material (under a merge-aware program) and drawing values, and that all members
// share the host's pose with.
class MergeActorSkinRender : public MergeActorMeshRender<SkinVertexInfo>
{
public:
    using MergeActorMeshRender::MergeActorMeshRender;
    // The entity first, then the copies.
    ~MergeActorSkinRender() override;

    // The host's skeleton, before the render is prepared.
    void setSkeleton(Skeleton* skeleton) { m_pSkeleton = skeleton; }
    ModelEntity* getEntity() const override;
    MergeActorSkinEntity* getSkinEntity() const { return m_pEntity.get(); }

    void setSubMeshBuffers(std::size_t subMesh, GPUBuffer* vertexBuffer, std::uint32_t vertexStride,
                           GPUBuffer* indexBuffer, std::uint32_t indexSize) override;
    // Into the actors' "Scene" queue, with the frame's matrices and the ghosts' snapshots.
    void submit() override;
    // The same into a queue of the caller's.
    void submitTo(RenderQueue* queue);
    // The host's pose: three rows a bone, count bones (at most the entity's), then the palettes
    // and the ghosts' turn.
    void setBoneMatrices(const Vector4* rows, std::int32_t count);

    // The vertex layout of the merged skinned copies.
    static const RenderInput::VertexElements& vertexDeclaration();

protected:
    void clearEntityBuffers() override;
    void onBuffersCreated() override;

private:
    void setUpEntity();

    std::unique_ptr<MergeActorSkinEntity> m_pEntity;
    Skeleton* m_pSkeleton = nullptr;
};
}
