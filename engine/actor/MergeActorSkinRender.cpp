/*
 * Sets up the entity that draws the merged skinned copies and feeds it matrices and one shared
 * pose. setUpEntity uses the mesh, the skeleton and, if there is one, the source entity, so these
 * must be set before it runs. submitTo copies the instance matrices and view projection into the
 * entity and queues it; setBoneMatrices does nothing until the render is prepared.
 */
#include "engine/actor/MergeActorSkinRender.h"

#include "engine/actor/MergeActorEntitySetUp.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
// Mirrors SkinVertexInfo field by field, so the two must change together. Element 4 has three
// floats because the instance number follows u and v.
const RenderInput::VertexElements& MergeActorSkinRender::vertexDeclaration()
{
    static const RenderInput::VertexElements elements{
        {0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RGB32_FLOAT}, {9, PF_RGBA8_UINT}, {10, PF_RGB32_FLOAT}};
    return elements;
}

void MergeActorSkinRender::setUpEntity()
{
    MergeActorSkinEntity& entity = makeEntity(vertexDeclaration());
    entity.setSkinMeshes(m_pMesh, nullptr, nullptr);
    entity.setSkeleton(m_pSkeleton);

    ModelEntity* source = m_pSourceEntity;
    if (source != nullptr)
    {
        if (Ref<Material> template_ = source->getMaterial())
            if (Ref<Material> clone = template_->clone("MergeActor"))
            {
                // The merge program goes on the clone, not on the material the source entity draws
                // with.
                clone->setShaderProgram("SkinedMeshForMergeActorLow", true);
                entity.setTextureOptions(source->getTextureOption(0), source->getTextureOption(1));
                entity.setMaterial(clone);
            }
        copyMergeEntityLook(*source, entity);
        // Every instance starts with the source's colours: the arrays the program reads are zero,
        // which drew the members black.
        const auto toColor = [](const Vector4& v) { return Color(v.x, v.y, v.z, v.w); };
        entity.setCustomColors(toColor(source->getCustomColor()), MergeActorSkinEntity::InstanceCount, -1);
        entity.setNaturalColors(toColor(source->getNaturalColor()), MergeActorSkinEntity::InstanceCount, -1);
        entity.setMultiCalColors(toColor(source->getFinalColor()), MergeActorSkinEntity::InstanceCount, -1);
    }
    entity.createRenderable(false, false);
    entity.prepareTexture(false, "MergeActorSkinRender", -1);
}

void MergeActorSkinRender::submit()
{
    submitTo(mergeActorSceneQueue());
}

void MergeActorSkinRender::submitTo(RenderQueue* queue)
{
    if (!m_pEntity)
        return;
    MergeActorSkinEntity& entity = *m_pEntity;
    // Copies the whole array, including entries beyond this frame's count; how many copies are
    // drawn depends on the bound index buffer.
    std::copy(m_instanceMatrices.begin(), m_instanceMatrices.end(), entity.instanceMatrices().begin());
    entity.viewProjection() = Camera::getSharedViewProjection();
    for (MergeActorSkinEntity::ModelGhostEx& ghost : entity.ghostSnapshots())
        std::copy(m_instanceMatrices.begin(), m_instanceMatrices.end(), ghost.worldProj.begin());
    entity.addSkinToRenderQueue(queue);
}

void MergeActorSkinRender::setBoneMatrices(const Vector4* rows, std::int32_t count)
{
    if (!m_bPrepared || !m_pEntity || rows == nullptr || m_pEntity->getBoneRows() == nullptr)
        return;
    // The clamp keeps the copy inside the entity's rows: with 40 bones, a count of 60 still copies
    // 40 * 3 = 120 rows, and a negative count copies none.
    const std::int32_t bones = std::clamp(count, 0, m_pEntity->getBoneCount());
    std::memcpy(m_pEntity->getBoneRows(), rows, std::size_t(bones) * 3 * sizeof(Vector4));
    m_pEntity->updateSubMeshPalettes();
    m_pEntity->updateGhostPoses();
}
}
