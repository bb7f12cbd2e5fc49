#pragma once

#include "client/editor/FrameWidgetRendererBase.h"

namespace QUADRON
{
class TextureAtlas;

// The frame renderer of the other editors and of block widgets: frames keyed by the caller's
// id, whole-block boxes (a frame's maximum is the last block inside it), bounds that change at
// once, and surface blocks always highlighted, with a cache of which cells are surface blocks
// that holds until the bounds change. One instance, made on first use. Main thread.
class PCFrameWidgetRenderer : public FrameWidgetRendererShared
{
public:
    static constexpr float kLineWidth = 2.0f;

    static PCFrameWidgetRenderer& instance();

    // The line renderables and the sprite's atlas go; the frames stay.
    bool clear() override;
    bool render(float a, float t) override;
    bool newFrame(const ZEPH::Vector3& min, const ZEPH::Vector3& max, std::int32_t& id) override;
    // False for an unknown id.
    bool deleteFrame(std::int32_t id) override;
    bool setBound(std::int32_t id, const ZEPH::Vector3& min, const ZEPH::Vector3& max) override;
    // Searched from the cursor; the one returned is used this frame.
    ZEPH::LineRenderable* getLineRenderable(std::int32_t vertices, bool depth) override;
    // The cells from min to max, whole.
    bool drawBox(const FrameWidget& frame, bool depth, std::uint32_t colour, float t) override;
    // Unit cubes around the maximum's and the minimum's cells.
    bool drawCornerMarks(const FrameWidget& frame, float t) override;

    // The used ones of the last render, in list order.
    std::vector<ZEPH::LineRenderable*> getUsedLineRenderables() const;

private:
    // New bounds, y limited; the cache starts again when one of them differs.
    void placeBounds(FrameWidget& frame, const ZEPH::Vector3& min, const ZEPH::Vector3& max) override;
    void highlightSurface(FrameWidget& frame);

    std::size_t m_nLineCursor = 0;
    TextureAtlas* m_pAtlas = nullptr;
    std::int32_t m_nSpriteIndex = 0;
    // The register that the atlas belongs to: a later one is searched again.
    std::uint64_t m_nAtlasRegisterSerial = 0;
};
}
