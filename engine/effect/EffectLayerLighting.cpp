// Block of the lightning after the common layer block (EffectLayer.cpp), raw
// little-endian, the same at every version (94 bytes):
//   float32 x3  begin point          float32 x3  end point
//   uint32      segments per bolt    uint32      bolt count
//   float32     noise wavelength     int32       regeneration interval, ms
//   float32     start, end, middle width
//   float32     start, end, middle alpha
//   uint8       use-normal switch    float32 x3  normal
//   float32     offset length        float32     deviation (noise persistence)
//   int32       amplitude filter     uint8       external-points switch
//   int32       fly time, ms
// Nothing is clamped on reading; prepare applies the lower limits and refuses
// strips whose counts do not fit 16-bit indices.
#include "engine/effect/EffectLayerLighting.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectStrip.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4.h"
#include "engine/math/SimpleSpline.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// Builds and draws a jagged strip between two points or along a spline. prepare turns the segment
// and bolt counts into array sizes and point fractions, and for a spline also samples the curve; a
// point count of 0 afterwards means there is nothing to draw. update advances the fly time and the
// interval timer, and when the interval has passed regenerate refills the angles and amplitudes
// from noise. _updateRenderQueue then turns those arrays into vertices facing the camera. The
// arrays keep the sizes fixed by prepare, so a changed count or deviation shows only after the
// next prepare.
constexpr float kTwoPi = 6.2831855f;
// Tied to the step of 0.025 in prepareCurve: 40 * 0.025 = 1, the end of the spline. Changing one
// without the other measures the wrong stretch of curve.
constexpr std::uint32_t kCurveSamples = 40;
const char* const kLightningSegmentKey = "layer_ln_segment";
const char* const kBoltKey = "layer_ln_num";

// The rotation about a unit axis by an angle in radians.
Quaternion turnAbout(const Vector3& axis, float angle)
{
    // A quaternion holds half the angle, with the real part first. The axis must have unit length,
    // or the result also scales what it rotates.
    const float sine = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), sine * axis.x, sine * axis.y, sine * axis.z};
}

// Shapes the sideways push of a point by its place t along the bolt. Filters 0, 2 and 3 bring the
// push to nothing, or nearly so, at t = 0 and t = 1; any other value, the default 1 included,
// passes the noise through unshaped.
float filteredAmplitude(std::int32_t filter, float t, float noise)
{
    switch (filter)
    {
    case 0:
        // A plain triangle that ignores the noise: t = 0.25 gives 0.5, t = 0.5 gives 1 and t =
        // 0.75 gives 0.5. The noise still picks the angle of the push.
        return (t > 0.5f ? 1.0f - t : t) * 2.0f;
    case 2:
        // The sine is negative for t above 0.5, so the second half of the bolt is pushed the
        // opposite way for the same noise sign.
        return std::sin(kTwoPi * t) * noise;
    case 3:
        // Ramps over the first and last fifth with full noise between: t = 0.1 gives half the
        // noise, t = 0.5 all of it and t = 0.9 half again.
        return noise * (t < 0.2f ? 5.0f * t : (t <= 0.8f ? 1.0f : 5.0f * (1.0f - t)));
    default:
        return noise;
    }
}

}

