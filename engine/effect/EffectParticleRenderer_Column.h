#pragma once

#include "engine/effect/EffectRendererController.h"

namespace ZEPH
{
// Draws each particle as an open column standing on its local y axis, centred on it: a ring of
// segments at the bottom and one at the top, the texture wrapped once around (the first and last
// vertex of a ring meet at the seam).
class EffectParticleRenderer_Column : public EffectRendererController
{
public:
    static constexpr std::int32_t kType = 14;
    static constexpr std::int32_t kOrder = 14;
    // The most segments whose indices fit a 16-bit count; a larger stored count draws this many.
    static constexpr std::uint32_t kMaxSegments = 0xFFFF / 6;

    EffectParticleRenderer_Column();

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;

    std::uint32_t getVertexCount() const override { return 2 * segments() + 2; }
    std::uint32_t getIndexCount() const override { return 6 * segments(); }
    std::uint16_t fillVertices(const float (&uv)[4], bool swapUV, EffectVertexFmt* vertices) const override;
    std::uint16_t fillIndices(std::uint16_t firstVertex, std::uint16_t* indices) const override;

    std::uint32_t m_segment = 12;
    float m_radiusBottom = 2.0f;
    float m_radiusTop = 2.0f;
    float m_height = 2.0f;

private:
    std::uint32_t segments() const { return m_segment < kMaxSegments ? m_segment : kMaxSegments; }
};
}
