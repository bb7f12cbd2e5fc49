// The light gizmo's shapes, in the drawable's local frame (the light points along -Y): each
// kind's builder fills the gizmo's mesh buffers from its current values and its filler writes
// triangle lists of 24-byte vertices (position, normal) with 16-bit indices.
#include "engine/gizmo/GizmoLight.h"

#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ZEPH
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kTubeSides = 12;
constexpr std::size_t kTubeFloats = 6 * GizmoLight::TubeVertexCount;
// A side's vertices, as its corners near i (0), far i (1), near i+1 (2) and far i+1 (3).
constexpr std::size_t kSideCorners[6] = {0, 1, 3, 0, 3, 2};
constexpr std::size_t kCubeCorners = 8;
constexpr std::uint32_t kSpotTubes = 9;
constexpr std::uint32_t kAreaTubes = 13;
constexpr std::uint32_t kSpotWritten = kSpotTubes * GizmoLight::TubeVertexCount + 2 * GizmoLight::CubeVertexCount;

// cos and sin of theta_i = 30 degrees * i, i = 0 .. 12 (the last repeats the first).
struct SideTurns
{
    std::array<float, 13> cos{};
    std::array<float, 13> sin{};
    SideTurns()
    {
        for (std::size_t i = 0; i < 13; ++i)
        {
            cos[i] = static_cast<float>(std::cos(kPi / 6.0 * double(i)));
            sin[i] = static_cast<float>(std::sin(kPi / 6.0 * double(i)));
        }
    }
};

const SideTurns& sides()
{
    static const SideTurns turns;
    return turns;
}

float* put(float* out, const Vector3& position, const Vector3& normal)
{
    std::memcpy(out, &position.x, 3 * sizeof(float));
    std::memcpy(out + 3, &normal.x, 3 * sizeof(float));
    return out + 6;
}

using Four = float __attribute__((vector_size(16)));
using Eight = float __attribute__((vector_size(32)));
using Sixteen = float __attribute__((vector_size(64)));

// Copy j of the ring is its cross-section turned by phi_j about the ring's axis, each of its
// floats fixed + cos phi_j * along + sin phi_j * across, a vector of floats a step. The copy's
// last step starts a vector before its end, writing again what the step before wrote, so no step
// crosses into the next copy and none is a scalar tail.

