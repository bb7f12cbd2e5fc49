/*
 * Keeps a CPU array of quads, four vertices to a plane id, and brings a vertex buffer into line
 * with it on request. setQuad and removeQuad change only the array and its dirty range;
 * updateBuffers then uploads that range, or makes a new buffer when the array's size no longer
 * matches. The vertices, the id to slot map and the owner list must agree: quad q belongs to
 * m_quadOwners[q], whose slot is 4q + 1.
 */
#include "engine/planeobject/PlaneObjectRenderer.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/QuadIndexBuffer.h"
#include "engine/stream/Buffer.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Position, texture coordinate, colour.
RenderInput::VertexElements planeObjectVertexElements()
{
    // 12, 8 and 4 bytes in the field order of PlaneObjectVertexFormat, 24 together; a change to
    // one must be made in the other, or vertices are read at wrong offsets.
    return {{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}, {2, PF_RGBA8_UNORM}};
}

std::uint32_t planeColorByte(float channel)
{
    if (channel >= 1.0f)
        return 255;
    // Written as a negation so that NaN, which fails both comparisons, gives 0 instead of reaching
    // the integer conversion.
    if (!(channel > 0.0f))
        return 0;
    // Rounds to nearest: 0.5 gives 128.
    return static_cast<std::uint32_t>(static_cast<int>(channel * 255.0f + 0.5f)) & 0xFFu;
}

// Usage of buffers the CPU rewrites.
constexpr std::uint32_t kPlaneBufferUsage = 6;
}

PlaneObjectRenderer::PlaneObjectRenderer(Material* material) : m_pSourceMaterial(material)
{
    if (m_pSourceMaterial != nullptr)
        m_pSourceMaterial->addRef();
}

PlaneObjectRenderer::~PlaneObjectRenderer()
{
    // The renderable only borrows the input. Members go after this body in reverse order of
    // declaration, so the input goes before the vertex buffer it was given.
    m_renderable.renderInput = nullptr;
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
    if (m_pSourceMaterial != nullptr)
        m_pSourceMaterial->release();
}

std::uint32_t PlaneObjectRenderer::packColor(const std::array<float, 4>& color)
{
    return planeColorByte(color[0]) | planeColorByte(color[1]) << 8 | planeColorByte(color[2]) << 16 |
           planeColorByte(color[3]) << 24;
}

std::int32_t PlaneObjectRenderer::getSlot(std::int32_t id) const
{
    const auto found = m_slots.find(id);
    return found == m_slots.end() ? 0 : found->second;
}

bool PlaneObjectRenderer::hasRoom() const
{
    // setQuad adds a new plane without asking, so a caller checks this first.
    return getQuadCount() < QuadIndexBuffer::MaxQuads;
}

void PlaneObjectRenderer::markDirty(std::uint32_t firstVertex)
{
    // An empty range is replaced, not widened, or it would always start at 0. Otherwise one span
    // covers all changes: quads 1 and 5 give [4, 24), with the unchanged quads between them.
    if (m_nDirtyFirst >= m_nDirtyEnd)
    {
        m_nDirtyFirst = firstVertex;
        m_nDirtyEnd = firstVertex + 4;
    }
    else
    {
        m_nDirtyFirst = std::min(m_nDirtyFirst, firstVertex);
        m_nDirtyEnd = std::max(m_nDirtyEnd, firstVertex + 4);
    }
    m_bChanged = true;
}

void PlaneObjectRenderer::setQuad(std::int32_t id, const std::array<Vector3, 4>& corners,
                                  const std::array<float, 4>& color)
{
    auto slot = m_slots.find(id);
    if (slot == m_slots.end())
    {
        // Taken from the size before the resize: the third plane gets slot 9, for vertices 8 to
        // 11.
        slot = m_slots.emplace(id, static_cast<std::int32_t>(m_vertices.size()) + 1).first;
        m_vertices.resize(m_vertices.size() + 4);
        m_quadOwners.push_back(id);
    }
    const std::uint32_t packed = packColor(color);
    const auto first = static_cast<std::uint32_t>(slot->second - 1);
    // Bottom left, bottom right, top right, top left: the order the quad indices draw.
    const Vector3* order[4] = {&corners[2], &corners[1], &corners[3], &corners[0]};
    static constexpr float uvs[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        PlaneObjectVertexFormat& vertex = m_vertices[first + i];
        vertex.position[0] = order[i]->x;
        vertex.position[1] = order[i]->y;
        vertex.position[2] = order[i]->z;
        vertex.uv[0] = uvs[i][0];
        vertex.uv[1] = uvs[i][1];
        vertex.color = packed;
    }
    markDirty(first);
}

