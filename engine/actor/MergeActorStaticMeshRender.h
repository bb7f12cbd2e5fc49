#pragma once

#include "engine/actor/MergeActorEntityRender.h"
#include "engine/model/MergeActorStaticMeshEntity.h"
#include "engine/render/RenderInput.h"

namespace ZEPH
{
class RenderQueue;

// The merged render of a static mesh hung on a host's body part (a weapon, a hat): its copies
// drawn by a MergeActorStaticMeshEntity that takes the source entity's material under a
// merge-aware program and its drawing values. No skeleton: a copy stands where its member's node
// puts it.
class MergeActorStaticMeshRender : public MergeActorEntityRender<StaticMeshVertexInfo, MergeActorStaticMeshEntity>
{
public:
    using MergeActorEntityRender::MergeActorEntityRender;

    MergeActorStaticMeshEntity* getStaticEntity() const { return m_pEntity.get(); }
    // Into the actors' "Scene" queue, with the frame's matrices.
    void submit() override;
    void submitTo(RenderQueue* queue);

    // The vertex layout of the merged static copies.
    static const RenderInput::VertexElements& vertexDeclaration();

private:
    void setUpEntity() override;
};
}
