#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ZEPH
{
class TessManager;
struct LineRenderable;
struct StandardRenderable;
}

namespace QUADRON
{
class AtlasSprite;
class MapInstance;
class World;

// One frame widget: a box drawn as a wire frame in the world, with its highlights and marks.
struct FrameWidget
{
    // One bit a cell for the cells whose offsets from the minimum are all below this.
    static constexpr std::int32_t kCacheSide = 100;
    static constexpr std::size_t kCacheBytes = std::size_t(kCacheSide) * kCacheSide * kCacheSide / 8;

    ZEPH::Vector3 min;
    ZEPH::Vector3 max;
    std::uint32_t colour = 0xff00dcff;
    bool shown = true;
    bool canDragFace = false;
    // The line kind of the faint box and the marks: 3 when set, else 2.
    bool depth = false;
    bool mark = true;
    bool showBlock = true;
    // Where the current bound animation starts, and the world tick at which it ends.
    ZEPH::Vector3 shownMin = ZEPH::Vector3::ZERO;
    ZEPH::Vector3 shownMax = ZEPH::Vector3::ZERO;
    std::int32_t moveEndTick = 0;
    // Set bits mark surface cells (the bounded renderer's); made for its frames only.
    std::vector<std::uint8_t> surfaceCache;
    bool surfaceCacheDirty = true;

    // Bit (dy x 100 + dz) x 100 + dx of the offsets truncated toward zero.
    static std::uint32_t cacheBit(std::int32_t dx, std::int32_t dy, std::int32_t dz)
    {
        return std::uint32_t((dy * kCacheSide + dz) * kCacheSide + dx);
    }
};

// What the world editor asks of a frame renderer. Every operation here only answers: true, or
// null for the renderables.
class FrameWidgetRendererBase
{
public:
    virtual ~FrameWidgetRendererBase() = default;

    virtual bool prepare() { return true; }
    virtual bool clear() { return true; }
    virtual bool render(float /*a*/, float /*t*/) { return true; }
    virtual bool newFrame(const ZEPH::Vector3& /*min*/, const ZEPH::Vector3& /*max*/, std::int32_t& /*id*/)
    {
        return true;
    }
    virtual bool deleteFrame(std::int32_t /*id*/) { return true; }
    virtual bool getBound(std::int32_t /*id*/, ZEPH::Vector3& /*min*/, ZEPH::Vector3& /*max*/) { return true; }
    virtual bool setBound(std::int32_t /*id*/, const ZEPH::Vector3& /*min*/, const ZEPH::Vector3& /*max*/)
    {
        return true;
    }
    virtual bool setColor(std::int32_t /*id*/, std::uint32_t /*colour*/) { return true; }
    virtual bool setPos(std::int32_t /*id*/, const ZEPH::Vector3& /*pos*/) { return true; }
    virtual bool getPos(std::int32_t /*id*/, ZEPH::Vector3& /*pos*/) { return true; }
    virtual bool setShow(std::int32_t /*id*/, bool /*shown*/) { return true; }
    virtual bool setCanDragFace(std::int32_t /*id*/, bool /*canDrag*/) { return true; }
    virtual bool setFaceSelector(std::int32_t /*selector*/) { return true; }
    virtual bool hasWidget() { return true; }
    virtual ZEPH::LineRenderable* getLineRenderable(std::int32_t /*vertices*/, bool /*depth*/) { return nullptr; }
    virtual ZEPH::StandardRenderable* getQuadRenderable(std::int32_t /*quads*/) { return nullptr; }
};

// What both frame renderers share: the frames by id, the line and quad renderables made through
// the tess manager, the face selector and the sprite "frame.png" of the face highlight. Each
// renderer keeps what makes it its kind: ids, bounds, line search and the drawing of boxes.
class FrameWidgetRendererShared : public FrameWidgetRendererBase
{
public:
    static constexpr std::uint32_t kWhite = 0xffffffff;
    static constexpr std::uint32_t kBoxColour = 0xff33f0ff;
    static constexpr std::uint32_t kFaintAlpha = 0x34000000;
    static constexpr std::uint32_t kFarCornerColour = 0xff4068ff;
    static constexpr std::uint32_t kNearCornerColour = 0xffffc531;
    static constexpr std::int32_t kMaxHeight = 255;

