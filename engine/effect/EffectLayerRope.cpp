// Block of the rope after the common layer block (EffectLayer.cpp), raw
// little-endian, the same at every version (74 bytes), in an order of its own:
//   float32 x3  begin point            float32 x3  end point
//   uint32      segments
//   float32     start width, end width, start alpha, end alpha, middle alpha
//   float32     texture scroll speed, V units a second once fully out
//   float32     rest length
//   uint8       use-normal switch      float32 x3  normal
//   uint8       external-points switch
//   int32       fly time, ms
// Nothing is clamped on reading; prepare applies the lower limit of the
// segments and refuses counts whose strip does not fit 16-bit indices.
#include "engine/effect/EffectLayerRope.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectStrip.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// Shared by the table and both property overrides, which single this key out to treat the count as
// unsigned.
const char* const kRopeSegmentKey = "layer_rp_segment";

// Works on each component alone, so the result is not in general parallel to the input.
Vector3 absolute(const Vector3& v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}

// The order here is that of the properties, not of the file. kFileFields picks entries by index,
// so an entry moved or inserted here changes the stored block unless the indices there follow.
const EffectField<EffectLayerRope> EffectLayerRope::kFields[14] = {
    vectorField("layer_rp_beginpos", EPT_VECTOR3, &EffectLayerRope::m_vBeginPos),
    vectorField("layer_rp_endpos", EPT_VECTOR3, &EffectLayerRope::m_vEndPos),
    intField(kRopeSegmentKey, &EffectLayerRope::m_nSegment),
    floatField("layer_rp_startwidth", &EffectLayerRope::m_fStartWidth),
    floatField("layer_rp_endwidth", &EffectLayerRope::m_fEndWidth),
    floatField("layer_rp_startalpha", &EffectLayerRope::m_fStartAlpha),
    floatField("layer_rp_endalpha", &EffectLayerRope::m_fEndAlpha),
    floatField("layer_rp_midderalpha", &EffectLayerRope::m_fMidderAlpha),
    boolField("layer_ln_usenormal", &EffectLayerRope::m_bUseNormal),
    vectorField("layer_ln_normal", EPT_VECTOR3, &EffectLayerRope::m_vNormal),
    floatField("layer_rp_curvedlen", &EffectLayerRope::m_fCurvedLen),
    boolField("layer_ln_extenal", &EffectLayerRope::m_bExtenal),
    intField("layer_rp_flytime", &EffectLayerRope::m_nFlyTime),
    floatField("layer_rp_uvscale", &EffectLayerRope::m_fUVScale),
};

// The scroll speed, last in kFields, is ninth in the file, and the rest length comes ahead of the
// normal switch. This table must stay below kFields: statics of one source are initialised in the
// order they are defined, and these entries are copies.
const EffectField<EffectLayerRope> EffectLayerRope::kFileFields[14] = {
    kFields[0], kFields[1],  kFields[2],  kFields[3], kFields[4], kFields[5],  kFields[6],
    kFields[7], kFields[13], kFields[10], kFields[8], kFields[9], kFields[11], kFields[12],
};

EffectLayerRope::EffectLayerRope() : EffectFieldLayer(kType) {}

EffectLayerRope::EffectLayerRope(CopyOf from) : EffectFieldLayer(from)
{
    // Only the table's fields are taken over. The points are not among them, so a copy draws
    // nothing until its own prepare and update have run.
    copyFieldsOf(from.source);
}

bool EffectLayerRope::getPropertyValue(const String& name, String& value) const
{
    if (name == kRopeSegmentKey)
    {
        // Printed as unsigned, so a stored -1 reads as 4294967295.
        value = StringUtil::ToStringUInt(static_cast<std::uint32_t>(m_nSegment));
        return true;
    }
    return EffectFieldLayer::getPropertyValue(name, value);
}

bool EffectLayerRope::setPropertyValue(const String& name, const String& value)
{
    if (name == kRopeSegmentKey)
    {
        // Raises 0 and 1 to 2 at once, the same lower limit that prepare applies to counts read
        // from a file.
        m_nSegment = static_cast<std::int32_t>(std::max(StringUtil::ParseUInt(value), 2u));
        return true;
    }
    return EffectFieldLayer::setPropertyValue(name, value);
}

void EffectLayerRope::importData(DataStream& stream, std::uint32_t version)
{
    // The common layer block precedes the rope's own; exportData has to write them in this same
    // order.
    EffectLayer::importData(stream, version);
    readFields(kFileFields, *this, stream, version);
}

void EffectLayerRope::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayer::exportData(stream, version);
    writeFields(kFileFields, *this, stream, version);
}

