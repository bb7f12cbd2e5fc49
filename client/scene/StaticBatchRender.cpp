/*
 * Holds the placement of one batch and, when an owner is given, the GPU objects that draw it. The
 * constructor takes the transform and box from the batch record, then createGeometry() uploads the
 * vertices and indices and asks the owner for a material. That material keeps reading this
 * object's matrix, so a later setTransform() moves the batch without another upload.
 */
#include "client/scene/StaticBatchRender.h"

#include "client/scene/BatchRenderSupport.h"
#include "client/scene/StaticBatchRenderer.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "logic/world/StaticBatchData.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// The stride is the struct's size, so StaticBatchVertex and StaticBatchRenderer::vertexElements()
// have to change together.
constexpr std::uint32_t kVertexStride = sizeof(StaticBatchVertex);
}

StaticBatchRender::StaticBatchRender(std::int32_t batchId, const ZEPH::Box& worldBox)
    : m_nBatchId(batchId)
    , m_worldBox(worldBox)
{
}

StaticBatchRender::StaticBatchRender(std::int32_t batchId, const StaticBatchData& data, StaticBatchRenderer* owner)
    : m_nBatchId(batchId)
{
    // Returning here leaves the identity transform, a default box and no renderable, whatever else
    // the record holds.
    if (data.vertices.empty())
    {
        ZEPH_LOG_DEBUG("StaticBatchRender::StaticBatchRender mesh::_vertexs is empty");
        m_bHasGeometry = false;
        return;
    }
    setTransform(data.transform);
    if (data.bounds.isValid)
        m_worldBox = data.bounds;
    if (owner != nullptr)
        createGeometry(data, *owner);
}

StaticBatchRender::~StaticBatchRender() = default;

void StaticBatchRender::setTransform(const float (&transform)[12])
{
    std::copy(std::begin(transform), std::end(transform), m_transform);
    const float* t = m_transform;
    // The nine rotation values are regrouped by column and t[9] to t[11] close the matrix: a
    // translation of (5, 0, 2) ends it with 5, 0, 2, 1.
    m_modelMatrix = ZEPH::Matrix4(t[0], t[3], t[6], 0.0f, t[1], t[4], t[7], 0.0f, t[2], t[5], t[8], 0.0f, t[9], t[10],
                                  t[11], 1.0f);
}

void StaticBatchRender::createGeometry(const StaticBatchData& data, StaticBatchRenderer& owner)
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    // On failure m_pRenderable stays null, and the scene pass then skips this batch.
    m_pRenderInput.reset(renderer->createRenderInput(StaticBatchRenderer::vertexElements(), owner.getShaderProgram()));
    if (!m_pRenderInput)
        return;
    m_pVertexBuffer.reset(createStaticBatchBuffer(*renderer, ZEPH::GPUBuffer::Vertex, data.vertices.data(),
                                                  data.vertices.size() * kVertexStride));
    m_pIndexBuffer.reset(createStaticBatchBuffer(*renderer, ZEPH::GPUBuffer::Index, data.indices.data(),
                                                 (data.indices.size() * sizeof(std::uint16_t)) & ~std::size_t(1)));
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), kVertexStride, m_pIndexBuffer.get(), BatchIndexSize);
    m_pRenderable = std::make_unique<ZEPH::Renderable>(nullptr);
    m_pRenderable->renderInput = m_pRenderInput.get();
    // The member itself is passed, not a local copy, because the material stores the address of
    // its floats.
    m_pRenderable->setMaterial(owner.createBatchMaterial(m_modelMatrix).get());
    m_pRenderable->kind = BatchRenderKind;
}
}
