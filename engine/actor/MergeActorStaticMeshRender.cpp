/*
 * Sets up the entity that draws the merged copies of a static mesh and hands it the frame's
 * matrices. setUpEntity builds it from the mesh and, if present, the source entity's texture
 * options, cloned material and look; submitTo then refreshes its matrices and queues it.
 */
#include "engine/actor/MergeActorStaticMeshRender.h"

#include "engine/actor/MergeActorEntitySetUp.h"
#include "engine/image/PixelFormat.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"

#include <algorithm>

namespace ZEPH
{
// Mirrors StaticMeshVertexInfo; the third element spans u, v and the instance number.
const RenderInput::VertexElements& MergeActorStaticMeshRender::vertexDeclaration()
{
    static const RenderInput::VertexElements elements{{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RGB32_FLOAT}};
    return elements;
}

void MergeActorStaticMeshRender::setUpEntity()
{
    MergeActorStaticMeshEntity& entity = makeEntity(vertexDeclaration());
    ModelEntity* source = m_pSourceEntity;
    if (source != nullptr)
        entity.setTextureOptions(source->getTextureOption(0), source->getTextureOption(1));
    entity.setMeshes(m_pMesh, nullptr, nullptr);
    if (source != nullptr)
    {
        if (Ref<Material> template_ = source->getMaterial())
            if (Ref<Material> clone = template_->clone("MergeActor"))
            {
                // Changes the clone only, so the source entity's material is not given the merge
                // program.
                clone->setShaderProgram("StaticMeshForMergeActorLow", true);
                entity.setMaterial(clone);
            }
        copyMergeEntityLook(*source, entity);
    }
    entity.createMergeRenderable();
    entity.prepareTexture(false, "MergeActorStaticMeshRender", -1);
}

void MergeActorStaticMeshRender::submit()
{
    submitTo(mergeActorSceneQueue());
}

void MergeActorStaticMeshRender::submitTo(RenderQueue* queue)
{
    if (!m_pEntity)
        return;
    std::copy(m_instanceMatrices.begin(), m_instanceMatrices.end(), m_pEntity->instanceMatrices().begin());
    m_pEntity->viewProjection() = Camera::getSharedViewProjection();
    // Without a queue the matrices above are still updated, but nothing is queued.
    if (queue != nullptr)
        m_pEntity->addToRenderQueue(queue, 0, false, false);
}
}
