/*
 * Draws every shown frame as line boxes taken from a pool of line renderables that is reused from
 * one render to the next. render begins all pooled renderables, lets each frame write its surface
 * cells, corner marks and outline through drawBox, then hands the used ones to the tess manager.
 * Bounds name whole blocks with the maximum included, so drawing and cell loops add one to it. A
 * bit cache in each frame saves map queries and depends on placeBounds marking it dirty when the
 * bounds change.
 */
#include "client/editor/PCFrameWidgetRenderer.h"

#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/MapInstance.h"

#include <algorithm>

namespace QUADRON
{
PCFrameWidgetRenderer& PCFrameWidgetRenderer::instance()
{
    static PCFrameWidgetRenderer s_renderer;
    return s_renderer;
}

bool PCFrameWidgetRenderer::clear()
{
    // The cursor indexes the released list, so it goes back to 0 with it; the null atlas makes the
    // next render search for the sprite again.
    releaseLineRenderables();
    m_nLineCursor = 0;
    m_pAtlas = nullptr;
    return true;
}

bool PCFrameWidgetRenderer::newFrame(const ZEPH::Vector3& min, const ZEPH::Vector3& max, std::int32_t& id)
{
    FrameWidget record;
    record.min = min;
    record.max = max;
    record.surfaceCache.assign(FrameWidget::kCacheBytes, 0);
    noteUnwalkable(min, max);
    // An id already in use gets a whole new record, so colour, shown state and cache of the
    // earlier frame are lost.
    m_frames.insert_or_assign(id, std::move(record));
    return true;
}

bool PCFrameWidgetRenderer::deleteFrame(std::int32_t id) { return m_frames.erase(id) != 0; }

void PCFrameWidgetRenderer::placeBounds(FrameWidget& frame, const ZEPH::Vector3& newMin,
                                        const ZEPH::Vector3& newMax)
{
    const ZEPH::Vector3 min(newMin.x, limitHeight(newMin.y), newMin.z);
    const ZEPH::Vector3 max(newMax.x, limitHeight(newMax.y), newMax.z);
    // The limited bounds are compared, so a height that is cut back to the present value keeps the
    // cache. A frame that is already dirty had its bits zeroed before.
    if ((min != frame.min || max != frame.max) && !frame.surfaceCacheDirty)
    {
        frame.surfaceCacheDirty = true;
        // highlightSurface only sets bits and clears none, so bits of the old bounds would stay as
        // false surface cells without this.
        std::fill(frame.surfaceCache.begin(), frame.surfaceCache.end(), 0);
    }
    frame.min = min;
    frame.max = max;
    noteUnwalkable(min, max);
}

bool PCFrameWidgetRenderer::setBound(std::int32_t id, const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    FrameWidget* record = frame(id);
    if (record != nullptr)
        placeBounds(*record, min, max);
    return record != nullptr;
}

ZEPH::LineRenderable* PCFrameWidgetRenderer::getLineRenderable(std::int32_t vertices, bool depth)
{
    if (!ownsCurrentRenderables())
        return nullptr;
    const std::int32_t kind = depth ? 3 : 2;
    for (std::size_t i = m_nLineCursor; i < m_lines.size(); ++i)
    {
        // The cursor only moves forward during a render: slots passed over for their kind or for
        // lack of room are not tried again until render sets it to 0.
        m_nLineCursor = i;
        ZEPH::LineRenderable* lines = m_lines[i].renderable;
        // The whole request must fit: with capacity 100 and count 90, a request for 24 vertices
        // goes on to the next slot.
        if (lines->kind == kind && lines->vertexCapacity - lines->vertexCount >= vertices)
        {
            m_lines[i].used = true;
            return lines;
        }
    }
    // The cursor stays on the last slot examined, so the next search still reaches the appended
    // one.
    ZEPH::LineRenderable* lines = appendLineRenderable(kind);
    if (lines != nullptr)
        m_lines.back().used = true;
    return lines;
}

bool PCFrameWidgetRenderer::drawBox(const FrameWidget& frame, bool depth, std::uint32_t colour, float /*t*/)
{
    // The maximum is the last block inside, so a frame with both bounds at (4, 5, 6) is drawn from
    // there to (5, 6, 7).
    return writeBox(frame.min, frame.max + ZEPH::Vector3(1, 1, 1), depth, colour);
}

bool PCFrameWidgetRenderer::drawCornerMarks(const FrameWidget& frame, float t)
{
    // In a one-block frame both marks would cover the same cube as the outline.
    if (frame.max == frame.min)
        return false;
    FrameWidget cell;
    cell.min = cell.max = frame.max;
    drawBox(cell, false, kFarCornerColour, t);
    cell.min = cell.max = frame.min;
    drawBox(cell, false, kNearCornerColour, t);
    return true;
}

std::vector<ZEPH::LineRenderable*> PCFrameWidgetRenderer::getUsedLineRenderables() const
{
    std::vector<ZEPH::LineRenderable*> used;
    for (const LineSlot& slot : m_lines)
        if (slot.used)
            used.push_back(slot.renderable);
    return used;
}

void PCFrameWidgetRenderer::highlightSurface(FrameWidget& frame)
{
    MapInstance* map = currentMap();
    const ZEPH::Vector3 raised = frame.max + ZEPH::Vector3(1, 1, 1);
    // Leaving here keeps surfaceCacheDirty as it is, so an unfilled cache is not taken for a
    // filled one.
    if (!hasWalkableCells(frame.min, frame.max))
        return;
    const std::int32_t x0 = cellOf(frame.min.x), y0 = cellOf(frame.min.y), z0 = cellOf(frame.min.z);
    const std::int32_t x1 = cellOf(raised.x), y1 = cellOf(raised.y), z1 = cellOf(raised.z);
    const bool clean = !frame.surfaceCacheDirty && !frame.surfaceCache.empty();
    FrameWidget cell;
    for (std::int32_t z = z0; z < z1; ++z)
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x)
            {
                // The subtraction is done in 64 bits because the distance between two far cells
                // can overflow 32.
                const std::int64_t dx = std::int64_t(x) - x0, dy = std::int64_t(y) - y0, dz = std::int64_t(z) - z0;
                // Cells further than kCacheSide from the minimum corner have no bit and are looked
                // up in the map on every pass.
                const bool cached = !frame.surfaceCache.empty() && dx < FrameWidget::kCacheSide &&
                                    dy < FrameWidget::kCacheSide && dz < FrameWidget::kCacheSide;
                const std::uint32_t bit = cached ? FrameWidget::cacheBit(std::int32_t(dx), std::int32_t(dy),
                                                                         std::int32_t(dz))
                                                 : 0;
                bool surface = false;
                // The upper part of the index picks the byte and the low three bits the place in
                // it: bit 13 is bit 5 of byte 1. With a clean cache the map is not asked.
                if (cached && clean)
                    surface = (frame.surfaceCache[bit >> 3] >> (bit & 7) & 1) != 0;
                else if (map != nullptr && isSurfaceBlock(*map, x, y, z))
                {
                    surface = true;
                    if (cached)
                        frame.surfaceCache[bit >> 3] = std::uint8_t(frame.surfaceCache[bit >> 3] | 1u << (bit & 7));
                }
                if (!surface)
                    continue;
                cell.min = cell.max = ZEPH::Vector3(float(x), float(y), float(z));
                drawBox(cell, true, kWhite, 0.0f);
            }
    frame.surfaceCacheDirty = false;
}

