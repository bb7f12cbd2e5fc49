#pragma once

#include "engine/effect/EffectFieldLayer.h"

#include <vector>

namespace ZEPH
{
struct Matrix4;

// An open column about the particle's local Y axis: a ring of quads between a bottom and a top
// ring of their own radii, so one kind gives cylinders, cones and funnels. The ring is built at
// prepare; each frame refreshes its texture coordinates and places it. The bottom vertices carry
// the texture scale factors that let the local-scale material correct for the differing radii.
class EffectLayerColumn : public EffectFieldLayer<EffectLayerColumn>
{
public:
    static constexpr std::int32_t kType = 4;
    // The most segments whose indices fit a 16-bit count; a larger count builds this many.
    static constexpr std::int32_t kMaxSegments = 0xFFFF / 6;

    // Properties, file block and copy, in file order.
    static const EffectField<EffectLayerColumn> kFields[8];

    // One point of the ring cache: position and texture coordinates.
    struct RingPoint
    {
        float x, y, z, u, v;
    };
    // Near bottom, near top, far bottom, far top.
    struct Segment
    {
        RingPoint a, b, c, d;
    };

    EffectLayerColumn();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerColumn(CopyOf from);

    // The base, then the ring from the fields as they are now; a count below 1 builds none.
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    void mergeBoundingBox(Box& box) override;

    const std::vector<Segment>& getRing() const { return m_ring; }
    float getUScale() const { return m_fUScale; }
    float getVScale() const { return m_fVScale; }
    // Scale, the particle's orientation then its self-rotation about its direction, position.
    Matrix4 getPlacement() const;

    std::int32_t m_nSegment = 12;
    float m_fRadiusBottom = 1.0f;
    float m_fRadiusTop = 1.0f;
    float m_fHeight = 1.0f;
    bool m_bNoScaleWidth = false;
    bool m_bNoScaleHeight = false;
    bool m_bKeepCenter = false;
    bool m_bTexClamp = false;

private:
    // From the material's current rectangle, so scrolling and sprite frames reach the column.
    void refreshTextureCoordinates();

    // Sized at prepare; the segment count drawn is its size, whatever the field says since.
    std::vector<Segment> m_ring;
    float m_fUScale = 1.0f;
    float m_fVScale = 1.0f;
    // What the ring's texture coordinates were last made from: an unchanged rectangle, swap and
    // clamp leave them as they are.
    struct RefreshInputs
    {
        EffectMaterial::UVRect rect;
        bool swap = false;
        bool clamp = false;
    };
    RefreshInputs m_refreshedFrom;
    bool m_bRefreshed = false;
};
}