// The order of the entries is the byte order of the file block, so moving or inserting one shifts
// the bytes of those after it.
const EffectField<EffectLayerLighting> EffectLayerLighting::kFields[19] = {
    vectorField("layer_ln_beginpos", EPT_VECTOR3, &EffectLayerLighting::m_vBeginPos),
    vectorField("layer_ln_endpos", EPT_VECTOR3, &EffectLayerLighting::m_vEndPos),
    intField(kLightningSegmentKey, &EffectLayerLighting::m_nSegment),
    intField(kBoltKey, &EffectLayerLighting::m_nNum),
    floatField("layer_ln_wavelen", &EffectLayerLighting::m_fWaveLen),
    intField("layer_ln_timespin", &EffectLayerLighting::m_nTimeSpin),
    floatField("layer_ln_startwidth", &EffectLayerLighting::m_fStartWidth),
    floatField("layer_ln_endwidth", &EffectLayerLighting::m_fEndWidth),
    floatField("layer_ln_midderwidth", &EffectLayerLighting::m_fMidderWidth),
    floatField("layer_ln_startalpha", &EffectLayerLighting::m_fStartAlpha),
    floatField("layer_ln_endalpha", &EffectLayerLighting::m_fEndAlpha),
    floatField("layer_ln_midderalpha", &EffectLayerLighting::m_fMidderAlpha),
    boolField("layer_ln_usenormal", &EffectLayerLighting::m_bUseNormal),
    vectorField("layer_ln_normal", EPT_VECTOR3, &EffectLayerLighting::m_vNormal),
    floatField("layer_ln_curvedlen", &EffectLayerLighting::m_fCurvedLen),
    floatField("layer_ln_deviation", &EffectLayerLighting::m_fDeviation),
    {"layer_ln_filter", EPT_AMPLITUDE_FILTER, nullptr, &EffectLayerLighting::m_nFilter, nullptr, nullptr, nullptr, 0},
    boolField("layer_ln_extenal", &EffectLayerLighting::m_bExtenal),
    intField("layer_rp_flytime", &EffectLayerLighting::m_nFlyTime),
};

EffectLayerLighting::EffectLayerLighting() : EffectFieldLayer(kType) {}

EffectLayerLighting::EffectLayerLighting(CopyOf from) : EffectFieldLayer(from)
{
    // Takes over the properties only. The strip arrays and the timers start at their initial
    // values, so a copy needs its own prepare before it draws.
    copyFieldsOf(from.source);
}

bool EffectLayerLighting::getPropertyValue(const String& name, String& value) const
{
    if (name == kLightningSegmentKey || name == kBoltKey)
    {
        // Printed as unsigned, since the signed field only stores the bits: a stored -1 reads as
        // 4294967295.
        value =
            StringUtil::ToStringUInt(static_cast<std::uint32_t>(name == kLightningSegmentKey ? m_nSegment : m_nNum));
        return true;
    }
    return EffectFieldLayer::getPropertyValue(name, value);
}

bool EffectLayerLighting::setPropertyValue(const String& name, const String& value)
{
    if (name == kLightningSegmentKey || name == kBoltKey)
    {
        // Parsed as unsigned to match getPropertyValue. Segments are raised to 2 here, while a
        // bolt count of 0 is kept until prepare turns it into 1.
        const std::uint32_t count = StringUtil::ParseUInt(value);
        if (name == kLightningSegmentKey)
            m_nSegment = static_cast<std::int32_t>(std::max(count, 2u));
        else
            m_nNum = static_cast<std::int32_t>(count);
        return true;
    }
    return EffectFieldLayer::setPropertyValue(name, value);
}

// Returns the layer to having no strip. The point count of 0 is what stops _updateRenderQueue, and
// the zeroed curve length matters because prepareCurve adds to it. The timers and the current end
// points are left alone.
void EffectLayerLighting::clearStrip()
{
    m_nPreparedSegments = 0;
    m_nPreparedBolts = 0;
    m_nPointCount = 0;
    m_bCurved = false;
    m_fCurveLength = 0.0f;
    for (std::vector<float>* array : {&m_fractions, &m_angles, &m_amplitudes})
    {
        array->clear();
        // clear alone keeps the capacity; this asks for the memory back as well.
        array->shrink_to_fit();
    }
    for (std::vector<Vector3>* array : {&m_curvePoints, &m_curveTangents, &m_curveNormals, &m_offsetPoints})
    {
        array->clear();
        array->shrink_to_fit();
    }
}

