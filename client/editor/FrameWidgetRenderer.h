#pragma once

#include "client/editor/FrameWidgetRendererBase.h"

namespace QUADRON
{
// The frame renderer of editors whose type has bit 1: ids from a counter, bounds that glide to
// new values over five world ticks, block highlights, height marks and corner points switchable
// per frame, and the draggable face. One instance, made on first use. Main thread.
class FrameWidgetRenderer : public FrameWidgetRendererShared
{
public:
    static constexpr std::int32_t kMoveTicks = 5;

    // Ids from firstId on; the largest retires the counter, and newFrame refuses from then on.
    explicit FrameWidgetRenderer(std::int32_t firstId = 1) : m_nNextId(firstId) {}

    static FrameWidgetRenderer& instance();

    bool clear() override;
    bool render(float a, float t) override;
    bool newFrame(const ZEPH::Vector3& min, const ZEPH::Vector3& max, std::int32_t& id) override;
    bool deleteFrame(std::int32_t id) override;
    bool setBound(std::int32_t id, const ZEPH::Vector3& min, const ZEPH::Vector3& max) override;
    ZEPH::LineRenderable* getLineRenderable(std::int32_t vertices, bool depth) override;
    // Between the shown and the target bounds, exact corners.
    bool drawBox(const FrameWidget& frame, bool depth, std::uint32_t colour, float t) override;
    // Zero-sized boxes at the far corner less one block and at the minimum.
    bool drawCornerMarks(const FrameWidget& frame, float t) override;

    bool setDepth(std::int32_t id, bool depth);
    bool setMark(std::int32_t id, bool mark);
    bool setShowBlock(std::int32_t id, bool showBlock);

    // from moved toward to by the share of the five ticks before endTick that has passed, t
    // being the fraction of the current world tick; to itself from endTick on.
    static ZEPH::Vector3 interpolateBound(const ZEPH::Vector3& from, const ZEPH::Vector3& to, float t,
                                          std::int32_t endTick);
    std::int32_t getNextId() const { return m_nNextId; }

private:
    void placeBounds(FrameWidget& frame, const ZEPH::Vector3& min, const ZEPH::Vector3& max) override;

    std::int32_t m_nNextId;
};
}
