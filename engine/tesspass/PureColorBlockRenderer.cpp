/*
 * Copies the quads of all queued renderables into one CPU array, splits it into vertex buffers of
 * at most QuadsPerDraw quads, and draws them with one shared index buffer. render asks
 * updateMergedBuffer each frame, which runs merge only if the queue's hash differs from the stored
 * one or the dirty flag is set. m_nTotalQuads links the two halves: merge sets it, and render uses
 * it to work out how many quads each buffer holds.
 */
#include "engine/tesspass/PureColorBlockRenderer.h"

#include "engine/debug/GPUTimerScope.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/QuadIndices.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/TessFrameValues.h"
#include "engine/tesspass/TessGPUBuffers.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kQuadBytes = PureColorBlockRenderable::BlockBytes;

// The SplitMix64 finaliser of one pointer.
std::uint64_t mixPointer(std::uint64_t p)
{
    // Spreads the pointer's bits before the sum in hashQueue; plain addresses added together could
    // easily give equal totals for different sets.
    std::uint64_t b = (p ^ (p >> 30)) * 0xbf58476d1ce4e5b9ull;
    b = b ^ (b >> 27);
    b = b * 0x94d049bb133111ebull;
    return b ^ (b >> 31);
}
}

PureColorBlockRenderer::~PureColorBlockRenderer()
{
    releaseMergedBuffers();
    delete m_pIndexBuffer;
}

void PureColorBlockRenderer::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
    m_nInColor = locate("inColor");
    m_nFogParam = locate("fogParam");
}

std::uint64_t PureColorBlockRenderer::hashQueue(const Renderables& renderables)
{
    // A sum, not an exclusive or: two entries of one renderable must not cancel out.
    std::uint64_t h = 0;
    for (const PureColorBlockRenderable* renderable : renderables)
        h += mixPointer(reinterpret_cast<std::uintptr_t>(renderable));
    return h;
}

void PureColorBlockRenderer::releaseMergedBuffers()
{
    // Taken by reference so that release works on the vector's own element.
    for (GPUBuffer*& buffer : m_mergedBuffers)
        TessGPUBuffers::release(buffer);
    m_mergedBuffers.clear();
}

void PureColorBlockRenderer::merge()
{
    // Summed in 64 bits, and a renderable without an array counts as 0. The copy loop below skips
    // the same ones, so the bytes written match the size reserved.
    std::uint64_t total = 0;
    for (const PureColorBlockRenderable* renderable : m_renderables)
        total += renderable->getBlocks() != nullptr ? renderable->getCount() : 0;
    m_nTotalQuads = static_cast<std::int32_t>(total);
    // An empty merge keeps the old buffers but draws nothing.
    if (total == 0)
        return;
    m_merged.resize(total * kQuadBytes);
    std::uint8_t* at = m_merged.data();
    for (const PureColorBlockRenderable* renderable : m_renderables)
    {
        if (renderable->getBlocks() == nullptr)
            continue;
        std::memcpy(at, renderable->getBlocks(), std::size_t(renderable->getCount()) * kQuadBytes);
        at += std::size_t(renderable->getCount()) * kQuadBytes;
    }
    // Rounds up: 40000 quads need 3 draws, of 16384, 16384 and 7232 quads.
    const std::size_t draws = (total + QuadsPerDraw - 1) / QuadsPerDraw;
    // Surplus buffers are released before the resize, which would drop their raw pointers without
    // freeing them.
    for (std::size_t k = draws; k < m_mergedBuffers.size(); ++k)
        TessGPUBuffers::release(m_mergedBuffers[k]);
    // Slots added here start null, which sends them to makeVertexBuffer below.
    m_mergedBuffers.resize(draws, nullptr);
    for (std::size_t k = 0; k < draws; ++k)
    {
        const std::uint64_t first = std::uint64_t(k) * QuadsPerDraw;
        // The last buffer takes the remainder: with 40000 quads, first is 32768 and 7232 quads
        // give 347136 bytes.
        const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(QuadsPerDraw, total - first) * kQuadBytes);
        const std::uint8_t* from = m_merged.data() + first * kQuadBytes;
        // A buffer of the same size is rewritten in place rather than made again.
        GPUBuffer*& buffer = m_mergedBuffers[k];
        // When the size differs or the rewrite fails, the buffer is replaced below.
        if (buffer != nullptr && buffer->getSize() == bytes && TessGPUBuffers::rewrite(buffer, from, bytes))
            continue;
        TessGPUBuffers::release(buffer);
        buffer = TessGPUBuffers::makeVertexBuffer(from, bytes);
    }
}