bool EffectLayerLighting::prepare()
{
    const bool prepared = EffectLayer::prepare();
    // The deviation goes into the noise here and nowhere else, so a later change of m_fDeviation
    // waits for the next prepare.
    m_noise.init(256, 2.0f, 1, m_fDeviation, 5, 2343);
    // Compared as unsigned, so a negative field counts as a huge number, not as one below 2, and
    // is left for stripFits to judge. At least two segments guarantee an inner point in each bolt.
    if (static_cast<std::uint32_t>(m_nSegment) < 2)
        m_nSegment = 2;
    if (m_nNum == 0)
        m_nNum = 1;
    // Must come before the size test: the early return below relies on the counts already being 0.
    clearStrip();
    const SimpleSpline* spline = nullptr;
    if (!m_keyFrames.empty() && m_keyFrames.front()->m_nMode == EffectKeyFrame::IM_SPLINE)
        spline = m_keyFrames.front()->getSpline();
    const bool curved = spline != nullptr && spline->getPointCount() > 0;
    const auto segments = static_cast<std::uint32_t>(m_nSegment);
    // A spline carries a single bolt whatever m_nNum says, because the curve is followed once from
    // its start to its end.
    const std::uint32_t bolts = curved ? 1u : static_cast<std::uint32_t>(m_nNum);
    // Counted in 64 bits so that large counts are not mistaken for small ones: 65536 bolts of
    // 65536 segments need 6 * 2^32 indices, which in 32 bits would wrap to 0 and seem to fit.
    const std::uint64_t vertexCount = std::uint64_t{bolts} * (std::uint64_t{segments} + 1) * 2;
    const std::uint64_t indexCount = std::uint64_t{bolts} * segments * 6;
    if (!stripFits(vertexCount, indexCount))
    {
        ZEPH_LOG_WARNING("EffectLayerLighting: %u bolts of %u segments do not fit "
                         "one strip; the layer draws nothing",
                         bolts, segments);
        return prepared;
    }
    m_bCurved = curved;
    m_nPreparedSegments = segments;
    m_nPreparedBolts = bolts;
    // Neighbouring bolts share their joining point: 2 bolts of 4 segments make 9 points, with the
    // begin at 0 and 8 and the end at 4.
    m_nPointCount = bolts * segments + 1;
    // Room for segments entries per bolt although each bolt has only segments - 1 inner points;
    // the entries left at the tail are filled by regenerate but not drawn.
    const std::size_t inner = std::size_t{bolts} * segments;
    m_fractions.assign(inner, 0.0f);
    m_angles.assign(inner, 0.0f);
    m_amplitudes.assign(inner, 0.0f);
    std::size_t next = 0;
    const auto whole = static_cast<float>(segments);
    for (std::uint32_t k = 0; k < bolts; ++k)
    {
        // Odd bolts run back from the end, so their fractions fall. With 2 bolts of 4 segments the
        // list is 0.25, 0.5, 0.75, 0.75, 0.5, 0.25, packed without entries for the end points.
        for (std::uint32_t l = 1; l < segments; ++l)
            m_fractions[next++] = static_cast<float>(k % 2 == 1 ? segments - l : l) / whole;
    }
    if (m_bCurved)
        prepareCurve(*spline);
    return prepared;
}

// Samples the spline into points, tangents and normals that regenerate later displaces. It needs
// m_nPreparedSegments set and m_fCurveLength at 0, so prepare calls it after clearStrip and after
// storing the counts.
void EffectLayerLighting::prepareCurve(const SimpleSpline& spline)
{
    Vector3 previous = spline.interpolate(0.0f);
    for (std::uint32_t k = 1; k <= kCurveSamples; ++k)
    {
        const Vector3 point = spline.interpolate(static_cast<float>(k) * 0.025f);
        // The length is the sum of 40 chords, a close lower estimate of the true arc length. It is
        // used only to space the noise.
        m_fCurveLength += (point - previous).length();
        previous = point;
    }
    const std::uint32_t segments = m_nPreparedSegments;
    m_curvePoints.resize(segments + 1);
    m_curveTangents.resize(segments + 1);
    m_curveNormals.resize(segments + 1);
    m_offsetPoints.resize(segments);
    for (std::uint32_t k = 0; k <= segments; ++k)
        m_curvePoints[k] = spline.interpolate(static_cast<float>(k) / static_cast<float>(segments));
    for (std::uint32_t k = 1; k <= segments; ++k)
    {
        m_curveTangents[k - 1] = (m_curvePoints[k] - m_curvePoints[k - 1]).normalisedCopy();
        m_curveNormals[k - 1] = stripPerpendicular(m_curveTangents[k - 1]);
    }
    // The last point has no following chord and borrows the tangent before it. The entry is needed
    // because regenerate reads tangent i + 1 for i up to segments - 1.
    m_curveTangents[segments] = m_curveTangents[segments - 1];
    m_curveNormals[segments] = stripPerpendicular(m_curveTangents[segments]);
}

