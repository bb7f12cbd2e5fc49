/*
 * Keeps the world editor's box frames in a map by id and turns them into line and quad vertices: a
 * wire box, small marks along the upright edges and one textured face. The frame setters only
 * change the stored record, which the drawing methods read later; setPos computes new bounds and
 * leaves storing them to the derived renderer's placeBounds. Vertices go into renderables that the
 * tess manager makes and this class keeps for reuse, so the methods that hand them out first check
 * that the same manager is still present.
 */
#include "client/editor/FrameWidgetRendererBase.h"

#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorWidgetRays.h"
#include "client/textureatlas/AtlasSprite.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Ray.h"
#include "engine/math/RayHit.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/MapInstance.h"

#include <algorithm>
#include <cstring>

namespace QUADRON
{
namespace
{
// A line vertex: position, then the colour as stored.
void writeLineVertex(std::uint8_t*& out, const ZEPH::Vector3& p, std::uint32_t colour)
{
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(out, xyz, sizeof xyz);
    std::memcpy(out + 12, &colour, 4);
    out += ZEPH::LineRenderable::VertexStride;
}

// A quad vertex: position, colour, texture coordinates.
void writeQuadVertex(std::uint8_t* out, const ZEPH::Vector3& p, std::uint32_t colour, float u, float v)
{
    const float xyz[3] = {p.x, p.y, p.z};
    const float uv[2] = {u, v};
    std::memcpy(out, xyz, sizeof xyz);
    std::memcpy(out + 12, &colour, 4);
    std::memcpy(out + 16, uv, sizeof uv);
}

// Indexed like the faces table in drawFaceHighlight, so both have to keep the order -X, +X, -Y,
// +Y, -Z, +Z.
const ZEPH::Vector3 kFaceDirections[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
}

MapInstance* FrameWidgetRendererShared::currentMap() { return EditChunkLibrary::currentMap(); }

World* FrameWidgetRendererShared::currentWorld()
{
    MapInstance* map = currentMap();
    return map != nullptr ? map->getWorld() : nullptr;
}

float FrameWidgetRendererShared::limitHeight(float y) { return std::clamp(y, 0.0f, float(kMaxHeight)); }

std::int32_t FrameWidgetRendererShared::cellOf(float value)
{
    // NaN is the one value unequal to itself; the clamp would let it through, and converting it to
    // an integer is undefined.
    if (!(value == value))
        return 0;
    // The limits are the largest floats inside the 32-bit range: 2147483647 as a float becomes
    // 2147483648, which no longer fits the cast.
    return std::int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

bool FrameWidgetRendererShared::hasWalkableCells(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    // Both end cells count, so 0 to 99 gives 100, and inverted bounds give 0. The subtraction runs
    // in 64 bits because two far cells can differ by more than 32 bits hold.
    const auto span = [](float low, float high) { return std::max<std::int64_t>(0, std::int64_t(cellOf(high)) - cellOf(low) + 1); };
    constexpr std::int64_t MostCells = std::int64_t(FrameWidget::kCacheSide) * FrameWidget::kCacheSide * FrameWidget::kCacheSide;
    const std::int64_t width = span(min.x, max.x), depth = span(min.z, max.z), height = span(min.y, max.y);
    // Limiting each side to a million first keeps width times depth at 10^12 or less, so the
    // product below cannot overflow.
    if (width > MostCells || depth > MostCells || height > MostCells)
        return false;
    const std::int64_t area = width * depth;
    // Dividing avoids a further product: an area of 100 x 100 leaves 1000000 / 10000 = 100 cells
    // of height. The test for 0 lets an empty area pass and keeps the division valid.
    return area <= MostCells && (area == 0 || height <= MostCells / area);
}

void FrameWidgetRendererShared::noteUnwalkable(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    if (!hasWalkableCells(min, max))
        ZEPH_LOG_ERROR("A frame widget from (%.0f, %.0f, %.0f) to (%.0f, %.0f, %.0f) spans more blocks than are shown one "
                       "by one: it is drawn as its box alone",
                       min.x, min.y, min.z, max.x, max.y, max.z);
}

void FrameWidgetRendererShared::movedBounds(const FrameWidget& frame, const ZEPH::Vector3& pos, ZEPH::Vector3& min,
                                            ZEPH::Vector3& max)
{
    // max is built from the unlimited pos.y, so a frame pushed past a height limit gets shorter:
    // one 10 high moved to y 250 ends as 250 to 255, and moved to y -4 as 0 to 6.
    min = {pos.x, limitHeight(pos.y), pos.z};
    max = {pos.x - frame.min.x + frame.max.x, limitHeight(pos.y - frame.min.y + frame.max.y),
           pos.z - frame.min.z + frame.max.z};
}

FrameWidget* FrameWidgetRendererShared::frame(std::int32_t id)
{
    const auto found = m_frames.find(id);
    return found != m_frames.end() ? &found->second : nullptr;
}

const FrameWidget* FrameWidgetRendererShared::findFrame(std::int32_t id) const
{
    const auto found = m_frames.find(id);
    return found != m_frames.end() ? &found->second : nullptr;
}

bool FrameWidgetRendererShared::getBound(std::int32_t id, ZEPH::Vector3& min, ZEPH::Vector3& max)
{
    const FrameWidget* record = frame(id);
    if (record == nullptr)
        return false;
    // The stored min and max, not the shownMin and shownMax an animation starts from; an unknown
    // id leaves the caller's vectors untouched.
    min = record->min;
    max = record->max;
    return true;
}

bool FrameWidgetRendererShared::getPos(std::int32_t id, ZEPH::Vector3& pos)
{
    const FrameWidget* record = frame(id);
    if (record == nullptr)
        return false;
    pos = record->min;
    return true;
}

bool FrameWidgetRendererShared::setColor(std::int32_t id, std::uint32_t colour) { return setField(id, &FrameWidget::colour, colour); }

bool FrameWidgetRendererShared::setShow(std::int32_t id, bool shown) { return setField(id, &FrameWidget::shown, shown); }

bool FrameWidgetRendererShared::setCanDragFace(std::int32_t id, bool canDrag) { return setField(id, &FrameWidget::canDragFace, canDrag); }

bool FrameWidgetRendererShared::setPos(std::int32_t id, const ZEPH::Vector3& pos)
{
    FrameWidget* record = frame(id);
    if (record == nullptr)
        return false;
    // Locals are needed: movedBounds writes min before it reads the frame's own min to work out
    // max, so writing into the record directly would lose the size.
    ZEPH::Vector3 min;
    ZEPH::Vector3 max;
    movedBounds(*record, pos, min, max);
    placeBounds(*record, min, max);
    return true;
}

bool FrameWidgetRendererShared::setFaceSelector(std::int32_t selector)
{
    // Stored unchecked: drawFaceHighlight takes 0 to 5 as a fixed face and follows the mouse for
    // any other value.
    m_nFaceSelector = selector;
    return true;
}

std::vector<ZEPH::LineRenderable*> FrameWidgetRendererShared::getLineRenderables() const
{
    std::vector<ZEPH::LineRenderable*> renderables;
    for (const LineSlot& slot : m_lines)
        renderables.push_back(slot.renderable);
    return renderables;
}

bool FrameWidgetRendererShared::ownsCurrentRenderables()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess != m_pTess)
    {
        // The manager that made them has freed them with itself.
        m_lines.clear();
        m_quads.clear();
        m_pTess = tess;
    }
    return m_pTess != nullptr;
}

ZEPH::LineRenderable* FrameWidgetRendererShared::appendLineRenderable(std::int32_t kind)
{
    if (!ownsCurrentRenderables())
        return nullptr;
    ZEPH::LineRenderable* renderable = m_pTess->createLineRenderable(kind);
    renderable->beginPolygon();
    m_lines.push_back({renderable, false});
    return renderable;
}

void FrameWidgetRendererShared::releaseLineRenderables()
{
    // After a change of manager the check has already emptied m_lines, so the loop gives the
    // present manager only renderables it made itself.
    if (ownsCurrentRenderables())
        for (const LineSlot& slot : m_lines)
            m_pTess->destroyLineRenderable(slot.renderable);
    m_lines.clear();
}

ZEPH::StandardRenderable* FrameWidgetRendererShared::getQuadRenderable(std::int32_t quads)
{
    if (!ownsCurrentRenderables())
        return nullptr;
    for (auto it = m_quads.rbegin(); it != m_quads.rend(); ++it)
        if (std::uint16_t((*it)->quadCapacity - (*it)->quadCount) >= quads)
            return *it;
    ZEPH::StandardRenderable* renderable =
        m_pTess->createStandardRenderable(m_pSprite != nullptr ? m_pSprite->texture : nullptr, 2);
    // A renderable made while drawFaceHighlights is filling has missed its opening loop, so it is
    // begun here; the closing loop ends it with the others.
    renderable->beginPolygon();
    m_quads.push_back(renderable);
    return renderable;
}

bool FrameWidgetRendererShared::isSurfaceBlock(MapInstance& map, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (map.getBlockId({x, y, z}) == 0)
        return false;
    static constexpr std::int32_t kNeighbours[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                                      {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : kNeighbours)
        if (map.getBlockId({x + n[0], y + n[1], z + n[2]}) == 0)
            return true;
    return false;
}

bool FrameWidgetRendererShared::writeBox(const ZEPH::Vector3& lo, const ZEPH::Vector3& hi, bool depth,
                                         std::uint32_t colour)
{
    ZEPH::LineRenderable* lines = getLineRenderable(16, depth);
    std::uint8_t* out = nullptr;
    if (lines == nullptr || !lines->lockVertices(16, &out))
        return false;
    const float b = lo.y + 0.006f;
    // The top rises by the same 0.006, which keeps the height: 10 to 12 becomes 10.006 to 12.006.
    const float u = b + (hi.y - lo.y);
    // Three edges meet at each corner, so one strip cannot cover a box without going back over
    // some: these 15 segments draw the 12 edges and repeat three of them.
    const ZEPH::Vector3 strip[16] = {
        {lo.x, b, lo.z}, {lo.x, b, hi.z}, {lo.x, u, hi.z}, {lo.x, u, lo.z}, {lo.x, b, lo.z}, {hi.x, b, lo.z},
        {hi.x, b, hi.z}, {hi.x, u, hi.z}, {hi.x, u, lo.z}, {hi.x, b, lo.z}, {hi.x, u, lo.z}, {lo.x, u, lo.z},
        {lo.x, u, hi.z}, {hi.x, u, hi.z}, {hi.x, b, hi.z}, {lo.x, b, hi.z},
    };
    for (const ZEPH::Vector3& p : strip)
        writeLineVertex(out, p, colour);
    return true;
}

bool FrameWidgetRendererShared::drawHeightMarks(const FrameWidget& frame, bool depth)
{
    // A script's frame can be any height; the world has no more heights to mark than its own.
    const float span = std::min(frame.max.y - frame.min.y + 0.5f, float(kMaxHeight + 1));
    // The added half rounds the height to the nearest whole number, and the marks run from 1 to
    // count - 1: a height of 3 gives 3.5, count 3 and marks at 1 and 2. NaN fails the comparison
    // and gives none.
    const std::uint32_t count = span > 0.0f ? std::uint32_t(span) : 0;
    struct Edge
    {
        ZEPH::Vector3 start;
        float direction;
    };
    // Two opposite edges are measured up from the bottom, the other two down from the top. Whole
    // heights line up; a height of 2.5 puts marks at 1 and 2 on the first pair, at 1.5 and 0.5 on
    // the second.
    const Edge edges[4] = {{{frame.min.x, frame.min.y, frame.min.z}, 1.0f},
                           {{frame.min.x, frame.max.y, frame.max.z}, -1.0f},
                           {{frame.max.x, frame.min.y, frame.max.z}, 1.0f},
                           {{frame.max.x, frame.max.y, frame.min.z}, -1.0f}};
    for (const Edge& edge : edges)
        for (std::uint32_t i = 1; i < count; ++i)
        {
            ZEPH::LineRenderable* lines = getLineRenderable(16, depth);
            std::uint8_t* out = nullptr;
            if (lines == nullptr || !lines->lockVertices(2, &out))
                break;
            const ZEPH::Vector3 up(0.0f, edge.direction, 0.0f);
            writeLineVertex(out, edge.start + up * (float(i) - 0.03f), kWhite);
            writeLineVertex(out, edge.start + up * (float(i) + 0.03f), kWhite);
        }
    return true;
}

bool FrameWidgetRendererShared::drawFaceHighlight(const FrameWidget& frame)
{
    if (!frame.canDragFace)
        return false;
    ZEPH::StandardRenderable* quads = getQuadRenderable(6);
    // A newly made renderable was not measured against the request, so the room is checked again
    // before anything is written.
    if (quads == nullptr || std::uint16_t(quads->quadCapacity - quads->quadCount) < 6)
        return false;
    std::uint8_t* reserved = quads->quads + std::size_t(quads->quadCount) * ZEPH::StandardRenderable::QuadBytes;
    quads->quadCount = std::uint16_t(quads->quadCount + 6);
    // The six reserved quads are first collapsed to a single point, so those that no face
    // overwrites cover no area instead of showing what the buffer held before.
    for (int vertex = 0; vertex < 24; ++vertex)
        writeQuadVertex(reserved + vertex * ZEPH::StandardRenderable::VertexStride, ZEPH::Vector3::ZERO, kWhite, 0, 0);

    // Zero equals no entry of kFaceDirections, so without a mouse ray, or when it misses the box,
    // no face is drawn.
    ZEPH::Vector3 direction = ZEPH::Vector3::ZERO;
    if (m_nFaceSelector >= 0 && m_nFaceSelector < 6)
    {
        // Swaps the two faces of each axis: selector 0 takes entry 1, which is +X, and selector 5
        // takes entry 4, which is -Z.
        static constexpr int kSelected[6] = {1, 0, 3, 2, 5, 4};
        direction = kFaceDirections[kSelected[m_nFaceSelector]];
    }
    else
    {
        ZEPH::Ray ray;
        float distance = 0.0f;
        ZEPH::RayHit hit;
        if (EditorWidgetRays::mouseRay(EditChunkLibrary::currentSettings(), false, ray) &&
            ray.intersectBox(ZEPH::Box(frame.min, frame.max + ZEPH::Vector3(1, 1, 1)), distance, hit))
            direction = hit.normal;
    }
    const float u0 = m_pSprite != nullptr ? m_pSprite->lerpU(0.0f) : 0.0f;
    const float u1 = m_pSprite != nullptr ? m_pSprite->lerpU(1.0f) : 0.0f;
    const float v0 = m_pSprite != nullptr ? m_pSprite->lerpV(0.0f) : 0.0f;
    const float v1 = m_pSprite != nullptr ? m_pSprite->lerpV(1.0f) : 0.0f;
    const ZEPH::Vector3& lo = frame.min;
    const ZEPH::Vector3& hi = frame.max;
    // Each face's four corners, counter-clockwise seen from outside.
    const ZEPH::Vector3 faces[6][4] = {
        {{lo.x - 0.001f, lo.y + 0.006f, lo.z}, {lo.x - 0.001f, lo.y + 0.006f, hi.z},
         {lo.x - 0.001f, hi.y + 0.006f, hi.z}, {lo.x - 0.001f, hi.y + 0.006f, lo.z}},
        {{hi.x + 0.001f, lo.y + 0.006f, hi.z}, {hi.x + 0.001f, lo.y + 0.006f, lo.z},
         {hi.x + 0.001f, hi.y + 0.006f, lo.z}, {hi.x + 0.001f, hi.y + 0.006f, hi.z}},
        {{lo.x, lo.y + 0.001f, lo.z}, {hi.x, lo.y + 0.001f, lo.z}, {hi.x, lo.y + 0.001f, hi.z},
         {lo.x, lo.y + 0.001f, hi.z}},
        {{lo.x, hi.y + 0.003f, hi.z}, {hi.x, hi.y + 0.003f, hi.z}, {hi.x, hi.y + 0.003f, lo.z},
         {lo.x, hi.y + 0.003f, lo.z}},
        {{hi.x, lo.y, lo.z - 0.001f}, {lo.x, lo.y, lo.z - 0.001f}, {lo.x, hi.y, lo.z - 0.001f},
         {hi.x, hi.y, lo.z - 0.001f}},
        {{lo.x, lo.y, hi.z + 0.001f}, {hi.x, lo.y, hi.z + 0.001f}, {hi.x, hi.y, hi.z + 0.001f},
         {lo.x, hi.y, hi.z + 0.001f}},
    };
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    std::uint8_t* next = reserved;
    for (int face = 0; face < 6; ++face)
    {
        // The comparison picks at most one face, as the six directions differ: (0, 1, 0) matches
        // face 3 alone and writes the quad at hi.y + 0.003 over the first reserved one.
        if (!(kFaceDirections[face] == direction))
            continue;
        for (int corner = 0; corner < 4; ++corner)
            writeQuadVertex(next + corner * ZEPH::StandardRenderable::VertexStride, faces[face][corner], kWhite,
                            us[corner], vs[corner]);
        next += ZEPH::StandardRenderable::QuadBytes;
    }
    return true;
}

void FrameWidgetRendererShared::drawFaceHighlights()
{
    // Has to come before the frames are drawn, because drawFaceHighlight appends to these same
    // renderables through getQuadRenderable.
    for (ZEPH::StandardRenderable* quads : m_quads)
        quads->beginPolygon();
    for (const auto& [id, record] : m_frames)
        if (record.shown)
            drawFaceHighlight(record);
    for (ZEPH::StandardRenderable* quads : m_quads)
    {
        // m_quads is walked afresh, since drawing may have added to it; a renderable that received
        // no quads is submitted too.
        quads->endPolygon();
        m_pTess->addStandardRenderable(quads);
    }
}
}
