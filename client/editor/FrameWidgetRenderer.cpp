/*
 * Keeps box frames under integer ids and draws them as coloured lines in the world. Scripts'
 * changes only alter the stored records; render reads them later and writes the boxes into shared
 * line renderables, which it opens before drawing and submits afterwards. A frame moved by
 * setBound glides from its shown bounds to its target bounds over kMoveTicks ticks, and
 * interpolateBound works out the place in between for both setBound and drawBox.
 */
#include "client/editor/FrameWidgetRenderer.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/log/Log.h"
#include "engine/script/HandleGeneration.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

namespace QUADRON
{
FrameWidgetRenderer& FrameWidgetRenderer::instance()
{
    static FrameWidgetRenderer s_renderer;
    return s_renderer;
}

ZEPH::Vector3 FrameWidgetRenderer::interpolateBound(const ZEPH::Vector3& from, const ZEPH::Vector3& to, float t,
                                                    std::int32_t endTick)
{
    const World* world = currentWorld();
    const float ticks = float(world != nullptr ? world->getTickCount() : 0);
    // Ticks since the glide began, with t as the fraction of the current tick. If kMoveTicks were
    // 4, an endTick of 104 at tick 101 with t 0.5 would give 1.5, which is 0.375 of the way.
    const float done = ticks + t - float(endTick) + float(kMoveTicks);
    if (done >= float(kMoveTicks))
        return to;
    return from + (to - from) * (done * (1.0f / float(kMoveTicks)));
}

bool FrameWidgetRenderer::clear()
{
    releaseLineRenderables();
    m_quads.clear();
    m_frames.clear();
    m_nNextId = 0;
    // Makes the next render look the sprite up again.
    m_pSprite = nullptr;
    return true;
}

bool FrameWidgetRenderer::newFrame(const ZEPH::Vector3& min, const ZEPH::Vector3& max, std::int32_t& id)
{
    // A later id would repeat the first, which a script may still hold for another frame.
    const std::int32_t taken = m_nNextId;
    // Raises m_nNextId in place, so the id given out is the value from before; the first frame
    // after clear gets 0. On failure id and m_frames stay as they were.
    if (!LUA_REGISTER::raiseHandleGeneration(m_nNextId))
    {
        ZEPH_LOG_ERROR("FrameWidgetRenderer: every frame id has been given, no frame made");
        return false;
    }
    id = taken;
    FrameWidget record;
    record.min = min;
    record.max = max;
    noteUnwalkable(min, max);
    m_frames.insert_or_assign(id, std::move(record));
    return true;
}

bool FrameWidgetRenderer::deleteFrame(std::int32_t id) { return m_frames.erase(id) != 0; }

bool FrameWidgetRenderer::setBound(std::int32_t id, const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    FrameWidget* record = frame(id);
    if (record == nullptr)
        return false;
    // The glide starts where the frame is shown at the end of this tick.
    record->shownMin = interpolateBound(record->shownMin, record->min, 1.0f, record->moveEndTick);
    record->shownMax = interpolateBound(record->shownMax, record->max, 1.0f, record->moveEndTick);
    // The targets and moveEndTick may change only after both shown bounds are worked out, because
    // those are read from the old glide. Only the heights are limited; x and z are taken as given.
    record->min = {min.x, limitHeight(min.y), min.z};
    record->max = {max.x, limitHeight(max.y), max.z};
    noteUnwalkable(record->min, record->max);
    const World* world = currentWorld();
    // With this end, interpolateBound starts at 0 ticks done for the current tick and t 0, so the
    // new glide begins exactly at the shown bounds.
    record->moveEndTick = (world != nullptr ? world->getTickCount() : 0) + kMoveTicks;
    return true;
}

// No glide: the frame jumps to its new place.
void FrameWidgetRenderer::placeBounds(FrameWidget& frame, const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    frame.min = min;
    frame.max = max;
}

// The flag setters differ only in the member pointer they pass to setField.
bool FrameWidgetRenderer::setDepth(std::int32_t id, bool depth) { return setField(id, &FrameWidget::depth, depth); }
bool FrameWidgetRenderer::setMark(std::int32_t id, bool mark) { return setField(id, &FrameWidget::mark, mark); }
bool FrameWidgetRenderer::setShowBlock(std::int32_t id, bool showBlock)
{
    return setField(id, &FrameWidget::showBlock, showBlock);
}

ZEPH::LineRenderable* FrameWidgetRenderer::getLineRenderable(std::int32_t vertices, bool depth)
{
    if (!ownsCurrentRenderables())
        return nullptr;
    const std::int32_t kind = depth ? 3 : 2;
    // The first renderable of the right kind with enough room is taken: one with capacity 100 and
    // 90 vertices used is passed over for a request of 24. Nothing is reserved here.
    for (const LineSlot& slot : m_lines)
        if (slot.renderable->kind == kind && slot.renderable->vertexCapacity - slot.renderable->vertexCount >= vertices)
            return slot.renderable;
    return appendLineRenderable(kind);
}

bool FrameWidgetRenderer::drawBox(const FrameWidget& frame, bool depth, std::uint32_t colour, float t)
{
    return writeBox(interpolateBound(frame.shownMin, frame.min, t, frame.moveEndTick),
                    interpolateBound(frame.shownMax, frame.max, t, frame.moveEndTick), depth, colour);
}

bool FrameWidgetRenderer::drawCornerMarks(const FrameWidget& frame, float t)
{
    // The cell at the far corner, as max is the outer edge: bounds (2, 0, 2) to (5, 3, 5) give (4,
    // 2, 4). A frame of one cell has both corners in the same place and gets no marks.
    const ZEPH::Vector3 far = frame.max - ZEPH::Vector3(1, 1, 1);
    if (far == frame.min)
        return false;
    FrameWidget point;
    // Equal min and max make a box without extent, which marks a single point.
    point.min = point.max = far;
    drawBox(point, false, kFarCornerColour, t);
    point.min = point.max = frame.min;
    drawBox(point, false, kNearCornerColour, t);
    return true;
}

bool FrameWidgetRenderer::render(float /*a*/, float t)
{
    // The sprite is kept once found; until then each call searches again and draws nothing.
    if (m_pSprite == nullptr)
    {
        TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
        m_pSprite = atlases != nullptr ? atlases->findSprite("frame.png") : nullptr;
        if (m_pSprite == nullptr)
            return false;
    }
    if (!ownsCurrentRenderables())
        return false;
    // Every renderable is opened before the first box is drawn, and closed and handed to the tess
    // manager only after the last frame.
    for (const LineSlot& slot : m_lines)
        slot.renderable->beginPolygon();
    MapInstance* map = currentMap();
    const World* world = currentWorld();
    for (const auto& [id, record] : m_frames)
    {
        if (!record.shown)
            continue;
        if (record.showBlock && map != nullptr && hasWalkableCells(record.min, record.max))
        {
            FrameWidget cell;
            // The upper bounds are exclusive: cells 2 to 5 along an axis visit 2, 3 and 4. The
            // walkable test above spares frames without such cells this walk over their whole
            // volume.
            for (std::int32_t z = cellOf(record.min.z); z < cellOf(record.max.z); ++z)
                for (std::int32_t y = cellOf(record.min.y); y < cellOf(record.max.y); ++y)
                    for (std::int32_t x = cellOf(record.min.x); x < cellOf(record.max.x); ++x)
                        if (isSurfaceBlock(*map, x, y, z))
                        {
                            cell.min = ZEPH::Vector3(float(x), float(y), float(z));
                            cell.max = cell.min + ZEPH::Vector3(1, 1, 1);
                            drawBox(cell, true, kWhite, t);
                        }
        }
        // The box is drawn twice: first in the frame's own colour with its own depth setting, then
        // in kBoxColour with depth on.
        drawBox(record, record.depth, record.colour + kFaintAlpha, t);
        drawBox(record, true, kBoxColour, t);
        // Height marks are left out when the world's checkEditor(-1) holds; without a world they
        // are drawn.
        if (record.mark && !(world != nullptr && world->checkEditor(-1)))
            drawHeightMarks(record, record.depth);
        drawCornerMarks(record, t);
    }
    for (const LineSlot& slot : m_lines)
    {
        slot.renderable->endPolygon();
        m_pTess->addLineRenderable(slot.renderable);
    }
    drawFaceHighlights();
    return true;
}
}