template <typename Lanes, std::size_t floats>
[[gnu::always_inline]] inline void writeRingCopies(float* __restrict out,
                                                   const std::array<std::array<float, floats>, 3>& terms,
                                                   const float* __restrict turns, std::uint32_t copies)
{
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
    constexpr std::size_t w = sizeof(Lanes) / sizeof(float);
    static_assert(floats >= w);
    constexpr std::size_t steps = (floats + w - 1) / w;
    const float* fixed = terms[0].data();
    const float* along = terms[1].data();
    const float* across = terms[2].data();
    for (std::uint32_t j = 0; j < copies; ++j, out += floats)
    {
        const float c = turns[2 * j], s = turns[2 * j + 1];
#pragma GCC unroll 16
        for (std::size_t q = 0; q < steps; ++q)
        {
            const std::size_t at = std::min(q * w, floats - w);
            Lanes f, a, b;
            std::memcpy(&f, fixed + at, sizeof(Lanes));
            std::memcpy(&a, along + at, sizeof(Lanes));
            std::memcpy(&b, across + at, sizeof(Lanes));
            const Lanes v = f + c * a + s * b;
            std::memcpy(out + at, &v, sizeof(Lanes));
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Eight floats a step where the processor has AVX: the ring is most of the light shape's vertices,
// and its writer is bound by the number of its stores. No fused multiply-add: the floats stay
// those of the four-float form.
template <std::size_t floats>
__attribute__((target("avx"))) void writeRingCopiesAvx(float* __restrict out,
                                                       const std::array<std::array<float, floats>, 3>& terms,
                                                       const float* __restrict turns, std::uint32_t copies)
{
    writeRingCopies<Eight, floats>(out, terms, turns, copies);
}

// Sixteen floats a step where the processor has AVX-512: a copy's three rows of terms then fit in
// fifteen of its registers, loaded once for the whole ring rather than once a copy. AVX-512 has
// fused multiply-adds, which would change the floats: contraction is off here (for clang in the
// writer's body).
#if !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif
template <std::size_t floats>
__attribute__((target("avx512f"))) void writeRingCopiesAvx512(float* __restrict out,
                                                             const std::array<std::array<float, floats>, 3>& terms,
                                                             const float* __restrict turns, std::uint32_t copies)
{
    writeRingCopies<Sixteen, floats>(out, terms, turns, copies);
}
#if !defined(__clang__)
#pragma GCC pop_options
#endif

bool hasAvx()
{
    static const bool available = __builtin_cpu_supports("avx");
    return available;
}

bool hasAvx512()
{
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
}

// The floats of a tube's triangles sixteen at a time, a side's 36 repeating every nine steps:
// each lane's end component (of a.x a.y a.z b.x b.y b.z) and the lanes that are positions.
struct TubeStep
{
    alignas(64) std::int32_t end[16];
    std::uint16_t positions;
};
constexpr std::size_t kTubeSteps = kTubeFloats / 16;
constexpr std::size_t kSideSteps = 9;
static_assert(kTubeSteps * 16 == kTubeFloats && kSideSteps * 16 % 36 == 0 && kTubeSteps % kSideSteps == 0);

constexpr std::array<TubeStep, kSideSteps> tubeSteps()
{
    std::array<TubeStep, kSideSteps> steps{};
    for (std::size_t q = 0; q < kSideSteps; ++q)
    {
        for (std::size_t lane = 0; lane < 16; ++lane)
        {
            const std::size_t k = (16 * q + lane) % 36, corner = kSideCorners[k / 6], component = k % 6;
            // A normal's lane takes any end: it keeps the circle's float.
            steps[q].end[lane] = static_cast<std::int32_t>(component < 3 ? 3 * (corner & 1) + component : 0);
            if (component < 3)
                steps[q].positions = static_cast<std::uint16_t>(steps[q].positions | (1u << lane));
        }
    }
    return steps;
}

// A tube's triangles from its circle's floats as laid out in them (a unit offset in a
// position's lanes, the normal in a normal's): end + offset * r, the same floats as the corners'
// a + offset * r.
__attribute__((target("avx512f"))) float* writeTubeAvx512(float* __restrict out, const float* __restrict lanes,
                                                         const Vector3& a, const Vector3& b, float r)
{
    static constexpr std::array<TubeStep, kSideSteps> steps = tubeSteps();
    // Built in registers: a vector load of the six floats just stored would wait for the stores.
    const __m512 endVector = _mm512_set_ps(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, b.z, b.y, b.x,
                                           a.z, a.y, a.x);
    const __m512 radius = _mm512_set1_ps(r);
    __m512 end[kSideSteps];
#pragma GCC unroll 9
    for (std::size_t p = 0; p < kSideSteps; ++p)
        end[p] = _mm512_permutex2var_ps(endVector, _mm512_load_si512(steps[p].end), endVector);
    for (std::size_t round = 0; round < kTubeSteps / kSideSteps; ++round)
    {
#pragma GCC unroll 9
        for (std::size_t p = 0; p < kSideSteps; ++p, out += 16, lanes += 16)
        {
            const __m512 circle = _mm512_load_ps(lanes);
            _mm512_storeu_ps(out,
                             _mm512_mask_add_ps(circle, steps[p].positions, _mm512_mul_ps(circle, radius), end[p]));
        }
    }
    return out;
}
#endif

// A quad (q0, q1, q2, q3) as the triangles (q0, q1, q2) and (q0, q2, q3).
template <typename Corner>
float* putQuad(float* out, const std::array<std::int32_t, 4>& q, Corner corner)
{
    out = corner(out, q[0]);
    out = corner(out, q[1]);
    out = corner(out, q[2]);
    out = corner(out, q[0]);
    out = corner(out, q[2]);
    return corner(out, q[3]);
}
}

float GizmoLight::tubeRadius() const { return 0.5f * pixelsToWorld(m_position, m_fTubeWidthPx); }

std::int32_t GizmoLight::ringSegments(float x, std::int32_t least, std::int32_t most) const
{
    const Camera* camera = Camera::getActiveCamera();
    const float d = camera != nullptr ? (m_position - camera->getPosition()).length() : 0.0f;
    float detail = 2.0f * std::atan(0.5f * x / d);
    // A camera at the centre of a ring of no size: the largest detail, as for any ring there.
    if (std::isnan(detail))
        detail = 1.0f;
    detail = std::clamp(detail, 0.0f, 1.0f);
    return least + static_cast<std::int32_t>(static_cast<float>(most - least) * detail);
}

struct GizmoLight::TubeCircle
{
    TubeCircle(const Vector3& e1, const Vector3& e2, const Vector3& n1 = Vector3::ZERO,
               const Vector3& n2 = Vector3::ZERO)
    {
        const SideTurns& turn = sides();
        for (std::size_t i = 0; i < kTubeSides; ++i)
        {
            unit[i] = e1 * turn.cos[i] + e2 * turn.sin[i];
            normal[i] = n1 * turn.cos[i] + n2 * turn.sin[i];
        }
        for (std::size_t k = 0; k < kTubeFloats; ++k)
        {
            const std::size_t vertex = k / 6, component = k % 6;
            const std::size_t point = (vertex / 6 + kSideCorners[vertex % 6] / 2) % kTubeSides;
            lanes[k] = component < 3 ? unit[point].ptr()[component] : normal[point].ptr()[component - 3];
        }
    }
    std::array<Vector3, kTubeSides> unit;
    std::array<Vector3, kTubeSides> normal;
    // The tube's triangles laid out as they are written, a unit offset in each position and the
    // normal in each normal.
    alignas(64) std::array<float, kTubeFloats> lanes;
};

const GizmoLight::TubeCircle& GizmoLight::axisCircle(std::size_t first, std::size_t second)
{
    static const TubeCircle circles[3] = {{Vector3::UNIT_X, Vector3::UNIT_Y},
                                          {Vector3::UNIT_X, Vector3::UNIT_Z},
                                          {Vector3::UNIT_Y, Vector3::UNIT_Z}};
    return circles[first + second - 1];
}

void GizmoLight::buildTube(std::size_t t, const Vector3& a, const Vector3& b, float r, const TubeCircle& circle)
{
    m_tubes[t] = {a, b, r, &circle};
}

void GizmoLight::buildCube(std::size_t cube, const Vector3& centre)
{
    const float s = m_fHandleHalfSize;
    // Corner k: x negative when bit 1 is set, y when bit 2, z when bit 0.
    for (std::size_t k = 0; k < kCubeCorners; ++k)
        m_cubeCorners[kCubeCorners * cube + k] =
            centre + Vector3((k & 2) != 0 ? -s : s, (k & 4) != 0 ? -s : s, (k & 1) != 0 ? -s : s);
}

void GizmoLight::buildRing(float rc, float r, std::int32_t segments, bool aboutY, float drop)
{
    const auto copies = static_cast<std::size_t>(segments) + 1;
    if (m_ringTurnSegments != segments)
    {
        m_ringTurns.resize(2 * copies);
        for (std::size_t j = 0; j < copies; ++j)
        {
            const double phi = 2.0 * kPi * double(j) / double(segments);
            m_ringTurns[2 * j] = static_cast<float>(std::cos(phi));
            m_ringTurns[2 * j + 1] = static_cast<float>(std::sin(phi));
        }
        m_ringTurnSegments = segments;
    }
    // A point (x, 0, z) of the cross-section goes to (x cos, x sin, z) about Z and to
    // (x cos, z - drop, x sin) about Y; a normal (nx, 0, nz) alike, without the drop.
    const SideTurns& turn = sides();
    auto& [fixed, along, across] = m_ringTerms;
    for (std::size_t i = 0; i < RingProfilePoints; ++i)
    {
        const float x = r * turn.sin[i] + rc, z = r * turn.cos[i];
        const float nx = turn.sin[i], nz = turn.cos[i];
        float* f = &fixed[6 * i];
        float* c = &along[6 * i];
        float* s = &across[6 * i];
        const std::size_t sinAxis = aboutY ? 2 : 1, flatAxis = aboutY ? 1 : 2;
        for (std::size_t k = 0; k < 6; ++k)
            f[k] = c[k] = s[k] = 0.0f;
        c[0] = x;
        s[sinAxis] = x;
        f[flatAxis] = aboutY ? z - drop : z;
        c[3] = nx;
        s[3 + sinAxis] = nx;
        f[3 + flatAxis] = nz;
    }
    m_ringCopies = static_cast<std::uint32_t>(copies);
}

float* GizmoLight::writeTubes(float* __restrict out, std::size_t tubes) const
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx512())
    {
        for (std::size_t t = 0; t < tubes; ++t)
            out = writeTubeAvx512(out, m_tubes[t].circle->lanes.data(), m_tubes[t].from, m_tubes[t].to,
                                  m_tubes[t].radius);
        return out;
    }
#endif
    for (std::size_t t = 0; t < tubes; ++t)
    {
        const Tube& tube = m_tubes[t];
        // The near and far corner of each side, then the first side's again; side i is the quad
        // (near i, far i, far i+1, near i+1) as two triangles, each vertex one 24-byte copy.
        float corners[6 * (2 * kTubeSides + 2)];
        float* corner = corners;
        for (std::size_t i = 0; i < kTubeSides; ++i)
        {
            const Vector3 offset = tube.circle->unit[i] * tube.radius;
            corner = put(corner, tube.from + offset, tube.circle->normal[i]);
            corner = put(corner, tube.to + offset, tube.circle->normal[i]);
        }
        std::memcpy(corner, corners, 12 * sizeof(float));
        for (std::size_t i = 0; i < kTubeSides; ++i)
            for (std::size_t v = 0; v < 6; ++v, out += 6)
                std::memcpy(out, corners + 6 * (2 * i + kSideCorners[v]), 6 * sizeof(float));
    }
    return out;
}