void PlaneObjectRenderer::removeQuad(std::int32_t id)
{
    const auto slot = m_slots.find(id);
    if (slot == m_slots.end())
        return;
    const auto n = static_cast<std::uint32_t>(m_vertices.size());
    const auto first = static_cast<std::uint32_t>(slot->second - 1);
    const std::int32_t removedSlot = slot->second;
    m_slots.erase(slot);
    if (n > 4)
    {
        const std::uint32_t last = n - 4;
        if (first != last)
        {
            // With three quads and the first removed, vertices 8 to 11 go to 0 to 3, and the moved
            // plane takes over slot 1 and owner entry 0. Removing the last quad needs no move.
            std::copy_n(m_vertices.begin() + last, 4, m_vertices.begin() + first);
            const std::int32_t moved = m_quadOwners.back();
            m_slots[moved] = removedSlot;
            m_quadOwners[first / 4] = moved;
            markDirty(first);
        }
        m_vertices.resize(last);
        m_quadOwners.pop_back();
    }
    else
    {
        m_vertices.clear();
        m_quadOwners.clear();
    }
    // The array may now end before the dirty range does; the cut keeps an upload from reading past
    // it. A range left empty or reversed counts as none.
    m_nDirtyEnd = std::min(m_nDirtyEnd, static_cast<std::uint32_t>(m_vertices.size()));
    m_bChanged = true;
}

bool PlaneObjectRenderer::writeDirtyRange()
{
    const auto bytes = static_cast<std::uint32_t>(m_vertices.size() * VertexStride);
    if (!m_pVertexBuffer || m_pVertexBuffer->getSize() != bytes)
        return false;
    // A failed write also returns false, which makes updateBuffers build a new buffer from the
    // whole array.
    if (m_nDirtyFirst < m_nDirtyEnd)
        return m_pVertexBuffer->updateSubData(m_nDirtyFirst * VertexStride, (m_nDirtyEnd - m_nDirtyFirst) * VertexStride,
                                              m_vertices.data() + m_nDirtyFirst);
    return true;
}

void PlaneObjectRenderer::updateBuffers()
{
    // Without a renderer the dirty range and the changed flag stay, so a later call still uploads.
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    const auto n = static_cast<std::uint32_t>(m_vertices.size());
    if (!m_bInitialised)
    {
        // A second count, for m_pMaterial, beside the one taken in the constructor; the destructor
        // gives back both.
        if (m_pSourceMaterial != nullptr)
            m_pSourceMaterial->addRef();
        if (m_pMaterial != nullptr)
            m_pMaterial->release();
        m_pMaterial = m_pSourceMaterial;
        m_renderable.setMaterial(m_pMaterial);
        ShaderProgram* program = m_pMaterial != nullptr ? m_pMaterial->getShaderProgram() : nullptr;
        m_pRenderInput.reset(renderer->createRenderInput(planeObjectVertexElements(), program));
        m_renderable.renderInput = m_pRenderInput.get();
        m_bInitialised = true;
    }
    if (n == 0)
    {
        m_bHasGeometry = false;
        // The input was given the buffer as a raw pointer, so it lets go before the buffer is
        // destroyed.
        if (m_pRenderInput)
            m_pRenderInput->clearBuffers();
        m_pVertexBuffer.reset();
    }
    else if (m_pRenderInput)
    {
        m_bHasGeometry = true;
        // A buffer of the same size takes only the vertices written since the last upload.
        if (!writeDirtyRange())
        {
            Buffer bytes;
            bytes.wrap(n * VertexStride, m_vertices.data());
            m_pRenderInput->clearBuffers();
            m_pVertexBuffer.reset(renderer->createVertexBuffer(kPlaneBufferUsage, bytes));
        }
        m_pRenderInput->setBuffers(m_pVertexBuffer.get(), VertexStride, QuadIndexBuffer::get(), 2);
        m_pRenderInput->vertexCount = n;
        m_pRenderInput->indexCount = (n / 4) * QuadIndexBuffer::IndicesPerQuad;
    }
    m_nDirtyFirst = m_nDirtyEnd = 0;
    m_bChanged = false;
}
}
