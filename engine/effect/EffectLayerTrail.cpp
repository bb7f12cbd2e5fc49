// Block of the trail after the common layer block (EffectLayer.cpp), raw
// little-endian:
//   float32 x3  first offset from the particle, scaled and turned with it
//   float32 x3  second offset
//   int32       life of a sample, ms
//   uint8       follow parent: samples kept in the node's space instead of the
//   world's uint8       smoothing switch (from 0x10003 on) float32 smoothing
//   density, points per sample gap, held in [0.1, 100] (from 0x10003 on)
#include "engine/effect/EffectLayerTrail.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kVersionWithSmoothing = 0x10003;

float clampedBezierStep(float step)
{
    // Not a number counts as the lowest density.
    return step > EffectLayerTrail::kMinBezierStep ? std::min(step, EffectLayerTrail::kMaxBezierStep)
                                                   : EffectLayerTrail::kMinBezierStep;
}
}

const EffectField<EffectLayerTrail> EffectLayerTrail::kFields[6] = {
    vectorField("layer_tr_position1", EPT_VECTOR3, &EffectLayerTrail::m_vPosition1),
    vectorField("layer_tr_position2", EPT_VECTOR3, &EffectLayerTrail::m_vPosition2),
    intField("layer_tr_durationtime", &EffectLayerTrail::m_nDurationTime),
    boolField("layer_tr_fallowparent", &EffectLayerTrail::m_bFallowParent),
    boolField("layer_tr_usebezier", &EffectLayerTrail::m_bUseBezier, kVersionWithSmoothing),
    {"layer_tr_bezierstep", EPT_FLOAT_FINE, &EffectLayerTrail::m_fBezierStep, nullptr, nullptr, nullptr, nullptr,
     kVersionWithSmoothing},
};

EffectLayerTrail::EffectLayerTrail() : EffectFieldLayer(kType) {}

EffectLayerTrail::EffectLayerTrail(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
}

bool EffectLayerTrail::setPropertyValue(const String& name, const String& value)
{
    const bool known = EffectFieldLayer::setPropertyValue(name, value);
    m_fBezierStep = clampedBezierStep(m_fBezierStep);
    return known;
}

void EffectLayerTrail::importData(DataStream& stream, std::uint32_t version)
{
    EffectFieldLayer::importData(stream, version);
    m_fBezierStep = clampedBezierStep(m_fBezierStep);
}

void EffectLayerTrail::unprepare()
{
    EffectLayer::unprepare();
    m_samples.clear();
    m_vLastSampled = Vector3(0.0f);
}

const Matrix4& EffectLayerTrail::nodeWorldMatrix() const
{
    SceneNode* node = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    return node != nullptr ? node->getWorldMatrix() : Matrix4::IDENTITY;
}

std::int32_t EffectLayerTrail::update(std::int32_t delta)
{
    const std::int32_t result = EffectLayer::update(delta);
    if (!m_bActive)
        return result;
    const Matrix4& world = nodeWorldMatrix();
    const Vector3 current = m_bFallowParent ? m_vPosition : world.transformAffine(m_vPosition);
    auto dying = m_samples.begin();
    for (; dying != m_samples.end(); ++dying)
    {
        // In 64 bits: a negative step must not wrap a long life.
        const std::int64_t left = static_cast<std::int64_t>(dying->life) - delta;
        dying->life = Math::ClampToInt(left);
        if (dying->life <= 0)
            break;
    }
    m_samples.erase(dying, m_samples.end());
    if (current.squaredDistance(m_vLastSampled) > kSampleDistanceSquared)
    {
        m_vLastSampled = current;
        addSample(world);
    }
    return result;
}

void EffectLayerTrail::addSample(const Matrix4& world)
{
    const Quaternion self =
        std::fabs(m_fSelfRotation) > 1.0f ? quadTurn(m_vDirection, m_fSelfRotation) : Quaternion::IDENTITY;
    const Quaternion turn = self * m_qOrientation;
    TrailElement sample;
    sample.first = turn.rotate(m_vPosition1 * m_fScale) + m_vPosition;
    sample.second = turn.rotate(m_vPosition2 * m_fScale) + m_vPosition;
    if (!m_bFallowParent)
    {
        sample.first = world.transformAffine(sample.first);
        sample.second = world.transformAffine(sample.second);
    }
    sample.life = m_nDurationTime;
    m_samples.push_front(sample);
}

namespace
{
// The Bezier curve of degree count - 1 with these control points of Width floats at t, by de
// Casteljau in single precision; scratch holds count x Width floats. A width known when
// compiling lets each level run as whole points, which the compiler turns into vector arithmetic.
template <std::size_t Width>
void evaluateBezier(const float* control, std::size_t count, float t, float* __restrict scratch, float* out)
{
    std::memcpy(scratch, control, count * Width * sizeof(float));
    const float s = 1.0f - t;
    for (std::size_t level = 1; level < count; ++level)
    {
        const std::size_t last = count - level;
        for (std::size_t k = 0; k < last; ++k)
        {
            float* point = scratch + k * Width;
            const float* next = point + Width;
            for (std::size_t c = 0; c < Width; ++c)
                point[c] = s * point[c] + t * next[c];
        }
    }
    std::memcpy(out, scratch, Width * sizeof(float));
}
}

