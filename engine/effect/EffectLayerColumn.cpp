// Block of the column after the common layer block (EffectLayer.cpp), raw little-endian, the
// same at every version (20 bytes):
//   int32    segment count around the axis
//   float32  bottom radius
//   float32  top radius
//   float32  height between the rings
//   uint8    no scale width: the particle scale leaves local x and z alone
//   uint8    no scale height: the particle scale leaves local y alone
//   uint8    keep centre: the rings at -height/2 and +height/2 instead of 0 and height
//   uint8    texture clamp: every segment shows the whole rectangle on four vertices of its own
#include "engine/effect/EffectLayerColumn.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
const EffectField<EffectLayerColumn> EffectLayerColumn::kFields[8] = {
    intField("layer_co_segment", &EffectLayerColumn::m_nSegment),
    floatField("layer_co_radiusbottom", &EffectLayerColumn::m_fRadiusBottom),
    floatField("layer_co_radiustop", &EffectLayerColumn::m_fRadiusTop),
    floatField("layer_co_height", &EffectLayerColumn::m_fHeight),
    boolField("layer_co_noscalewidth", &EffectLayerColumn::m_bNoScaleWidth),
    boolField("layer_co_noscaleheight", &EffectLayerColumn::m_bNoScaleHeight),
    boolField("layer_co_keepcenter", &EffectLayerColumn::m_bKeepCenter),
    boolField("layer_co_texclamp", &EffectLayerColumn::m_bTexClamp),
};

// The self-rotation turns about this direction, so with local Y as the default a new column spins
// about its own axis.
EffectLayerColumn::EffectLayerColumn() : EffectFieldLayer(kType)
{
    m_vDirection = Vector3::UNIT_Y;
    m_vSavedDirection = Vector3::UNIT_Y;
}

// The ring is not among the copied fields: the new layer has none, and draws nothing, until its
// own prepare() builds it.
EffectLayerColumn::EffectLayerColumn(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
}

// The ring is built from scratch on each call, so a field changed afterwards shows in the geometry
// only after another prepare(). The base's result is returned even when the count is below 1; the
// ring is then empty, which the drawing and the bounding box both accept.
bool EffectLayerColumn::prepare()
{
    const bool prepared = EffectLayer::prepare();
    // The limit is 65535 / 6 = 10922 segments, which give 65532 indices and, when clamped, 43688
    // vertices, so both counts stay within 16 bits.
    const std::int32_t count = std::min(m_nSegment, kMaxSegments);
    m_ring.clear();
    if (count < 1)
        return prepared;
    m_ring.resize(static_cast<std::size_t>(count));
    // With height 2 the rings lie at -1 and 1 when the centre is kept, else at 0 and 2.
    const float bottom = m_bKeepCenter ? -m_fHeight * 0.5f : 0.0f;
    const float top = m_bKeepCenter ? m_fHeight * 0.5f : m_fHeight;
    const auto point = [](float radius, float y, float angle) {
        // The negated sine sends the ring from +x towards -z: at 90 degrees the point is (0, y,
        // -radius). Texture coordinates start at 0 and are filled in by
        // refreshTextureCoordinates().
        return RingPoint{radius * std::cos(angle), y, -radius * std::sin(angle), 0.0f, 0.0f};
    };
    // Accumulated, so one segment's far edge and the next one's near edge share an angle value.
    const float step = (360.0f / static_cast<float>(count)) * 0.01745329f;
    float angle = 0.0f;
    for (Segment& segment : m_ring)
    {
        const float next = angle + step;
        segment.a = point(m_fRadiusBottom, bottom, angle);
        segment.b = point(m_fRadiusTop, top, angle);
        segment.c = point(m_fRadiusBottom, bottom, next);
        segment.d = point(m_fRadiusTop, top, next);
        angle = next;
    }
    const bool swap = m_pMaterial != nullptr && m_pMaterial->isUVSwap();
    // The ratio goes to the coordinate that runs round the axis, which is u normally and v when
    // the material swaps them. Radii 2 at the bottom and 1 at the top give 2. A cone with one
    // radius of 0 is skipped, since its ratio would be 0 or a division by zero.
    if (m_fRadiusBottom > 0.0f && m_fRadiusTop > 0.0f)
    {
        const float ratio = m_fRadiusBottom / m_fRadiusTop;
        m_fUScale = swap ? 1.0f : ratio;
        m_fVScale = swap ? ratio : 1.0f;
    }
    // The new points hold no texture coordinates yet. Without this reset an unchanged rectangle
    // would make the refresh return early and leave them all at 0.
    m_bRefreshed = false;
    refreshTextureCoordinates();
    return prepared;
}

