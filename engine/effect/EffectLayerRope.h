#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/math/SimpleSpline.h"

#include <vector>

namespace ZEPH
{
// A band stretched between a begin and an end point that bows sideways by the
// difference between its rest length and their distance, rebuilt every update
// as a three-point spline and drawn as a camera-facing strip. It can fly out
// from the begin point over a set time and scrolls its texture once fully out;
// both points can come from outside.
class EffectLayerRope : public EffectFieldLayer<EffectLayerRope>
{
public:
    static constexpr std::int32_t kType = 13;

    // Properties and copy, in property order.
    static const EffectField<EffectLayerRope> kFields[14];
    // The same fields in the order of the file block (74 bytes).
    static const EffectField<EffectLayerRope> kFileFields[14];

    EffectLayerRope();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerRope(CopyOf from);

    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void exportData(DataStream& stream, std::uint32_t version) const override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void restart() override;
    void setBetweenPoints(const Vector3& begin, const Vector3& end) override;

    // Segments + 1 as prepared; empty when not prepared or too many to draw.
    const std::vector<Vector3>& getPoints() const { return m_points; }
    float getFlyRatio() const { return m_fFlyRatio; }
    float getTextureOffset() const { return m_fTextureOffset; }
    // Segments the next frame draws.
    std::uint32_t getDrawnSegments() const;

    Vector3 m_vBeginPos{0.0f, 2.0f, 0.0f};
    Vector3 m_vEndPos{0.0f, 0.0f, 0.0f};
    // Unsigned in the file and the editor; kept in the table's 32-bit field.
    std::int32_t m_nSegment = 10;
    float m_fStartWidth = 0.1f;
    float m_fEndWidth = 0.1f;
    float m_fStartAlpha = 0.1f;
    float m_fEndAlpha = 0.1f;
    float m_fMidderAlpha = 1.0f;
    bool m_bUseNormal = false;
    Vector3 m_vNormal{0.0f, 1.0f, 0.0f};
    float m_fCurvedLen = 0.2f;
    bool m_bExtenal = false;
    std::int32_t m_nFlyTime = 0;
    float m_fUVScale = 0.0f;

private:
    void rebuild();
    // The normal turned by the node's world orientation.
    Vector3 worldNormal() const;

    std::int32_t m_nFlyElapsed = 0;
    float m_fFlyRatio = 0.0f;
    float m_fTextureOffset = 0.0f;
    Vector3 m_vFirstDirection{0.0f, 0.0f, 0.0f};
    std::vector<Vector3> m_points;
    // Refilled by every rebuild rather than made anew.
    SimpleSpline m_spline;
};
}