void EffectLayerLighting::unprepare()
{
    EffectLayer::unprepare();
    clearStrip();
}

void EffectLayerLighting::restart()
{
    EffectLayer::restart();
    // A full timer makes the first active update regenerate at once, so the bolt does not wait one
    // interval with stale points.
    m_nTimer = m_nTimeSpin;
    m_nFlyElapsed = 0;
}

// Has an effect only with the external switch on. A straight bolt is drawn from the points stored
// by regenerate, so new ones show from the next regeneration, not at once.
void EffectLayerLighting::setBetweenPoints(const Vector3& begin, const Vector3& end)
{
    if (!m_bExtenal)
        return;
    m_vBeginPos = begin;
    m_vEndPos = end;
}

std::int32_t EffectLayerLighting::update(std::int32_t delta)
{
    const std::int32_t result = EffectLayer::update(delta);
    if (!m_bActive)
        return result;
    const auto step = [](std::int32_t value, std::int32_t delta) {
        // Added in 64 bits and clamped, so a timer near the 32-bit limit stays there and does not
        // overflow.
        return Math::ClampToInt(std::int64_t{value} + delta);
    };
    // Stops at the fly time, so the ratio in regenerate ends at 1. A fly time of 0 holds this at
    // 0, and regenerate then uses the full length.
    m_nFlyElapsed = std::min(step(m_nFlyElapsed, delta), m_nFlyTime);
    m_nTimer = step(m_nTimer, delta);
    if (m_nTimer < m_nTimeSpin)
        return result;
    // One regeneration an update at most, the remainder kept; an interval of 0 or
    // less regenerates every update.
    m_nTimer = m_nTimeSpin > 0 ? m_nTimer - m_nTimeSpin : 0;
    // One random reach for the whole curve per regeneration. Only curved strips read it; straight
    // bolts use m_fCurvedLen itself when drawn.
    m_fCurveOffset = Math::RangeRandom(0.0f, m_fCurvedLen);
    regenerate();
    return result;
}