bool EffectLayerRope::prepare()
{
    const bool prepared = EffectLayer::prepare();
    // Compared as unsigned, so only 0 and 1 are raised here. A negative count becomes a huge one
    // and is turned away by the strip check below.
    if (static_cast<std::uint32_t>(m_nSegment) < 2)
        m_nSegment = 2;
    const auto segments = static_cast<std::uint32_t>(m_nSegment);
    m_points.clear();
    // A strip has two vertices a point and six indices a segment: 20 segments make 42 and 120. The
    // sums are 64-bit because 4294967295 segments plus one would wrap to 0 in 32 bits.
    if (!stripFits((std::uint64_t{segments} + 1) * 2, std::uint64_t{segments} * 6))
    {
        ZEPH_LOG_WARNING("EffectLayerRope: %u segments do not fit one strip; the "
                         "layer draws nothing",
                         segments);
        // Empty points are the mark that rebuild, drawing and the bounding box test for. The layer
        // still reports the base's result, so an oversized rope does not fail prepare.
        m_points.shrink_to_fit();
        return prepared;
    }
    // One point more than segments, all at the origin until the first active update calls rebuild.
    m_points.assign(segments + 1, Vector3(0.0f));
    return prepared;
}

void EffectLayerRope::unprepare()
{
    EffectLayer::unprepare();
    m_points.clear();
    m_points.shrink_to_fit();
}

void EffectLayerRope::restart()
{
    EffectLayer::restart();
    m_nFlyElapsed = 0;
    m_fTextureOffset = 0.0f;
}

void EffectLayerRope::setBetweenPoints(const Vector3& begin, const Vector3& end)
{
    // Outside callers move the ends only when the external-points switch is on. The new ends show
    // once the next active update rebuilds the curve.
    if (!m_bExtenal)
        return;
    m_vBeginPos = begin;
    m_vEndPos = end;
}

std::int32_t EffectLayerRope::update(std::int32_t delta)
{
    const std::int32_t result = EffectLayer::update(delta);
    if (m_bActive)
    {
        // Summed in 64 bits and capped at the fly time, so a long-running rope cannot overflow the
        // counter. At 250 of 1000 ms the ratio is 0.25; a fly time of zero or less counts as fully
        // out.
        m_nFlyElapsed = std::min(Math::ClampToInt(std::int64_t{m_nFlyElapsed} + delta), m_nFlyTime);
        m_fFlyRatio =
            m_nFlyTime > 0 ? std::min(static_cast<float>(m_nFlyElapsed) / static_cast<float>(m_nFlyTime), 1.0f) : 1.0f;
        rebuild();
    }
    // The exact comparison holds because a finished flight divides equal numbers or takes the
    // literal 1.0. At a scroll speed of 2, a step of 500 ms moves the offset by -1. This stands
    // outside the active test, so an inactive rope that is fully out scrolls on.
    if (m_fFlyRatio == 1.0f)
        m_fTextureOffset -= static_cast<float>(delta) * m_fUVScale * 0.001f;
    return result;
}

Vector3 EffectLayerRope::worldNormal() const
{
    const SceneNode* node = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    // Only the node's orientation is applied, not its scale or position, as this is a direction.
    return node != nullptr ? node->getWorldOrientation().rotate(m_vNormal) : m_vNormal;
}

void EffectLayerRope::rebuild()
{
    if (m_points.empty())
        return;
    const Vector3 span = m_vBeginPos - m_vEndPos;
    const float length = span.length();
    Vector3 side;
    // Points on each other have no direction: the rope lies on them unbowed.
    if (length > 1e-8f)
    {
        // The bow goes sideways from the rope: across the given normal, or else across the view
        // from the camera. In the camera case the signs are stripped, so the bow leans toward the
        // positive axes whichever side the camera is on.
        const Vector3 direction = span / length;
        if (m_bUseNormal)
            side = direction.cross(worldNormal());
        else
            side = absolute(direction.cross(absolute((stripCameraPosition(*this) - m_vBeginPos).normalisedCopy())));
        // The push grows with the gap between rest length and actual length: rest length 5 over a
        // distance of 4 gives a factor of 1 * 5 / 4 = 1.25. Equal lengths, or a rest length of 0,
        // leave the rope straight.
        side = side * (std::fabs(m_fCurvedLen - length) * m_fCurvedLen / length);
    }
    // The spline is refilled on every rebuild; without the clear, the control points of earlier
    // frames would pile up.
    m_spline.clear();
    m_spline.addPoint(m_vBeginPos);
    m_spline.addPoint((m_vBeginPos + m_vEndPos) * 0.5f + side);
    m_spline.addPoint(m_vEndPos);
    const auto segments = static_cast<float>(m_points.size() - 1);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_points[i] = m_spline.interpolate(static_cast<float>(i) / segments);
    // Kept for the first pair of the strip, which has no previous point to take a direction from.
    // Reading m_points[1] relies on prepare's minimum of two segments.
    m_vFirstDirection = (m_points[1] - m_points[0]).normalisedCopy();
}

