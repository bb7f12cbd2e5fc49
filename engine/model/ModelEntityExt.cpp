/*
 * Keeps render inputs in step with the main mesh: input i belongs to sub-mesh i, and the build,
 * the lookup and the clearing all rely on that index.
 */
#include "engine/model/ModelEntityExt.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
void ModelEntityExt::render()
{
    // A null matrix makes updateMatrices take the active camera's; it reads the node without
    // testing it, hence the check here.
    if (m_pSceneNode != nullptr && Camera::getActiveCamera() != nullptr)
        updateMatrices(nullptr);
}

void ModelEntityExt::buildMergedRenderables(bool isUiActor, bool fullLighting)
{
    if (m_pMesh == nullptr || !m_material)
        return;
    buildMeshRenderables(isUiActor, fullLighting, m_pMesh, m_renderables, m_inputs, 0, -1);
    // The loop below pairs by index alone, so with 3 inputs for 4 sub-meshes, input 2 could take
    // the batch key of the wrong sub-mesh.
    if (m_inputs.size() != m_pMesh->getSubMeshCount())
    {
        // The inputs could not be matched to their sub-meshes: the slot draws nothing.
        ZEPH_LOG_ERROR("ModelEntityExt: %zu render inputs for %zu sub-meshes of %s", m_inputs.size(),
                       m_pMesh->getSubMeshCount(), m_pMesh->getName().c_str());
        deleteBuiltRenderables();
        return;
    }
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
    {
        const SubMesh& subMesh = *m_pMesh->getSubMesh(std::int32_t(i));
        RenderInput& input = *m_inputs[i];
        input.setCurrentBatchKind(subMesh.m_batchType);
        input.staticBatchId = subMesh.m_batchKey.index;
        input.staticBatchName = subMesh.m_batchKey.name;
        input.clearBuffers();
    }
    setXray(false, Vector4());
    m_bMaterialsDirty = true;
}

RenderInput* ModelEntityExt::getMergedInput(std::size_t subMesh) const
{
    return subMesh < m_inputs.size() ? m_inputs[subMesh] : nullptr;
}

void ModelEntityExt::clearGeometry()
{
    // The inputs themselves stay in the list, so buffers can be bound again without another build.
    for (RenderInput* input : m_inputs)
        input->clearBuffers();
    m_bHasGeometry = false;
}
}