// Rolls a new shape: first the current end points of a straight bolt, then an angle and an
// amplitude per point, then the displaced points of a curve. Without a prepared strip the arrays
// are empty and both loops do nothing.
void EffectLayerLighting::regenerate()
{
    ++m_nRegenerations;
    float length = m_fCurveLength;
    if (!m_bCurved)
    {
        Vector3 span = m_vEndPos - m_vBeginPos;
        // Coinciding points have no direction to divide out, so the bolt then stands one unit up
        // from the begin point.
        if (span.squaredLength() < 1e-5f)
            span = Vector3::UNIT_Y;
        const float spanLength = span.length();
        const Vector3 direction = span / spanLength;
        const float ratio = m_nFlyTime != 0 ? static_cast<float>(m_nFlyElapsed) / static_cast<float>(m_nFlyTime) : 1.0f;
        m_vCurrentBegin = m_vBeginPos;
        // The end flies out in proportion to the time passed: 300 of 500 ms puts it at 0.6 of the
        // span. It moves only here, so it advances in steps of the regeneration interval.
        m_vCurrentEnd = m_vBeginPos + direction * spanLength * ratio;
        length = spanLength * ratio;
    }
    // A random place in the noise for each regeneration; with a fixed start the bolt would keep
    // the same shape.
    const float start = Math::RangeRandom(0, 1022);
    const auto segments = static_cast<float>(m_nPreparedSegments);
    // Noise distance between neighbouring points. A length of 10 with 10 segments and a wavelength
    // of 2 gives 0.5, so a longer wavelength makes a smoother bolt.
    const float spacing = length / (segments * m_fWaveLen);
    for (std::size_t i = 0; i < m_angles.size(); ++i)
    {
        float noise[2];
        m_noise.getValue(static_cast<float>(i) * spacing + start, noise, 2);
        // The two noise values have separate uses: the first, in whole turns, picks the direction
        // around the bolt and the second the size of the push.
        m_angles[i] = noise[0] * kTwoPi;
        float t = static_cast<float>(i) / segments;
        // Later bolts run past 1 and are folded back: with 10 segments, i = 13 gives 1.3 and then
        // 0.3.
        if (t > 1.0f)
            t -= std::floor(t);
        m_amplitudes[i] = filteredAmplitude(m_nFilter, t, noise[1]);
    }
    for (std::size_t i = 0; i < m_offsetPoints.size(); ++i)
    {
        const Vector3 side = turnAbout(m_curveTangents[i + 1], m_angles[i]).rotate(m_curveNormals[i]);
        m_offsetPoints[i] = m_curvePoints[i + 1] + side * m_amplitudes[i] * m_fCurveOffset;
    }
}

inline void EffectLayerLighting::innerShape(float u, float start, float middle, float end, float& halfWidth,
                                            float& alpha) const
{
    // Two linear pieces that meet in the middle value at u = 0.5. With a start width of 0.1 and a
    // middle width of 0.8, u = 0.25 gives v = 0.5 and a half width of 0.45.
    if (u >= 0.5f)
    {
        const float v = 2.0f * u - 1.0f;
        halfWidth = (1.0f - v) * middle + v * end;
        alpha = v * m_fEndAlpha + (1.0f - v) * m_fMidderAlpha;
    }
    else
    {
        const float v = 2.0f * u;
        halfWidth = v * middle + (1.0f - v) * start;
        alpha = (1.0f - v) * m_fStartAlpha + v * m_fMidderAlpha;
    }
}

Matrix4 EffectLayerLighting::straightPlacement(const Matrix4& world) const
{
    Matrix4 rotation;
    rotation.fromQuaternion(quadTurn(m_vDirection, m_fSelfRotation) * m_qOrientation);
    Matrix4 placement;
    placement.makeScale(Vector3(m_fScale));
    placement = placement * rotation;
    // Added after scale and rotation, so neither of them alters the particle's position. The
    // node's matrix, when used, is multiplied on the right and acts last.
    placement.setTranslation(placement.getTranslation() + m_vPosition);
    return m_bExtenal ? placement : placement * world;
}

EffectLayerLighting::StripPaint EffectLayerLighting::stripPaint(float scale) const
{
    // The material must be set, which _updateRenderQueue checks. The last point index is at least
    // 2 for a prepared strip, so writePoint can divide by it.
    return {m_colour, m_pMaterial->getCurrentRect(), m_pMaterial->isUVSwap(), static_cast<float>(m_nPointCount - 1),
            scale};
}

inline void EffectLayerLighting::writePoint(EffectVertexFmt* vertices, std::uint32_t i, const StripPoint& point,
                                            const StripPaint& paint)
{
    EffectVertexFmt* pair = vertices + 2 * i;
    writeStripPair(pair, point.centre, point.side * (point.halfWidth * paint.scale),
                   stripColour(paint.colour, point.alpha));
    // The texture is stretched once over the whole strip, not per bolt: with 2 bolts of 4 segments
    // the far end, point 4, lies at 0.5.
    const float t = static_cast<float>(i) / paint.lastPoint;
    writeStripTexture(pair, paint.rect, paint.swap, t, 0.0f);
}

