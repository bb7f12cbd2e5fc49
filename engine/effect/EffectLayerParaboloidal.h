#pragma once

#include "engine/effect/EffectFieldLayer.h"

#include <array>
#include <memory>

namespace ZEPH
{
struct Matrix4;

// A bowl: the paraboloid z = r * r / p opening along the particle's +Z from an apex at the
// particle, as 9 rings of 17 points built at prepare. Each frame places the points and adds the
// material's scroll since prepare to their texture coordinates.
class EffectLayerParaboloidal : public EffectFieldLayer<EffectLayerParaboloidal>
{
public:
    static constexpr std::int32_t kType = 5;
    static constexpr std::uint32_t kRings = 9;
    static constexpr std::uint32_t kRingPoints = 17;
    static constexpr std::uint32_t kPoints = kRings * kRingPoints;
    static constexpr std::uint32_t kIndices = (kRings - 1) * (kRingPoints - 1) * 6;
    // The first file version whose block stores the mapping mode.
    static constexpr std::uint32_t kVersionWithUVMode = 0x10007;

    // Properties, file block and copy of the two shape fields; the mapping mode is handled beside.
    static const EffectField<EffectLayerParaboloidal> kFields[2];

    struct Point
    {
        float x, y, z, u, v;
    };
    using PointCache = std::array<Point, kPoints>;

    EffectLayerParaboloidal();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerParaboloidal(CopyOf from);

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void exportData(DataStream& stream, std::uint32_t version) const override;
    void copyAttributesTo(EffectParticle* target) const override;

    // The base, then the points and their mapping from the fields and the rectangle of now.
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    void mergeBoundingBox(Box& box) override;

    // Record 17 j + k for ring j and point k; null before prepare.
    const PointCache* getPoints() const { return m_pPoints.get(); }
    // Scale, the particle's orientation then its self-rotation about Z, position.
    Matrix4 getPlacement() const;

    float m_fParam = 1.0f;
    float m_fHeight = 1.0f;
    // 0 polar, 1 unwrapped; any other value from a file maps as polar.
    std::int32_t m_nUVMode = 0;

private:
    void mapTexture(Point& point, std::uint32_t ring, std::uint32_t step, float angle) const;

    std::unique_ptr<PointCache> m_pPoints;
    float m_fPreparedU0 = 0.0f;
    float m_fPreparedV0 = 0.0f;
};
}