void EffectLayerColumn::unprepare()
{
    m_ring.clear();
    m_ring.shrink_to_fit();
    EffectLayer::unprepare();
}

// Called at prepare and again for every frame drawn, so it returns early while its inputs are the
// same bytes as last time. An empty ring skips the loop, and with it the division by n.
void EffectLayerColumn::refreshTextureCoordinates()
{
    if (m_pMaterial == nullptr)
        return;
    const EffectMaterial::UVRect rect = m_pMaterial->getCurrentRect();
    const RefreshInputs& from = m_refreshedFrom;
    if (m_bRefreshed && std::memcmp(&from.rect, &rect, sizeof(rect)) == 0 && from.swap == m_pMaterial->isUVSwap() &&
        from.clamp == m_bTexClamp)
        return;
    m_refreshedFrom = {rect, m_pMaterial->isUVSwap(), m_bTexClamp};
    m_bRefreshed = true;
    const float u0 = rect.leftU;
    const float u1 = rect.rightU;
    const float v0 = rect.topV;
    const float v1 = rect.bottomV;
    const bool swap = m_pMaterial->isUVSwap();
    const float n = static_cast<float>(m_ring.size());
    for (std::size_t i = 0; i < m_ring.size(); ++i)
    {
        Segment& s = m_ring[i];
        // With 4 segments, segment 1 covers 0.25 to 0.5 of the rectangle. The far fraction of one
        // segment equals the near fraction of the next, which lets unclamped neighbours share the
        // vertices of an edge.
        const float near = static_cast<float>(i) / n;
        const float far = static_cast<float>(i + 1) / n;
        if (!swap)
        {
            s.a.u = s.b.u = m_bTexClamp ? u0 : u0 + (u1 - u0) * near;
            s.c.u = s.d.u = m_bTexClamp ? u1 : u0 + (u1 - u0) * far;
            s.a.v = s.c.v = v1;
            s.b.v = s.d.v = v0;
        }
        else
        {
            // Swapped, u runs along the height and v round the axis, from the rectangle's bottom
            // edge back to its top.
            s.a.u = s.c.u = u1;
            s.b.u = s.d.u = u0;
            s.a.v = s.b.v = m_bTexClamp ? v1 : v1 - (v1 - v0) * near;
            s.c.v = s.d.v = m_bTexClamp ? v0 : v1 - (v1 - v0) * far;
        }
        // Only the bottom points are multiplied, and their vertices carry the same factors: with a
        // factor of 2, a u of 0.25 is stored as 0.5 beside the 2. The values are assigned afresh
        // above, so the factor never builds up over refreshes.
        s.a.u *= m_fUScale;
        s.a.v *= m_fVScale;
        s.c.u *= m_fUScale;
        s.c.v *= m_fVScale;
    }
}

Matrix4 EffectLayerColumn::getPlacement() const
{
    // A flag replaces the particle scale by 1 on its axes: at scale 3 with no scale width, the
    // column grows three times as high and keeps its radii.
    const float radial = m_bNoScaleWidth ? 1.0f : m_fScale;
    const float axial = m_bNoScaleHeight ? 1.0f : m_fScale;
    Matrix4 rotation;
    rotation.fromQuaternion(quadTurn(m_vDirection, m_fSelfRotation) * m_qOrientation);
    Matrix4 placement;
    placement.makeScale(Vector3(radial, axial, radial));
    // Products apply from left to right, so the scale works on the column's own axes before the
    // rotation. The position is added last and is therefore neither scaled nor turned.
    placement = placement * rotation;
    placement.setTranslation(placement.getTranslation() + m_vPosition);
    return placement;
}