void EffectLayerLighting::drawStraight(const Matrix4& placement, EffectVertexFmt* vertices, float start, float middle,
                                       float end, float scale) const
{
    const Vector3 camera = stripCameraPosition(*this);
    const Camera* view = m_pEffect->getCurrentCamera();
    // Under an orthographic camera the sideways push is 100 times as long; the widths stay as they
    // are.
    const float offsetLength = view != nullptr && view->isOrthographic() != 0 ? m_fCurvedLen * 100.0f : m_fCurvedLen;
    const Vector3 begin = placement.transformAffine(m_vCurrentBegin);
    const Vector3 finish = placement.transformAffine(m_vCurrentEnd);
    Vector3 direction = finish - begin;
    const float length = direction.normalise();
    const Vector3 perpendicular = stripPerpendicular(direction);
    const std::uint32_t segments = m_nPreparedSegments;
    const StripPaint paint = stripPaint(scale);
    const float* angles = m_angles.data();
    const float* fractions = m_fractions.data();
    const float* amplitudes = m_amplitudes.data();
    const float startAlpha = m_fStartAlpha;
    const float endAlpha = m_fEndAlpha;
    // Index into the packed inner-point arrays. It moves only on inner points, since the shared
    // end points have no entry there.
    std::size_t m = 0;
    // Point i is point l of bolt i / segments, counted along rather than divided out.
    std::uint32_t l = 0;
    bool backwards = false;
    for (std::uint32_t i = 0; i < m_nPointCount; ++i)
    {
        StripPoint point{};
        if (l == 0)
        {
            // At a joint, backwards means the previous bolt has just arrived at the far end, so
            // the end point's width and alpha apply.
            point = backwards ? StripPoint{finish, {}, end, endAlpha} : StripPoint{begin, {}, start, startAlpha};
        }
        else
        {
            const Vector3 side = turnAbout(direction, angles[m]).rotate(perpendicular);
            point.centre = begin + direction * length * fractions[m] + side * offsetLength * amplitudes[m];
            // Counts from the begin point on returning bolts too, so the widths match the place
            // and not the drawing order. With 4 segments, point 5 has l = 1 and k = 3, hence u =
            // 0.75, the same as its fraction.
            const std::uint32_t k = backwards ? segments - l : l;
            innerShape(static_cast<float>(k) / static_cast<float>(segments), start, middle, end, point.halfWidth,
                       point.alpha);
            ++m;
        }
        // Perpendicular to both the bolt and the line of sight, which turns the strip's flat side
        // to the camera. The use-normal switch plays no part in straight bolts.
        point.side = direction.cross(point.centre - camera).normalisedCopy();
        writePoint(vertices, i, point, paint);
        if (++l == segments)
        {
            l = 0;
            backwards = !backwards;
        }
    }
}

// Draws the single bolt along the sampled curve. The node's matrix alone places the points; the
// particle's position and scale do not, although the widths passed in carry the particle's scale.
void EffectLayerLighting::drawCurved(const Matrix4& world, EffectVertexFmt* vertices, float start, float middle,
                                     float end, float scale) const
{
    const Vector3 camera = stripCameraPosition(*this);
    const Vector3 normal = m_pEffect->getParentSceneNode()->getWorldOrientation().rotate(m_vNormal);
    const auto viewOf = [&](const Vector3& centre) { return m_bUseNormal ? normal : centre - camera; };
    const std::uint32_t last = m_nPointCount - 1;
    const StripPaint paint = stripPaint(scale);
    Vector3 previous;
    Vector3 previousSide;
    for (std::uint32_t i = 0; i <= last; ++i)
    {
        StripPoint point{};
        if (i == 0)
        {
            point.centre = world.transformAffine(m_curvePoints.front());
            const Vector3 tangent = m_qOrientation.rotate(m_curveTangents.front());
            point.side = tangent.cross(viewOf(point.centre)).normalisedCopy();
            point.halfWidth = start;
            point.alpha = m_fStartAlpha;
        }
        else
        {
            if (i == last)
            {
                point.centre = world.transformAffine(m_curvePoints.back());
                point.halfWidth = end;
                point.alpha = m_fEndAlpha;
            }
            else
            {
                point.centre = world.transformAffine(m_offsetPoints[i - 1]);
                innerShape(static_cast<float>(i) / static_cast<float>(last), start, middle, end, point.halfWidth,
                           point.alpha);
            }
            point.side = ((point.centre - previous).cross(viewOf(point.centre))).normalisedCopy();
            // The cross product can change sign where the curve bends relative to the view.
            // Flipping it to agree with the previous point keeps the two edges from swapping and
            // twisting the strip.
            if (point.side.dot(previousSide) < 0.0f)
                point.side = -point.side;
        }
        previous = point.centre;
        previousSide = point.side;
        writePoint(vertices, i, point, paint);
    }
}