float* GizmoLight::writeCubes(float* out, std::size_t cubes) const
{
    for (std::size_t cube = 0; cube < cubes; ++cube)
    {
        for (std::size_t f = 0; f < 6; ++f)
        {
            const Vector3& normal = m_faceNormals[f];
            const auto corner = [&](float* at, std::int32_t k) {
                return put(at, m_cubeCorners[kCubeCorners * cube + std::size_t(k)], normal);
            };
            out = putQuad(out, m_cubeFaces[cube][f], corner);
        }
    }
    return out;
}

float* GizmoLight::writeRing(float* __restrict out) const
{
    const float* turns = m_ringTurns.data();
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx512())
    {
        writeRingCopiesAvx512<RingCopyFloats>(out, m_ringTerms, turns, m_ringCopies);
        return out + std::size_t(m_ringCopies) * RingCopyFloats;
    }
    if (hasAvx())
    {
        writeRingCopiesAvx<RingCopyFloats>(out, m_ringTerms, turns, m_ringCopies);
        return out + std::size_t(m_ringCopies) * RingCopyFloats;
    }
#endif
    writeRingCopies<Four, RingCopyFloats>(out, m_ringTerms, turns, m_ringCopies);
    return out + std::size_t(m_ringCopies) * RingCopyFloats;
}

