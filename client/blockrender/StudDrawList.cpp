/*
 * Turns an array of quad vertices into something the scene can draw. flush copies a frame's
 * vertices into a new vertex buffer and ties it to the render input, and submit then puts the
 * renderable into a named queue. The geometry flag links the two: flush sets it from what it
 * managed to build, and submit does nothing while it is false.
 */
#include "client/blockrender/StudDrawList.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"

#include <utility>

namespace QUADRON
{
namespace
{
// Written once: the low three bits 4.
constexpr std::uint32_t kStaticUsage = 4;
constexpr std::uint32_t kQuadIndexStride = 2;
}

StudDrawList::StudDrawList(ZEPH::RenderInput::VertexElements elements, std::uint32_t vertexStride,
                           MaterialSource material)
    : m_elements(std::move(elements)), m_nVertexStride(vertexStride), m_materialSource(std::move(material))
{
}

StudDrawList::~StudDrawList()
{
    // The renderable holds a plain pointer to the render input, so it is detached first; the input
    // itself goes last because releaseBuffer still uses it.
    m_renderable.renderInput = nullptr;
    releaseBuffer();
    delete m_pRenderInput;
}

void StudDrawList::releaseBuffer()
{
    // The render input lets go of the buffer before the buffer is given up.
    if (m_pRenderInput != nullptr)
        m_pRenderInput->clearBuffers();
    ZEPH::GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "StudDrawList");
}

void StudDrawList::prepare()
{
    // Set before the checks, so preparation runs once; if it finds no material or renderer, the
    // render input stays null and later flushes take the empty path.
    m_bMaterialReady = true;
    m_pMaterial = m_materialSource ? m_materialSource() : ZEPH::Ref<ZEPH::Material>();
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (!m_pMaterial || renderer == nullptr)
        return;
    m_renderable.setMaterial(m_pMaterial.get());
    m_pRenderInput = renderer->createRenderInput(m_elements, m_pMaterial->getShaderProgram());
    m_renderable.renderInput = m_pRenderInput;
}

void StudDrawList::flush(const void* vertices, std::uint32_t vertexCount)
{
    if (!m_bMaterialReady)
        prepare();
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (vertexCount == 0 || m_pRenderInput == nullptr || renderer == nullptr)
    {
        m_bHasGeometry = false;
        releaseBuffer();
        return;
    }
    ZEPH::Buffer data(vertexCount * m_nVertexStride, const_cast<void*>(vertices), false);
    ZEPH::GPUBuffer* buffer = renderer->createVertexBuffer(kStaticUsage, data);
    ZEPH::GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, buffer), "StudDrawList");
    const ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    m_pRenderInput->setBuffers(buffer, m_nVertexStride, tess != nullptr ? tess->getQuadIndexBuffer() : nullptr,
                               kQuadIndexStride);
    m_pRenderInput->vertexCount = vertexCount;
    // Four vertices make two triangles, so 96 vertices are 24 quads and 144 indices; the division
    // comes first and drops an incomplete quad.
    m_pRenderInput->indexCount = vertexCount / 4 * 6;
    m_pRenderInput->topology = ZEPH::RenderInput::TriangleList;
    m_bHasGeometry = buffer != nullptr && m_pRenderInput->indexBuffer != nullptr;
}

void StudDrawList::submit(const ZEPH::String& queueName)
{
    if (!m_bHasGeometry)
        return;
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(queueName) : nullptr;
    if (queue == nullptr)
        return;
    m_renderable.setQueue(queue);
    // The queue receives the address of a member, so this list must outlive the queue's use of it.
    queue->addRenderable(&m_renderable);
}
}