void EffectLayerTrail::smoothSamples()
{
    const std::size_t n = m_samples.size();
    m_firstControls.clear();
    m_restControls.clear();
    for (const TrailElement& sample : m_samples)
    {
        m_firstControls.insert(m_firstControls.end(), {sample.first.x, sample.first.y, sample.first.z});
        m_restControls.insert(m_restControls.end(),
                              {sample.second.x, sample.second.y, sample.second.z, static_cast<float>(sample.life)});
    }
    m_scratch.resize(4 * n);
    const auto steps = static_cast<std::int64_t>(static_cast<float>(n - 1) * m_fBezierStep);
    const float step = 1.0f / static_cast<float>(steps);
    m_drawn.reserve(static_cast<std::size_t>(steps) + 1);
    // Accumulated in single precision, so rounding can end the walk just short of
    // t = 1; with no steps the step is infinite and only t = 0 is taken.
    for (float t = 0.0f; t <= 1.0f; t += step)
    {
        float first[3];
        float rest[4];
        evaluateBezier<3>(m_firstControls.data(), n, t, m_scratch.data(), first);
        evaluateBezier<4>(m_restControls.data(), n, t, m_scratch.data(), rest);
        m_drawn.push_back({Vector3(first[0], first[1], first[2]), Vector3(rest[0], rest[1], rest[2]),
                           static_cast<std::int32_t>(rest[3])});
    }
}

void EffectLayerTrail::collectDrawnSamples()
{
    m_drawn.clear();
    if (m_bUseBezier)
        smoothSamples();
    else
        m_drawn.assign(m_samples.begin(), m_samples.end());
}

void EffectLayerTrail::_updateRenderQueue()
{
    if (!isQuadDrawable(*this) || m_samples.size() < 2 || m_pMaterial == nullptr)
        return;
    // The samples themselves are never replaced: the smoothed ones are drawn from
    // their own array.
    collectDrawnSamples();
    const auto n = static_cast<std::uint32_t>(m_drawn.size());
    if (n < 2)
        return;
    const LockedQuad locked = lockLayerVertices(*this, false, 2 * n, 6 * n - 6, "EffectLayerTrail");
    if (locked.vertices == nullptr)
        return;
    const Matrix4& world = nodeWorldMatrix();
    const EffectMaterial::UVRect& rect = m_pMaterial->getCurrentRect();
    const bool swap = m_pMaterial->isUVSwap();
    // A life of 0 or less leaves no sample alive past one update; a ribbon drawn
    // then is clear.
    const float life = static_cast<float>(m_nDurationTime);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const TrailElement& sample = m_drawn[k];
        const float ratio = m_nDurationTime > 0 ? static_cast<float>(sample.life) / life : 0.0f;
        const std::uint32_t colour = Color(m_colour.r, m_colour.g, m_colour.b, m_colour.a * ratio).getAsABGR();
        const Vector3 second = m_bFallowParent ? world.transformAffine(sample.second) : sample.second;
        const Vector3 first = m_bFallowParent ? world.transformAffine(sample.first) : sample.first;
        EffectVertexFmt* pair = locked.vertices + 2 * k;
        pair[0] = {second.x, second.y, second.z, colour, 0.0f, 0.0f};
        pair[1] = {first.x, first.y, first.z, colour, 0.0f, 0.0f};
        if (!swap)
        {
            const float u = rect.rightU - (rect.rightU - rect.leftU) * ratio;
            pair[0].u = u;
            pair[0].v = rect.bottomV;
            pair[1].u = u;
            pair[1].v = rect.topV;
        }
        else
        {
            const float v = rect.bottomV - (rect.bottomV - rect.topV) * ratio;
            pair[0].u = rect.leftU;
            pair[0].v = v;
            pair[1].u = rect.rightU;
            pair[1].v = v;
        }
    }
    for (std::uint32_t k = 0; k + 1 < n; ++k)
    {
        const auto b = static_cast<std::uint16_t>(locked.first + 2 * k);
        std::uint16_t* quad = locked.indices + 6 * k;
        quad[0] = b;
        quad[1] = static_cast<std::uint16_t>(b + 1);
        quad[2] = static_cast<std::uint16_t>(b + 2);
        quad[3] = static_cast<std::uint16_t>(b + 2);
        quad[4] = static_cast<std::uint16_t>(b + 1);
        quad[5] = static_cast<std::uint16_t>(b + 3);
    }
}

void EffectLayerTrail::mergeBoundingBox(Box& box)
{
    if (!m_bActive)
        return;
    for (const TrailElement& sample : m_samples)
    {
        box.mergePoint(sample.first);
        box.mergePoint(sample.second);
    }
}
}
