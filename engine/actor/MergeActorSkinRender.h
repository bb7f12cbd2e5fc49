#pragma once

#include "engine/actor/MergeActorEntityRender.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/render/RenderInput.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class RenderQueue;
class Skeleton;
struct Vector4;

// The merged render of a skinned mesh: its copies drawn by a MergeActorSkinEntity that takes the
// source entity's material (under a merge-aware program) and drawing values, and that all members
// share the host's pose with.
class MergeActorSkinRender : public MergeActorEntityRender<SkinVertexInfo, MergeActorSkinEntity>
{
public:
    using MergeActorEntityRender::MergeActorEntityRender;

    // The host's skeleton, before the render is prepared.
    void setSkeleton(Skeleton* skeleton) { m_pSkeleton = skeleton; }
    MergeActorSkinEntity* getSkinEntity() const { return m_pEntity.get(); }

    // Into the actors' "Scene" queue, with the frame's matrices and the ghosts' snapshots.
    void submit() override;
    // The same into a queue of the caller's.
    void submitTo(RenderQueue* queue);
    // The host's pose: three rows a bone, count bones (at most the entity's), then the palettes
    // and the ghosts' turn.
    void setBoneMatrices(const Vector4* rows, std::int32_t count);

    // The vertex layout of the merged skinned copies.
    static const RenderInput::VertexElements& vertexDeclaration();

private:
    void setUpEntity() override;

    Skeleton* m_pSkeleton = nullptr;
};
}
