#include "client/scene/StaticBatchRender.h"

#include "client/scene/StaticBatchRenderer.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"
#include "logic/world/StaticBatchData.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t kStaticUsage = 4;
constexpr std::uint32_t kVertexStride = sizeof(StaticBatchVertex);
constexpr std::uint32_t kIndexSize = 2;
// How the render queues tell a batch renderable.
constexpr std::int32_t kBatchRenderKind = 3;

// A view of the batch's own array, not copied: the device copies it while it makes the buffer.
ZEPH::GPUBuffer* createStaticBuffer(ZEPH::Renderer& renderer, std::uint32_t type, const void* data,
                                    std::size_t bytes)
{
    ZEPH::Buffer view(static_cast<std::uint32_t>(bytes), const_cast<void*>(data), false);
    return renderer.createBuffer(type, kStaticUsage, view);
}
}

StaticBatchRender::StaticBatchRender(std::int32_t batchId, const ZEPH::Box& worldBox)
    : m_nBatchId(batchId)
    , m_worldBox(worldBox)
{
}

StaticBatchRender::StaticBatchRender(std::int32_t batchId, const StaticBatchData& data, StaticBatchRenderer* owner)
    : m_nBatchId(batchId)
{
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
    m_modelMatrix = ZEPH::Matrix4(t[0], t[3], t[6], 0.0f, t[1], t[4], t[7], 0.0f, t[2], t[5], t[8], 0.0f, t[9], t[10],
                                  t[11], 1.0f);
}

void StaticBatchRender::createGeometry(const StaticBatchData& data, StaticBatchRenderer& owner)
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    m_pRenderInput.reset(renderer->createRenderInput(StaticBatchRenderer::vertexElements(), owner.getShaderProgram()));
    if (!m_pRenderInput)
        return;
    m_pVertexBuffer.reset(createStaticBuffer(*renderer, ZEPH::GPUBuffer::Vertex, data.vertices.data(),
                                             data.vertices.size() * kVertexStride));
    m_pIndexBuffer.reset(createStaticBuffer(*renderer, ZEPH::GPUBuffer::Index, data.indices.data(),
                                            (data.indices.size() * sizeof(std::uint16_t)) & ~std::size_t(1)));
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), kVertexStride, m_pIndexBuffer.get(), kIndexSize);
    m_pRenderable = std::make_unique<ZEPH::Renderable>(nullptr);
    m_pRenderable->renderInput = m_pRenderInput.get();
    m_pRenderable->setMaterial(owner.createBatchMaterial(m_modelMatrix).get());
    m_pRenderable->kind = kBatchRenderKind;
}
}
