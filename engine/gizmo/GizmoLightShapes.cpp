// The light gizmo's shapes, in the drawable's local frame (the light points along -Y): each
// kind's builder fills the gizmo's mesh buffers from its current values and its filler writes
// triangle lists of 24-byte vertices (position, normal) with 16-bit indices.
#include "engine/gizmo/GizmoLight.h"

#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kTubeSides = 12;
constexpr std::size_t kVerticesPerTube = 2 * kTubeSides;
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

void GizmoLight::buildTube(std::size_t t, const Vector3& a, const Vector3& b, float r, const Vector3& e1,
                           const Vector3& e2, const Vector3& n1, const Vector3& n2)
{
    const SideTurns& turn = sides();
    const std::size_t first = kVerticesPerTube * t;
    for (std::size_t i = 0; i < kTubeSides; ++i)
    {
        const Vector3 offset = (e1 * turn.cos[i] + e2 * turn.sin[i]) * r;
        const Vector3 normal = n1 * turn.cos[i] + n2 * turn.sin[i];
        m_tubeVertices[first + 2 * i] = a + offset;
        m_tubeVertices[first + 2 * i + 1] = b + offset;
        m_tubeNormals[first + 2 * i] = normal;
        m_tubeNormals[first + 2 * i + 1] = normal;
    }
    const auto base = static_cast<std::int32_t>(first);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTubeSides); ++i)
    {
        // The last quad closes onto the first pair.
        const std::int32_t next = i + 1 < static_cast<std::int32_t>(kTubeSides) ? 2 * i + 2 : 0;
        m_tubeQuads[kTubeSides * t + std::size_t(i)] = {base + 2 * i, base + 2 * i + 1, base + next + 1, base + next};
    }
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
    const Vector3* __restrict vertices = m_tubeVertices.data();
    const Vector3* __restrict normals = m_tubeNormals.data();
    const auto corner = [vertices, normals](float* at, std::int32_t v) {
        return put(at, vertices[v], normals[v]);
    };
    for (std::size_t q = 0; q < kTubeSides * tubes; ++q)
        out = putQuad(out, m_tubeQuads[q], corner);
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
    // Copy j is the cross-section turned by phi_j about the ring's axis, each of its floats
    // fixed + cos phi_j * along + sin phi_j * across, four floats at a time.
    using Four = float __attribute__((vector_size(16)));
    static_assert(RingCopyFloats % 2 == 0);
    constexpr std::size_t fours = RingCopyFloats / 4;
    const float* fixed = m_ringTerms[0].data();
    const float* along = m_ringTerms[1].data();
    const float* across = m_ringTerms[2].data();
    Four f[fours], a[fours], b[fours];
    for (std::size_t q = 0; q < fours; ++q)
    {
        std::memcpy(&f[q], fixed + 4 * q, sizeof(Four));
        std::memcpy(&a[q], along + 4 * q, sizeof(Four));
        std::memcpy(&b[q], across + 4 * q, sizeof(Four));
    }
    const float* __restrict turns = m_ringTurns.data();
    for (std::uint32_t j = 0; j < m_ringCopies; ++j, out += RingCopyFloats)
    {
        const float c = turns[2 * j], s = turns[2 * j + 1];
        for (std::size_t q = 0; q < fours; ++q)
        {
            const Four v = f[q] + c * a[q] + s * b[q];
            std::memcpy(out + 4 * q, &v, sizeof(Four));
        }
        for (std::size_t k = 4 * fours; k < RingCopyFloats; ++k)
            out[k] = fixed[k] + c * along[k] + s * across[k];
    }
    return out;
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
    buildTube(0, {0.0f, m_fArrowShaftTop - 0.5f, 0.0f}, {0.0f, shaftEnd, 0.0f}, 0.02f, Vector3::UNIT_X,
              Vector3::UNIT_Z, Vector3::UNIT_X, Vector3::UNIT_Y);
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
    for (std::size_t k = 0; k < 8; ++k)
    {
        const double alpha = kPi / 4.0 * double(k);
        const Vector3 rim(rc * static_cast<float>(std::sin(alpha)), -range, rc * static_cast<float>(std::cos(alpha)));
        buildTube(k, Vector3::ZERO, rim, r, Vector3::UNIT_X, Vector3::UNIT_Y);
    }
    buildTube(8, Vector3::ZERO, {0.0f, -range, 0.0f}, r, Vector3::UNIT_X, Vector3::UNIT_Z);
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
    const Vector3 &ex = Vector3::UNIT_X, &ey = Vector3::UNIT_Y, &ez = Vector3::UNIT_Z;
    struct Edge
    {
        Vector3 from, to;
        const Vector3 &e1, &e2;
    };
    const Edge edges[kAreaTubes] = {
        {{-l, 0, -w}, {l, 0, -w}, ey, ez},
        {{-l, 0, w}, {l, 0, w}, ey, ez},
        {{-l, 0, -w}, {-l, 0, w}, ex, ey},
        {{l, 0, -w}, {l, 0, w}, ex, ey},
        {{-fl, -range, -fw}, {fl, -range, -fw}, ey, ez},
        {{-fl, -range, fw}, {fl, -range, fw}, ey, ez},
        {{-fl, -range, -fw}, {-fl, -range, fw}, ex, ey},
        {{fl, -range, -fw}, {fl, -range, fw}, ex, ey},
        {{-l, 0, -w}, {-fl, -range, -fw}, ex, ez},
        {{l, 0, -w}, {fl, -range, -fw}, ex, ez},
        {{-l, 0, w}, {-fl, -range, fw}, ex, ez},
        {{l, 0, w}, {fl, -range, fw}, ex, ez},
        {{0, 0, 0}, {0, -range, 0}, ex, ez},
    };
    for (std::size_t t = 0; t < kAreaTubes; ++t)
        buildTube(t, edges[t].from, edges[t].to, r, edges[t].e1, edges[t].e2);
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