void GizmoLight::shapeIndices(std::int32_t segments, std::uint32_t following)
{
    if (m_indexSegments == segments && m_indexFollowing == following)
        return;
    m_indices.clear();
    const auto profile = static_cast<std::uint16_t>(RingProfilePoints);
    for (std::int32_t j = 0; j < segments; ++j)
    {
        for (std::uint16_t i = 0; i + 1 < profile; ++i)
        {
            const auto b = static_cast<std::uint16_t>(profile * j + i);
            m_indices.insert(m_indices.end(), {b, std::uint16_t(b + 1), std::uint16_t(b + profile + 1), b,
                                               std::uint16_t(b + profile + 1), std::uint16_t(b + profile)});
        }
    }
    const std::uint32_t ring = segments > 0 ? profile * std::uint32_t(segments + 1) : 0;
    for (std::uint32_t k = 0; k < following; ++k)
        m_indices.push_back(static_cast<std::uint16_t>(ring + k));
    m_indexSegments = segments;
    m_indexFollowing = following;
}

void GizmoLight::buildShape(GizmoVertexSink& sink)
{
    switch (m_lightType)
    {
    case Spot:
        buildSpot(sink);
        break;
    case Directional:
        buildDirectional(sink);
        break;
    case Point:
        buildPoint(sink);
        break;
    case Area:
        buildArea(sink);
        break;
    default:
        break;
    }
}

void GizmoLight::buildDirectional(GizmoVertexSink& sink)
{
    // Fixed sizes, not pixels: the arrow is 1.5 units long at every distance.
    const SideTurns& turn = sides();
    const float shaftEnd = -1.0f;
    static const TubeCircle shaft(Vector3::UNIT_X, Vector3::UNIT_Z, Vector3::UNIT_X, Vector3::UNIT_Y);
    buildTube(0, {0.0f, m_fArrowShaftTop - 0.5f, 0.0f}, {0.0f, shaftEnd, 0.0f}, 0.02f, shaft);
    for (std::size_t k = 0; k < kTubeSides; ++k)
    {
        m_arrowHeadVertices[k] = {m_fArrowHeadRadius * turn.cos[k], shaftEnd, m_fArrowHeadRadius * turn.sin[k]};
        m_arrowHeadNormals[k] = {turn.cos[k], turn.sin[k], 0.0f};
    }
    m_arrowHeadVertices[kTubeSides] = {0.0f, shaftEnd - m_fArrowHeadLength, 0.0f};
    m_arrowHeadNormals[kTubeSides] = Vector3::UNIT_Z;

    float* out = nullptr;
    if (!sink.lockVertices(DirectionalVertexCount, out))
        return;
    out = writeTubes(out, 1);
    // The head has no base cap.
    for (std::size_t k = 0; k < kTubeSides; ++k)
        for (std::size_t v : {kTubeSides, k, (k + 1) % kTubeSides})
            out = put(out, m_arrowHeadVertices[v], m_arrowHeadNormals[v]);
}