    bool getBound(std::int32_t id, ZEPH::Vector3& min, ZEPH::Vector3& max) override;
    bool setColor(std::int32_t id, std::uint32_t colour) override;
    bool getPos(std::int32_t id, ZEPH::Vector3& pos) override;
    bool setShow(std::int32_t id, bool shown) override;
    bool setCanDragFace(std::int32_t id, bool canDrag) override;
    bool setFaceSelector(std::int32_t selector) override;
    // The minimum moved to pos, the size kept; each renderer places the bounds its own way.
    bool setPos(std::int32_t id, const ZEPH::Vector3& pos) final;
    bool hasWidget() override { return !m_frames.empty(); }
    ZEPH::StandardRenderable* getQuadRenderable(std::int32_t quads) override;

    virtual bool drawBox(const FrameWidget& frame, bool depth, std::uint32_t colour, float t) = 0;
    bool drawFaceHighlight(const FrameWidget& frame);
    bool drawHeightMarks(const FrameWidget& frame, bool depth);
    virtual bool drawCornerMarks(const FrameWidget& frame, float t) = 0;

    const FrameWidget* findFrame(std::int32_t id) const;
    const std::map<std::int32_t, FrameWidget>& getFrames() const { return m_frames; }
    std::vector<ZEPH::LineRenderable*> getLineRenderables() const;
    const std::vector<ZEPH::StandardRenderable*>& getQuadRenderables() const { return m_quads; }
    void setSprite(AtlasSprite* sprite) { m_pSprite = sprite; }

    // The map whose blocks the frames highlight, and its world; null while there is none.
    static MapInstance* currentMap();
    static World* currentWorld();
    // A cell holding a block with air beside it, neighbours tested +X, -X, +Y, -Y, +Z, -Z.
    static bool isSurfaceBlock(MapInstance& map, std::int32_t x, std::int32_t y, std::int32_t z);
    // The box's 16 vertices as one line strip, from lo to hi, its bottom raised by 0.006.
    bool writeBox(const ZEPH::Vector3& lo, const ZEPH::Vector3& hi, bool depth, std::uint32_t colour);
    static float limitHeight(float y);
    // A coordinate truncated toward zero, kept inside the 32-bit range (NaN gives 0).
    static std::int32_t cellOf(float value);
    // Whether the blocks of a frame spanning min to max are few enough to look at one by one each
    // frame (its surface or its blocks shown): at most the cells the surface cache was made for.
    // A larger frame is drawn as its box alone.
    static bool hasWalkableCells(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    // Logs that a frame given these bounds is drawn as its box alone.
    static void noteUnwalkable(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    // The bounds that keep the frame's size with its minimum at pos, heights limited.
    static void movedBounds(const FrameWidget& frame, const ZEPH::Vector3& pos, ZEPH::Vector3& min,
                            ZEPH::Vector3& max);

protected:
    struct LineSlot
    {
        ZEPH::LineRenderable* renderable = nullptr;
        bool used = false;
    };

    FrameWidget* frame(std::int32_t id);
    // The bounds that setPos computed, stored.
    virtual void placeBounds(FrameWidget& frame, const ZEPH::Vector3& min, const ZEPH::Vector3& max) = 0;
    // One field of the frame with the id set; false for an unknown id.
    template <typename T>
    bool setField(std::int32_t id, T FrameWidget::*field, T value)
    {
        FrameWidget* record = frame(id);
        if (record != nullptr)
            record->*field = value;
        return record != nullptr;
    }
    // False without a tess manager; renderables of a manager that has gone are forgotten.
    bool ownsCurrentRenderables();
    // A new line renderable of the kind, begun and appended; null without a tess manager.
    ZEPH::LineRenderable* appendLineRenderable(std::int32_t kind);
    // Every line renderable back to the manager that made it (one that has gone freed them).
    void releaseLineRenderables();
    void drawFaceHighlights();

    std::int32_t m_nFaceSelector = 0;
    std::map<std::int32_t, FrameWidget> m_frames;
    std::vector<LineSlot> m_lines;
    std::vector<ZEPH::StandardRenderable*> m_quads;
    AtlasSprite* m_pSprite = nullptr;
    ZEPH::TessManager* m_pTess = nullptr;
};
}