void EffectLayerLighting::_updateRenderQueue()
{
    // The point count also guards the curve arrays, which drawCurved reads without checking that
    // they are filled.
    if (!isQuadDrawable(*this) || m_nPointCount == 0 || m_pMaterial == nullptr)
        return;
    // Fits 16 bits: prepare made the arrays only then.
    const std::uint32_t vertexCount = m_nPreparedBolts * (m_nPreparedSegments + 1) * 2;
    const std::uint32_t indexCount = m_nPreparedBolts * m_nPreparedSegments * 6;
    const LockedQuad locked = lockLayerVertices(*this, false, vertexCount, indexCount, "EffectLayerLighting");
    if (locked.vertices == nullptr)
        return;
    SceneNode& node = *m_pEffect->getParentSceneNode();
    const Matrix4& world = node.getWorldMatrix();
    // Widths take the node's scaling from its x axis alone, on top of the particle's own scale
    // below.
    const float scale = node.getWorldScaling().x;
    const float start = m_fScale * m_fStartWidth;
    const float end = m_fScale * m_fEndWidth;
    const float middle = m_fScale * m_fMidderWidth;
    if (m_bCurved)
        drawCurved(world, locked.vertices, start, middle, end, scale);
    else
        drawStraight(straightPlacement(world), locked.vertices, start, middle, end, scale);
    // The quads number bolts * segments, one less than the points: 2 bolts of 4 segments give 8
    // quads, which account for the 48 indices locked above.
    writeStripIndices(locked.indices, locked.first, m_nPointCount - 1);
}

void EffectLayerLighting::mergeBoundingBox(Box& box)
{
    if (!m_bActive)
        return;
    const auto mergeAround = [&box](const Vector3& centre, float half) {
        box.mergePoint(centre + Vector3(half));
        box.mergePoint(centre - Vector3(half));
    };
    if (!m_bCurved)
    {
        // Mixes the fixed begin with the flown end, while the middle width is merged around the
        // midpoint of the full span. The points are merged as stored, without the node's or the
        // particle's placement.
        box.mergePoint(m_vBeginPos);
        box.mergePoint(m_vCurrentEnd);
        mergeAround(m_vBeginPos, m_fStartWidth);
        mergeAround(m_vCurrentEnd, m_fEndWidth);
        mergeAround((m_vBeginPos + m_vEndPos) * 0.5f, m_fMidderWidth);
        return;
    }
    // The sample nearest the widest place: index 5 of 10 segments, index 2 of 5.
    const std::size_t middle = m_nPreparedSegments / 2;
    for (std::size_t k = 0; k < m_curvePoints.size(); ++k)
    {
        if (k == middle)
            mergeAround(m_curvePoints[k], m_fMidderWidth);
        else
            box.mergePoint(m_curvePoints[k]);
    }
    // A curved strip has at least three points, so front and back exist.
    mergeAround(m_curvePoints.front(), m_fStartWidth);
    mergeAround(m_curvePoints.back(), m_fEndWidth);
}
}