bool PCFrameWidgetRenderer::render(float /*a*/, float /*t*/)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    // The atlas pointer belongs to the register with the stored serial; it must be dropped here,
    // before getSpriteByIndex is called through it.
    if (atlases == nullptr || atlases->getSerial() != m_nAtlasRegisterSerial)
        m_pAtlas = nullptr;
    if (m_pAtlas == nullptr)
    {
        m_pSprite = atlases != nullptr ? atlases->findSprite("frame.png", m_pAtlas, m_nSpriteIndex) : nullptr;
        // Without a sprite the atlas stays null, so the search is repeated on the next render.
        if (m_pSprite == nullptr)
            m_pAtlas = nullptr;
        m_nAtlasRegisterSerial = atlases != nullptr ? atlases->getSerial() : 0;
    }
    else
        m_pSprite = m_pAtlas->getSpriteByIndex(m_nSpriteIndex);
    if (!ownsCurrentRenderables())
        return true;
    m_nLineCursor = 0;
    for (LineSlot& slot : m_lines)
    {
        slot.renderable->beginPolygon();
        slot.used = false;
    }
    for (auto& [id, record] : m_frames)
    {
        if (!record.shown)
            continue;
        highlightSurface(record);
        drawCornerMarks(record, 0.0f);
        // The outline is written twice, into the kind without depth in the frame's own colour and
        // into the depth kind in kBoxColour.
        drawBox(record, false, record.colour + kFaintAlpha, 0.0f);
        drawBox(record, true, kBoxColour, 0.0f);
    }
    for (const LineSlot& slot : m_lines)
        if (slot.used)
        {
            slot.renderable->endPolygon();
            slot.renderable->lineWidth = kLineWidth;
            m_pTess->addLineRenderable(slot.renderable);
        }
    return true;
}
}
