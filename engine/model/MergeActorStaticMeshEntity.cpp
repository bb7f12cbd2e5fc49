/*
 * Has the model entity build its renderables, then binds the entity's matrix array and
 * view-projection to each material by address. All 20 entries are bound, so the entity must
 * outlive those materials.
 */
#include "engine/model/MergeActorStaticMeshEntity.h"

#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"

namespace ZEPH
{
void MergeActorStaticMeshEntity::createMergeRenderable()
{
    // Comes first because the loop edits the materials it makes.
    createRenderable(false, false, 0, 0);
    for (Renderable* renderable : m_renderables)
    {
        Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
        if (material == nullptr)
            continue;
        material->addShaderParamGetIndex("merge_worldProj", SPT_MAT4, m_instanceMatrices.data(),
                                         std::int32_t(MaxInstances), 0);
        material->addShaderParamGetIndex("merge_viewProj", SPT_MAT4, &m_viewProjection, 1, 0);
    }
}
}
