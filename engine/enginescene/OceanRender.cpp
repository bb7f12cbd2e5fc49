/*
 * Builds a flat square grid of water whose vertices carry the depth down to the terrain, and owns
 * its GPU buffers and render input. buildGrid drops the old geometry, has initMaterial make a new
 * render input, fills the vertex and index arrays and uploads them. Only a complete upload sets
 * m_bBuilt, which the owner checks before queueing. The arrays may be emptied afterwards, but
 * writeVertexBuffer needs the vertices still in place.
 */
#include "engine/enginescene/OceanRender.h"

#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "engine/terrain/Terrain.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kVertexBufferUsage = 6;
constexpr std::uint32_t kIndexBufferUsage = 4;
constexpr std::uint32_t kIndexSize = 2;
}

OceanRender::OceanRender(RenderQueue* queue) : Renderable(queue) {}

OceanRender::~OceanRender() { releaseResources(); }

// The terrain spans from 0 to extent times cell size in x and z, edges excluded; the negated tests
// also turn NaN away. Water at 10 over ground at 7 gives 3, and over ground at 12 gives 0.
float OceanRender::depthOver(const Terrain* terrain, float x, float y, float z) const
{
    if (terrain == nullptr || !(x > 0.0f) || !(z > 0.0f))
        return NoGroundDepth;
    const float cell = terrain->getGridSize();
    if (!(x < float(terrain->getXExtent()) * cell) || !(z < float(terrain->getZExtent()) * cell))
        return NoGroundDepth;
    const float ground = terrain->getHeight(Vector3(x, y, z));
    return ground <= y ? y - ground : 0.0f;
}

bool OceanRender::buildGrid(const Vector3& origin, std::uint32_t halfCount, const Terrain* terrain)
{
    m_origin = origin;
    destroyGeometry();
    initMaterial();
    // A halfCount of 2 gives 4 cells and 5 vertices a side, 25 vertices and 96 indices. Indices
    // are 16-bit, so halfCount may be at most 127 (255 * 255 = 65,025 vertices).
    const std::uint32_t cells = 2 * halfCount;
    waveParam[0] = waveParam[1] = cells != 0 ? 1.0f / float(cells) : 0.0f;
    m_nVerticesPerSide = cells + 1;
    m_nVertexCount = m_nVerticesPerSide * m_nVerticesPerSide;
    m_nIndexCount = cells * cells * 6;
    m_vertices.resize(m_nVertexCount);
    m_indices.resize(m_nIndexCount);
    m_worldBox.setEmpty();
    m_localBox.setEmpty();

    const std::uint32_t n = m_nVerticesPerSide;
    // Converted to float before negating, since negating the unsigned count would wrap.
    const float start = -float(halfCount) * gridSize;
    Vertex* out = m_vertices.data();
    for (std::uint32_t r = 0; r < n; ++r)
    {
        const float z = float(r) * gridSize + start + origin.z;
        for (std::uint32_t i = 0; i < n; ++i, ++out)
        {
            const float x = float(i) * gridSize + start + origin.x;
            *out = Vertex{x, origin.y, z, depthOver(terrain, x, origin.y, z)};
        }
    }
    if (m_nVertexCount != 0)
    {
        const Vertex& first = m_vertices.front();
        const Vertex& last = m_vertices.back();
        // Opposite corners even for a negative grid size.
        m_worldBox.mergePoint(Vector3(first.x, origin.y, first.z));
        m_worldBox.mergePoint(Vector3(last.x, origin.y, last.z));
        // Gives the flat grid's box some height.
        m_worldBox.vMin.y -= 0.1f;
        m_worldBox.vMax.y += 0.1f;
        m_localBox.setExtents(m_worldBox.vMin - origin, m_worldBox.vMax - origin);
    }

    std::uint16_t* index = m_indices.data();
    for (std::uint32_t r = 1; r <= cells; ++r)
        for (std::uint32_t j = 1; j <= cells; ++j)
        {
            // m is the cell's corner with the higher row and column, a the one diagonally
            // opposite. With n = 5 the first cell has m = 6 and a = 0, giving triangles 0, 1, 6
            // and 0, 6, 5.
            const std::uint32_t m = r * n + j;
            const std::uint32_t a = m - n - 1;
            *index++ = std::uint16_t(a);
            *index++ = std::uint16_t(a + 1);
            *index++ = std::uint16_t(m);
            *index++ = std::uint16_t(a);
            *index++ = std::uint16_t(m);
            *index++ = std::uint16_t(m - 1);
        }
    uploadBuffers();
    return true;
}

void OceanRender::uploadBuffers()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || renderInput == nullptr)
        return;
    m_pVertexBuffer = renderer->createVertexBuffer(
        kVertexBufferUsage, Buffer(m_nVertexCount * VertexStride, m_vertices.data(), false));
    m_pIndexBuffer =
        renderer->createIndexBuffer(kIndexBufferUsage, Buffer(m_nIndexCount * kIndexSize, m_indices.data(), false));
    // If just one buffer was made, destroyGeometry deletes it, so a half-built grid is never
    // drawn.
    if (m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr)
    {
        ZEPH_LOG_ERROR("OceanRender: the renderer made no buffers for %u vertices", m_nVertexCount);
        destroyGeometry();
        return;
    }
    renderInput->setBuffers(m_pVertexBuffer, VertexStride, m_pIndexBuffer, kIndexSize);
    renderInput->vertexCount = m_nVertexCount;
    renderInput->indexCount = m_nIndexCount;
    m_bBuilt = true;
}

void OceanRender::writeVertexBuffer()
{
    if (m_pVertexBuffer != nullptr)
        m_pVertexBuffer->updateSubData(0, m_nVertexCount * VertexStride, m_vertices.data());
}

void OceanRender::freeCpuArrays()
{
    m_vertices = {};
    m_indices = {};
}

void OceanRender::destroyGeometry()
{
    freeCpuArrays();
    // The input lets go of the buffers before they are deleted.
    if (renderInput != nullptr)
        renderInput->clearBuffers();
    delete m_pVertexBuffer;
    delete m_pIndexBuffer;
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_bBuilt = false;
}

void OceanRender::setOrigin(const Vector3& origin)
{
    m_origin = origin;
    if (m_worldBox.isValid)
        m_localBox.setExtents(m_worldBox.vMin - origin, m_worldBox.vMax - origin);
}

void OceanRender::releaseResources()
{
    // Leaves the queue before anything it draws with is destroyed. The input goes last because
    // destroyGeometry still uses it, and the nulled pointers let the destructor repeat this after
    // an earlier release.
    leaveQueue();
    releaseTextures();
    destroyGeometry();
    delete renderInput;
    renderInput = nullptr;
}
}