std::uint32_t EffectLayerRope::getDrawnSegments() const
{
    if (m_points.empty())
        return 0;
    const auto segments = static_cast<std::uint32_t>(m_points.size() - 1);
    // Rounds down to whole segments, with at least two shown: of 20 segments, a ratio of 0.33
    // draws 6 and a ratio of 0.05 draws 2, not 1.
    const auto flown = static_cast<std::uint32_t>(static_cast<float>(segments) * m_fFlyRatio);
    return std::min(std::max(flown, 2u), segments);
}

void EffectLayerRope::_updateRenderQueue()
{
    if (!isQuadDrawable(*this) || m_points.empty() || m_pMaterial == nullptr)
        return;
    const std::uint32_t k = getDrawnSegments();
    const LockedQuad locked = lockLayerVertices(*this, false, 2 * (k + 1), 6 * k, "EffectLayerRope");
    if (locked.vertices == nullptr)
        return;
    SceneNode& node = *m_pEffect->getParentSceneNode();
    const Matrix4& world = node.getWorldMatrix();
    const float scale = node.getWorldScaling().x;
    const Vector3 camera = stripCameraPosition(*this);
    const float start = m_fScale * m_fStartWidth;
    const float end = m_fScale * m_fEndWidth;
    const Vector3 normal = worldNormal();
    const EffectMaterial::UVRect& rect = m_pMaterial->getCurrentRect();
    const bool swap = m_pMaterial->isUVSwap();
    Vector3 previous;
    Vector3 previousSide;
    for (std::uint32_t i = 0; i <= k; ++i)
    {
        // Measured over the drawn part, not the whole rope: with 5 of 20 segments out, point 5 has
        // t = 1 and carries the end width and end alpha, so the flying tip looks like the finished
        // end.
        const float t = static_cast<float>(i) / static_cast<float>(k);
        const Vector3 centre = world.transformAffine(m_points[i]);
        const Vector3 view = m_bUseNormal ? normal : centre - camera;
        Vector3 side;
        float halfWidth = 0.0f;
        float alpha = 0.0f;
        if (i == 0)
        {
            side = m_qOrientation.rotate(m_vFirstDirection).cross(view).normalisedCopy();
            halfWidth = start;
            alpha = m_fStartAlpha;
        }
        else
        {
            side = ((centre - previous).cross(view)).normalisedCopy();
            // When the view crosses the rope's direction the cross product changes sign; flipping
            // it back keeps each edge on its own side, where the strip would otherwise twist.
            if (side.dot(previousSide) < 0.0f)
                side = -side;
            if (i == k)
            {
                halfWidth = end;
                alpha = m_fEndAlpha;
            }
            else
            {
                halfWidth = (1.0f - t) * start + t * end;
                // Each half blends its own end's alpha with the middle one, weighted by t along
                // the whole drawn part. Start 1 and middle 0.5 give 0.75 * 1 + 0.25 * 0.5 = 0.875
                // at t = 0.25.
                alpha = t >= 0.5f ? t * m_fEndAlpha + (1.0f - t) * m_fMidderAlpha
                                  : (1.0f - t) * m_fStartAlpha + t * m_fMidderAlpha;
            }
        }
        previous = centre;
        previousSide = side;
        EffectVertexFmt* pair = locked.vertices + 2 * i;
        writeStripPair(pair, centre, side * (halfWidth * scale), stripColour(m_colour, alpha));
        writeStripTexture(pair, rect, swap, t, m_fTextureOffset);
    }
    // The indices cover the k drawn segments and count from locked.first, the strip's first vertex
    // in the renderable.
    writeStripIndices(locked.indices, locked.first, k);
}

void EffectLayerRope::mergeBoundingBox(Box& box)
{
    if (!m_bActive || m_points.empty())
        return;
    // Takes in every point of the curve, including those the flight has not reached, and in the
    // points' own space without the node's matrix.
    for (const Vector3& point : m_points)
        box.mergePoint(point);
    // The ends are padded by their widths on all axes: a start at x = 1 with width 2 covers -1 to
    // 3.
    box.mergePoint(m_points.front() + Vector3(m_fStartWidth));
    box.mergePoint(m_points.front() - Vector3(m_fStartWidth));
    box.mergePoint(m_points.back() + Vector3(m_fEndWidth));
    box.mergePoint(m_points.back() - Vector3(m_fEndWidth));
}
}