void EffectLayerColumn::_updateRenderQueue()
{
    if (!isQuadDrawable(*this) || m_ring.empty() || m_pMaterial == nullptr)
        return;
    EffectSystemManager* manager = EffectSystemManager::Instance();
    if (manager == nullptr)
        return;
    const std::uint32_t n = static_cast<std::uint32_t>(m_ring.size());
    // Unclamped, neighbours share an edge and one extra pair closes the ring: 12 segments take 26
    // vertices. Clamped, each segment has its own four, 48 in all. Both take 72 indices.
    const std::uint32_t vertexCount = m_bTexClamp ? 4 * n : 2 * n + 2;
    const std::uint32_t indexCount = 6 * n;
    EffectRenderable* renderable = manager->getRenderableLocalScale(
        m_pMaterial->getTexture(), static_cast<std::int32_t>(m_nRenderGroup),
        static_cast<std::int32_t>(m_pMaterial->getBlendMode()), m_pMaterial, vertexCount, indexCount, false);
    if (renderable == nullptr)
        return;
    renderable->setSpecial(m_pEffect->isSpecial());
    renderable->setAlpha(m_pMaterial->getAlpha());
    renderable->setColor(m_pMaterial->getColour());
    refreshTextureCoordinates();
    std::uint16_t first = 0;
    EffectVertexFmtLocalScale* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    if (!renderable->getLockPtrLocalScale(vertexCount, indexCount, first, vertices, indices))
    {
        ZEPH_LOG_ERROR("EffectLayerColumn: Failed to getLockPtrLocalScale");
        return;
    }
    const std::uint32_t colour = m_colour.getAsABGR();
    // Vertices are written in world space: the column's own placement first, then the effect
    // node's matrix.
    const Matrix4 placement = getPlacement() * m_pEffect->getParentSceneNode()->getWorldMatrix();
    // Copies: the vertex stores could otherwise alias what the loop reads.
    const float uScale = m_fUScale;
    const float vScale = m_fVScale;
    // Position and texture coordinates come from separate points because the seam pairs the first
    // edge with the last one's texture. Top vertices carry factors of 1, as their coordinates were
    // not multiplied.
    const auto write = [&placement, colour, uScale, vScale](EffectVertexFmtLocalScale& vertex, const RingPoint& point,
                                                            const RingPoint& texture, bool bottom) {
        const Vector3 placed = placement.transformAffine(Vector3(point.x, point.y, point.z));
        vertex = {{placed.x, placed.y, placed.z, colour, texture.u, texture.v},
                  bottom ? uScale : 1.0f,
                  bottom ? vScale : 1.0f};
    };
    const std::uint32_t stride = m_bTexClamp ? 4 : 2;
    // Unclamped, only the near edge is written here; the far edge is the next segment's near edge,
    // or the seam pair for the last one.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const Segment& s = m_ring[i];
        EffectVertexFmtLocalScale* out = vertices + stride * i;
        write(out[0], s.a, s.a, true);
        write(out[1], s.b, s.b, false);
        if (m_bTexClamp)
        {
            write(out[2], s.c, s.c, true);
            write(out[3], s.d, s.d, false);
        }
    }
    if (!m_bTexClamp)
    {
        // The seam: the first edge's positions again with the far edge's texture coordinates.
        write(vertices[2 * n], m_ring[0].a, m_ring[n - 1].c, true);
        write(vertices[2 * n + 1], m_ring[0].b, m_ring[n - 1].d, false);
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // The vertex pointer already stands at this column's first vertex, but the indices must
        // add its offset in the buffer. For 12 unclamped segments the last quad starts at first +
        // 22 and ends on the seam pair, first + 24 and first + 25.
        const auto k = static_cast<std::uint16_t>(first + stride * i);
        std::uint16_t* quad = indices + 6 * i;
        quad[0] = k;
        quad[1] = static_cast<std::uint16_t>(k + 1);
        quad[2] = static_cast<std::uint16_t>(k + 2);
        // The second triangle goes far bottom, near top, far top, which keeps the winding of the
        // first.
        quad[3] = static_cast<std::uint16_t>(k + 2);
        quad[4] = static_cast<std::uint16_t>(k + 1);
        quad[5] = static_cast<std::uint16_t>(k + 3);
    }
}

// The box is in the effect node's space, without the world matrix that drawing applies. It uses
// the same cached ring and placement as the drawing, and an empty ring adds nothing.
void EffectLayerColumn::mergeBoundingBox(Box& box)
{
    if (!m_bActive)
        return;
    const Matrix4 placement = getPlacement();
    for (const Segment& s : m_ring)
    {
        for (const RingPoint* point : {&s.a, &s.b, &s.c, &s.d})
            box.mergePoint(placement.transformAffine(Vector3(point->x, point->y, point->z)));
    }
}
}
