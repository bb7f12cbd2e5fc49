/*
 * Takes a face's normal, colour and CSG flag at construction, then on each render either draws
 * itself or joins the part batch renderer's queue.
 */
#include "engine/model/DecalRenderable.h"

#include "engine/model/SubMesh.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
DecalRenderable::DecalRenderable(const SubMesh& face, SceneNode* sceneNode)
    : Renderable(nullptr)
    , m_faceNormal(face.m_faceNormal)
    , m_faceColor(face.m_faceColor)
    , m_pNode(sceneNode)
    , m_csgFlag(face.m_csgFlag)
{
    kind = KindDecal;
    node = sceneNode;
}

void DecalRenderable::render(Renderer& renderer)
{
    // Without a node nothing is drawn, even when ownDraw is set.
    if (m_pNode == nullptr)
        return;
    if (ownDraw)
    {
        Renderable::render(renderer);
        return;
    }
    // The batch renderer reads the node's matrices; they are brought up to date first.
    m_pNode->getWorldMatrix();
    // The batch receives this object's own pointer.
    if (PartBatchRenderer* batch = PartBatchRenderer::Instance())
        batch->addRenderable(0, this);
}
}
