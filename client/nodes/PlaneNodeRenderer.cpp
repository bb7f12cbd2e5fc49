/*
 * Turns four corners and a colour into vertices, puts them in a GPU buffer and queues the result
 * for drawing. The calls build on each other: buildQuad fills the vertex list, upload makes the
 * buffer from it and records whether there is anything to draw, and queueForFrame acts on that
 * record. The renderable only points at the render input, which in turn points at the vertex
 * buffer, so both must outlive their use there.
 */
#include "client/nodes/PlaneNodeRenderer.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"

namespace QUADRON
{
namespace
{
// Buffers the CPU rewrites.
constexpr std::uint32_t DynamicUsage = 6;
constexpr std::uint32_t IndexStride = sizeof(std::uint16_t);

// Position, texture coordinates, colour.
ZEPH::RenderInput::VertexElements planeVertexElements()
{
    // The order and sizes must match PlaneNodeVertexFormat: 12 + 8 + 4 bytes make the 24 of
    // VertexStride.
    return {{0, ZEPH::PF_RGB32_FLOAT}, {4, ZEPH::PF_RG32_FLOAT}, {2, ZEPH::PF_RGBA8_UNORM}};
}

PlaneNodeVertexFormat vertex(const ZEPH::Vector3& at, float u, float v, const std::uint8_t (&colour)[4])
{
    return {{at.x, at.y, at.z}, {u, v}, {colour[0], colour[1], colour[2], colour[3]}};
}
}

PlaneNodeRenderer::PlaneNodeRenderer(ZEPH::Material* material) : m_pMaterial(material)
{
    if (m_pMaterial != nullptr)
        m_pMaterial->addRef();
}

PlaneNodeRenderer::~PlaneNodeRenderer()
{
    // Taken apart from the user down to what it uses: the renderable lets go of the input and
    // material, then the input goes, then the buffer it was bound to. The reference from the
    // constructor is released last, so the material outlives the input made from its shader
    // program.
    m_renderable.renderInput = nullptr;
    m_renderable.setMaterial(nullptr);
    m_pRenderInput.reset();
    m_pVertexBuffer.reset();
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
}

void PlaneNodeRenderer::buildQuad(const ZEPH::Vector3& bottomLeft, const ZEPH::Vector3& bottomRight,
                                  const ZEPH::Vector3& topRight, const ZEPH::Vector3& topLeft,
                                  const ZEPH::Color& colour)
{
    const auto toByte = [](float channel) { return static_cast<std::uint8_t>(ZEPH::Color::channelToByte(channel)); };
    const std::uint8_t bytes[4] = {toByte(colour.r), toByte(colour.g), toByte(colour.b), toByte(colour.a)};
    // Replaces the earlier quad rather than adding to it. v is 1 along the bottom edge and 0 along
    // the top.
    m_vertices.clear();
    m_vertices.push_back(vertex(bottomLeft, 0.0f, 1.0f, bytes));
    m_vertices.push_back(vertex(bottomRight, 1.0f, 1.0f, bytes));
    m_vertices.push_back(vertex(topRight, 1.0f, 0.0f, bytes));
    m_vertices.push_back(vertex(topLeft, 0.0f, 0.0f, bytes));
}

void PlaneNodeRenderer::upload()
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    // A nil material has no program to lay the vertices out for: nothing is made or drawn.
    if (renderer == nullptr || m_pMaterial == nullptr)
        return;
    if (!m_bInputReady)
    {
        // Set before the input is made, so creation is tried once only. If it yields null, this
        // and later uploads take the branch below and nothing is drawn.
        m_bInputReady = true;
        m_renderable.setMaterial(m_pMaterial);
        m_pRenderInput.reset(renderer->createRenderInput(planeVertexElements(), m_pMaterial->getShaderProgram()));
        m_renderable.renderInput = m_pRenderInput.get();
    }
    // With nothing to draw, the input's buffers are cleared before the vertex buffer is freed, so
    // it keeps no pointer to it.
    if (m_vertices.empty() || !m_pRenderInput)
    {
        m_bHasGeometry = false;
        if (m_pRenderInput)
            m_pRenderInput->clearBuffers();
        m_pVertexBuffer.reset();
        return;
    }
    const ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    ZEPH::GPUBuffer* quadIndices = tess != nullptr ? tess->getQuadIndexBuffer() : nullptr;
    const auto vertexCount = static_cast<std::uint32_t>(m_vertices.size());
    ZEPH::Buffer bytes;
    // For one quad this is 4 * 24 = 96 bytes.
    bytes.wrap(vertexCount * VertexStride, m_vertices.data());
    // The new buffer is bound before the old one goes: the render input never points at freed memory.
    std::unique_ptr<ZEPH::GPUBuffer> previous = std::move(m_pVertexBuffer);
    m_pVertexBuffer.reset(renderer->createVertexBuffer(DynamicUsage, bytes));
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), VertexStride, quadIndices, IndexStride);
    m_pRenderInput->vertexCount = vertexCount;
    // Two triangles for every four vertices: 4 give 6 indices, 8 give 12. The division comes
    // first, so an incomplete quad adds no indices.
    m_pRenderInput->indexCount = vertexCount / 4 * 6;
    previous.reset();
    // Without the shared quad indices there is nothing to draw the vertices with.
    m_bHasGeometry = m_pVertexBuffer != nullptr && quadIndices != nullptr;
    // The kept vertices are what the next upload sends again. If they were cleared without a new
    // buildQuad, that upload would find the list empty and drop the geometry.
    if (!m_bKeepVertices)
        m_vertices.clear();
}

void PlaneNodeRenderer::queueForFrame()
{
    if (!m_bHasGeometry)
        return;
    static const ZEPH::String s_sceneQueue("Scene");
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(s_sceneQueue) : nullptr)
        queue->addRenderable(&m_renderable);
}
}