void PureColorBlockRenderer::makeIndexBuffer()
{
    // Two triangles over a quad's four vertices, sharing the diagonal 0-2. One index buffer serves
    // each draw, because each merged buffer starts again at vertex 0; 16384 quads reach index
    // 65535, the highest that 16 bits hold.
    static constexpr std::uint16_t kTriangles[] = {0, 2, 1, 0, 3, 2};
    std::vector<std::uint16_t> indices = repeatQuadPattern(QuadsPerDraw, kTriangles);
    Renderer* renderer = Renderer::current();
    // Leaves m_pIndexBuffer null, so the next render that has quads tries again.
    if (renderer == nullptr)
        return;
    Buffer wrapped;
    wrapped.wrap(static_cast<std::uint32_t>(indices.size() * 2), indices.data());
    m_pIndexBuffer = renderer->createIndexBuffer(4, wrapped);
}

bool PureColorBlockRenderer::updateMergedBuffer()
{
    // Covers the pointers only, not the quads behind them. An owner that edits quads or changes a
    // count has to call markDirty, or the old merge keeps being drawn.
    const std::uint64_t hash = hashQueue(m_renderables);
    if (hash == m_nHash && !m_bDirty)
        return false;
    m_nHash = hash;
    m_bDirty = false;
    merge();
    return true;
}

void PureColorBlockRenderer::render(const Matrix4* viewProjection)
{
    if (m_renderables.empty())
        return;
    GPUTimerScope timing("PureColorBlock");
    Renderer* renderer = Renderer::current();
    if (!beginPass())
        return;
    const Camera* camera = Camera::getActiveCamera();
    const Matrix4& wvp = viewProjection != nullptr ? *viewProjection
                         : camera != nullptr      ? camera->getViewProjectionMatrix()
                                                  : Matrix4::IDENTITY;
    setMatrix(m_nMatWVP, wvp);
    setVector4s(m_nInColor, &s_blockColor, 1);
    setVector4s(m_nFogParam, frameValues().fog, 3);
    uploadUniforms();
    renderer->setRasterizerState(m_pRasterizer);
    renderer->setBlendState(m_pBlend);
    renderer->setDepthStencilState(m_depthStates.getDepthOn());

    updateMergedBuffer();
    // Tested after the update, since m_nTotalQuads may have just changed. It also keeps buffers
    // left over from an earlier merge from being drawn when the new one is empty.
    if (m_nTotalQuads == 0)
        return;
    if (m_pIndexBuffer == nullptr)
        makeIndexBuffer();
    std::uint32_t left = static_cast<std::uint32_t>(m_nTotalQuads);
    for (GPUBuffer* buffer : m_mergedBuffers)
    {
        const std::uint32_t quads = std::min(left, QuadsPerDraw);
        // Subtracted even when the buffer is null, so that a buffer that could not be made costs
        // its own quads and the later ones still get the right count.
        left -= quads;
        if (buffer != nullptr)
            drawBuffers(*renderer, buffer, PureColorBlockRenderable::VertexStride, m_pIndexBuffer, 2, 4 * quads,
                        6 * quads, RenderInput::TriangleList);
    }
}
}