void GizmoLight::buildPoint(GizmoVertexSink& sink)
{
    const std::int32_t n = ringSegments(0.9f * m_fRange, 32, 128);
    m_ringSegments = n;
    buildRing(m_fRange, tubeRadius(), n, false, 0.0f);
    buildCube(0, {0.0f, 0.0f, m_fRange});

    float* out = nullptr;
    if (m_ringCopies == 0 || !sink.lockVertices(ringVertexCount() + CubeVertexCount, out))
        return;
    out = writeCubes(writeRing(out), 1);
    shapeIndices(n, CubeVertexCount);
    sink.setIndices(m_indices);
}

void GizmoLight::buildSpot(GizmoVertexSink& sink)
{
    const float range = m_fRange;
    const float rc = range * std::tan(m_fAngle * 0.5f * static_cast<float>(kPi / 180.0));
    const float r = tubeRadius();
    const std::int32_t n = ringSegments(0.9f * rc, 32, 90);
    m_ringSegments = n;
    buildRing(rc, r, n, true, range);
    // sin and cos of alpha_k = 45 degrees * k, the edge tubes' turns about the axis.
    static const std::array<std::array<float, 2>, 8> edgeTurns = [] {
        std::array<std::array<float, 2>, 8> turns{};
        for (std::size_t k = 0; k < turns.size(); ++k)
        {
            const double alpha = kPi / 4.0 * double(k);
            turns[k] = {static_cast<float>(std::sin(alpha)), static_cast<float>(std::cos(alpha))};
        }
        return turns;
    }();
    for (std::size_t k = 0; k < edgeTurns.size(); ++k)
        buildTube(k, Vector3::ZERO, {rc * edgeTurns[k][0], -range, rc * edgeTurns[k][1]}, r, axisCircle(0, 1));
    buildTube(8, Vector3::ZERO, {0.0f, -range, 0.0f}, r, axisCircle(0, 2));
    buildCube(0, {0.0f, -range, 0.0f});
    buildCube(1, {0.0f, -range, rc});

    // Only what is written is reserved: no index reaches past it.
    float* out = nullptr;
    if (m_ringCopies == 0 || !sink.lockVertices(ringVertexCount() + kSpotWritten, out))
        return;
    out = writeCubes(writeTubes(writeRing(out), kSpotTubes), 2);
    shapeIndices(n, kSpotWritten);
    sink.setIndices(m_indices);
}

void GizmoLight::buildArea(GizmoVertexSink& sink)
{
    const float r = tubeRadius();
    const float range = m_fRange;
    const float w = m_fWidth * 0.5f, l = m_fLength * 0.5f;
    const FarRectangle far = farRectangle();
    const float fw = far.width * 0.5f, fl = far.length * 0.5f;
    const TubeCircle &xy = axisCircle(0, 1), &xz = axisCircle(0, 2), &yz = axisCircle(1, 2);
    struct Edge
    {
        Vector3 from, to;
        const TubeCircle& circle;
    };
    const Edge edges[kAreaTubes] = {
        {{-l, 0, -w}, {l, 0, -w}, yz},
        {{-l, 0, w}, {l, 0, w}, yz},
        {{-l, 0, -w}, {-l, 0, w}, xy},
        {{l, 0, -w}, {l, 0, w}, xy},
        {{-fl, -range, -fw}, {fl, -range, -fw}, yz},
        {{-fl, -range, fw}, {fl, -range, fw}, yz},
        {{-fl, -range, -fw}, {-fl, -range, fw}, xy},
        {{fl, -range, -fw}, {fl, -range, fw}, xy},
        {{-l, 0, -w}, {-fl, -range, -fw}, xz},
        {{l, 0, -w}, {fl, -range, -fw}, xz},
        {{-l, 0, w}, {-fl, -range, fw}, xz},
        {{l, 0, w}, {fl, -range, fw}, xz},
        {{0, 0, 0}, {0, -range, 0}, xz},
    };
    for (std::size_t t = 0; t < kAreaTubes; ++t)
        buildTube(t, edges[t].from, edges[t].to, r, edges[t].circle);
    buildCube(0, {0.0f, -range, 0.0f});
    buildCube(1, {-fl, -range, fw});
    buildCube(2, {0.0f, 0.0f, -w});
    buildCube(3, {-l, 0.0f, 0.0f});

    float* out = nullptr;
    if (!sink.lockVertices(AreaVertexCount, out))
        return;
    writeCubes(writeTubes(out, kAreaTubes), 4);
    shapeIndices(0, AreaVertexCount);
    sink.setIndices(m_indices);
}
}
