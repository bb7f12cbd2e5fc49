/*
 * Collects block-face quads in a CPU array, uploads them as one or two vertex buffers and works
 * out the texture and colour animation values for a tick. beginPolygon comes first, then addQuads,
 * then one of the three end calls, which upload before they free or zero the array. setAlpha edits
 * only that array, so it has to run before the end call.
 */
#include "engine/tesspass/TessRenderable.h"

#include "engine/log/Log.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
// Moves the quads without the far-cull mark to the front of the array, in their order; their
// count. Neighbours without the mark move in one copy, as a section's faces come in runs.
std::uint16_t gatherUnmarkedQuads(std::uint8_t* quads, std::uint16_t count)
{
    constexpr std::size_t quadBytes = TessRenderable::QuadBytes;
    const std::uint32_t mark = TessVertexLayout::farCullMarkOffset();
    // One byte decides for the whole quad, and only the value 1 marks it. With marks 0, 1, 1, 0, 0
    // the first quad stays, the run at 3 moves to 1 and the count is 3.
    const auto marked = [&](std::uint32_t i) { return quads[i * quadBytes + mark] == 1; };
    std::uint32_t kept = 0;
    std::uint32_t i = 0;
    while (i < count)
    {
        while (i < count && marked(i))
            ++i;
        const std::uint32_t first = i;
        while (i < count && !marked(i))
            ++i;
        // A run already in place is not copied. A run longer than the gap before it overlaps its
        // target, hence memmove.
        if (first != kept)
            std::memmove(quads + kept * quadBytes, quads + first * quadBytes, (i - first) * quadBytes);
        kept += i - first;
    }
    return static_cast<std::uint16_t>(kept);
}

// Rounds halves up and clamps to 16 bits: an alpha of 0.5 arrives as 127.5 and gives 128.
std::uint16_t roundedComponent(float value)
{
    return static_cast<std::uint16_t>(std::clamp<double>(std::floor(double(value) + 0.5), 0.0, 65535.0));
}
}

void TessRenderable::setTexture(Texture* texture, std::int32_t kind)
{
    // Adding before releasing keeps the texture alive when the same one is set again and this
    // holds its last reference.
    if (texture != nullptr)
        texture->addRef();
    releaseTextureReference(m_pTexture);
    m_nKind = kind;
    m_pTexture = texture;
}

void TessRenderable::beginPolygon()
{
    beginArray(QuadBytes);
}

void TessRenderable::addQuads(std::uint32_t n, const void* quads, bool reset)
{
    if (reset)
    {
        m_nCount = 0;
        releaseBuffers();
        return;
    }
    if (n == 0)
        return;
    // A batch is refused whole: with 3 of 4 quads held, adding 2 copies neither.
    if (m_pQuads == nullptr || quads == nullptr || std::uint32_t(m_nCount) + n > m_nCapacity)
    {
        ZEPH_LOG_WARNING("addQuads of %u quads refused: %u of %u held", n, m_nCount, m_nCapacity);
        return;
    }
    std::memcpy(m_pQuads + std::size_t(m_nCount) * QuadBytes, quads, std::size_t(n) * QuadBytes);
    m_nCount = static_cast<std::uint16_t>(m_nCount + n);
    m_nBufferQuads[0] = m_nCount;
}

void TessRenderable::makeFullBuffer()
{
    m_nLevel = 2;
    m_nDrawBuffer = 0;
    makeBuffer(0, m_pQuads, std::uint32_t(m_nCount) * QuadBytes);
    releaseKeptBuffers();
    m_nBufferQuads[0] = m_nCount;
}

void TessRenderable::endPolygon()
{
    makeFullBuffer();
    freeArray();
}

void TessRenderable::endPolygonKeepData()
{
    // The upload has to come before the zeroing, or the buffer would hold blank quads.
    makeFullBuffer();
    // Only the quads written since the begin: the rest of the array stayed zero.
    if (m_pQuads != nullptr)
        std::memset(m_pQuads, 0, std::size_t(m_nCount) * QuadBytes);
}

void TessRenderable::endPolygonSplit()
{
    const std::uint16_t count = m_pQuads != nullptr ? m_nCount : 0;
    // Buffer 1 first, from the array as it is: the array is then free to hold the reduced run.
    m_nBufferQuads[1] = count;
    makeBuffer(1, m_pQuads, std::uint32_t(count) * QuadBytes);
    TessGPUBuffers::release(m_pBuffers[0]);
    // With culling off this zero stays, and TessSectionQueue::drawnBuffer then reports nothing to
    // draw for buffer 0.
    m_nBufferQuads[0] = 0;
    if (isBlockLodCullOn())
    {
        m_nBufferQuads[0] = gatherUnmarkedQuads(m_pQuads, count);
        makeBuffer(0, m_pQuads, std::uint32_t(m_nBufferQuads[0]) * QuadBytes);
    }
    releaseKeptBuffers();
    freeArray();
}

void TessRenderable::setAlpha(float alpha)
{
    if (m_nCount == 0 || m_pQuads == nullptr)
        return;
    const std::uint16_t fourth = roundedComponent(alpha * 255.0f);
    for (std::uint32_t v = 0; v < std::uint32_t(m_nCount) * 4; ++v)
    {
        std::uint16_t colour[4];
        // Four 16-bit components start 12 bytes into each vertex.
        std::uint8_t* at = m_pQuads + std::size_t(v) * VertexStride + 12;
        std::memcpy(colour, at, sizeof colour);
        for (std::uint32_t c = 0; c < 3; ++c)
            colour[c] = roundedComponent(float(colour[c]));
        colour[3] = fourth;
        std::memcpy(at, colour, sizeof colour);
    }
}

void TessRenderable::setFrameColors(const Color* colors, std::size_t count)
{
    m_frameColors.assign(colors, colors + count);
}

Color TessRenderable::getFrameColor(std::int32_t tick) const
{
    if (m_frameColors.empty())
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    const auto n = static_cast<std::int64_t>(m_frameColors.size());
    // The second modulo brings negative ticks into range: with 4 colours, tick -1 gives -1, then
    // 3.
    return m_frameColors[static_cast<std::size_t>(((std::int64_t(tick) % n) + n) % n)];
}

Vector4 TessRenderable::getUVAnimParams(std::int32_t tick) const
{
    if (m_pTexture == nullptr)
        return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    const std::int64_t w = m_pTexture->getWidth();
    const std::int64_t h = m_pTexture->getHeight();
    // A texture still loading has no size yet.
    if (w == 0 || h == 0)
        return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    float v = float(tick);
    // Square textures stay out because h - w would be a zero divisor; their v is the tick itself.
    // A 16 x 64 strip at tick 40 gives 40 % 48 = 40, then 40 / 16 = 2, so the result is (0, 0.25,
    // 0, 2).
    if (w != h)
    {
        const std::int64_t cycle = std::int64_t(tick) % (h - w);
        v = float(cycle / w);
        if (h / w == 20 && (tick / 20) % 2 == 1)
            v = float(19 - cycle);
    }
    return Vector4(0.0f, float(w) / float(h), 0.0f, v);
}
}
