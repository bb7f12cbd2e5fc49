/*
 * Passes each render call on to the owner through a raw pointer, so the owner must outlive this
 * object or not be drawn through it; the same mesh answers for every lod.
 */
#include "engine/primitive/PartPrimitiveRenderer.h"

#include "engine/model/Mesh.h"
#include "engine/primitive/PrimitiveRenderable.h"

namespace ZEPH
{
PartPrimitiveRenderer::PartPrimitiveRenderer(PrimitiveRenderable* owner)
    : AbstractRender(nullptr)
    , m_pMesh(std::make_unique<Mesh>("PartPrimitiveRenderer"))
    , m_pOwner(owner)
{
}

PartPrimitiveRenderer::~PartPrimitiveRenderer()
{
    m_pMesh.reset();
    m_pOwner = nullptr;
}

void PartPrimitiveRenderer::render(Renderer& renderer)
{
    if (m_pOwner != nullptr)
        m_pOwner->render(renderer);
}

Mesh* PartPrimitiveRenderer::getMesh(std::int32_t) const
{
    return m_pMesh.get();
}
}
