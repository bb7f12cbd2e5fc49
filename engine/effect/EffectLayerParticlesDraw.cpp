/*
 * Turns the layer's live particle records into vertices and indices of one locked renderable a
 * frame, and merges their extents into a bounding box. _updateRenderQueue picks one of two walks
 * over m_activeList: camera-dependent quads, or the mesh of a renderer controller placed on each
 * particle. Both read the shared axes once through quadFrame, lock room for the whole live list
 * through lockFrame, pack what they draw at the front and hand the unused room back with
 * releaseLockPtr. buildQuad holds the geometry for both walks; the quad walk repeats its plainest
 * case in SSE2 lanes, so the two must stay in step.
 */
#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectLayerParticles.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectRendererController.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Vector3Lanes.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
namespace
{
// A renderable's counts are 16-bit: a frame needing more draws nothing.
constexpr std::uint64_t kMaxLockCount = 0xFFFF;

bool isTurned(float degrees) { return std::fabs(degrees) > 1.0f; }

#if defined(__SSE2__)
// A matrix held in registers for the length of a walk. The first three rows are weighted by x, y
// and z, and the fourth is the translation added last.
struct AffineRows
{
    __m128 row[4];
};

// Unaligned loads, so a Matrix4 may lie at any float address.
AffineRows affineRows(const Matrix4& matrix)
{
    return {{_mm_loadu_ps(&matrix.m[0]), _mm_loadu_ps(&matrix.m[4]), _mm_loadu_ps(&matrix.m[8]),
             _mm_loadu_ps(&matrix.m[12])}};
}

// Matrix4::transformAffine a lane a coordinate, each lane in its order of operations: the same
// bits in the first three lanes.
[[gnu::always_inline]] inline __m128 transformAffine(const AffineRows& matrix, __m128 point)
{
    // The shuffles 0x00, 0x55 and 0xAA spread x, y and z over all lanes. The point's fourth lane
    // is not read, so whatever it holds cannot reach the result.
    __m128 out = _mm_mul_ps(_mm_shuffle_ps(point, point, 0x00), matrix.row[0]);
    out = _mm_add_ps(out, _mm_mul_ps(_mm_shuffle_ps(point, point, 0x55), matrix.row[1]));
    out = _mm_add_ps(out, _mm_mul_ps(_mm_shuffle_ps(point, point, 0xAA), matrix.row[2]));
    return _mm_add_ps(out, matrix.row[3]);
}

// The point's first three lanes, then the colour over the fourth, and the texture corner.
[[gnu::always_inline]] inline void writeVertex(EffectVertexFmt& vertex, __m128 point, std::uint32_t colour, float u,
                                               float v)
{
    // This store is 16 bytes wide and spills over x, y and z into the colour that follows them.
    // The colour has to be written after it, or it would be overwritten.
    _mm_storeu_ps(&vertex.x, point);
    vertex.colour = colour;
    vertex.u = u;
    vertex.v = v;
}
#endif

// The material's rectangle of the frame narrowed by the particle's fraction: u0, v0, u1, v1. The
// rectangle is the walk's own copy: read through the material, it was loaded again for every
// particle, as the vertex stores might have changed it.
[[gnu::always_inline]] inline void narrowedRect(const EffectMaterial::UVRect& rect, const EffectParticle& particle,
                                                float (&uv)[4])
{
    // Fractions 0 and 2 run across u, 1 and 3 along v. With leftU 0.5, rightU 0.75 and a fraction
    // of 0.5, u becomes 0.5 + 0.25 * 0.5 = 0.625; fractions of 0 and 1 give back the whole
    // rectangle.
    const float du = rect.rightU - rect.leftU;
    const float dv = rect.bottomV - rect.topV;
    uv[0] = rect.leftU + du * particle.m_fUVFraction[0];
    uv[1] = rect.topV + dv * particle.m_fUVFraction[1];
    uv[2] = rect.leftU + du * particle.m_fUVFraction[2];
    uv[3] = rect.topV + dv * particle.m_fUVFraction[3];
}
}

void EffectLayerParticles::applyRenderableParams(EffectRenderable& renderable) const
{
    // Without an effect or a material the renderable keeps the settings it came with.
    if (m_pEffect == nullptr || m_pMaterial == nullptr)
        return;
    renderable.setSpecial(m_pEffect->isSpecial());
    renderable.setAlpha(m_pMaterial->getAlpha());
    renderable.setColor(m_pMaterial->getColour());
}

// Gathers what does not change from particle to particle, so that a walk pays for it once. The
// layer must have its effect set, as m_pEffect is used unchecked.
EffectLayerParticles::QuadFrame EffectLayerParticles::quadFrame() const
{
    QuadFrame frame;
    SceneNode* node = m_pEffect->getParentSceneNode();
    // A null world means the corners are final as built: either the particles do not follow the
    // effect or it has no parent node.
    if (m_bFollowParent && node != nullptr)
        frame.world = &node->getWorldMatrix();
    const Quaternion& local = m_pEffect->getLocalCameraOrientation();
    const Camera* camera = m_pEffect->getCurrentCamera();
    if (!m_b3DBillboard)
    {
        // Quads that follow the effect still go through the node's matrix, so their axes come from
        // the effect's local camera orientation. Quads left in world space take the camera's own
        // orientation, and fall back to the local one when there is no camera.
        const Quaternion& view = m_bFollowParent || camera == nullptr ? local : camera->getOrientation();
        frame.xAxis = view.rotate(Vector3::UNIT_X);
        frame.yAxis = view.rotate(Vector3::UNIT_Y);
    }
    else if (camera != nullptr && camera->isOrthographic() != 0)
    {
        frame.orthographic = true;
        // The local orientation applied to the negative Z axis, written out for a unit quaternion:
        // the identity gives (0, 0, -1). An orthographic camera looks along one direction
        // everywhere, so this serves every quad of the frame.
        frame.view = Vector3(-2.0f * (local.x * local.z + local.w * local.y), 2.0f * (local.w * local.x - local.y * local.z),
                             2.0f * (local.x * local.x + local.y * local.y) - 1.0f);
    }
    else
        frame.view = m_pEffect->getLocalCameraPosition();
    return frame;
}

void EffectLayerParticles::buildOrientedQuad(Vector3 (&corners)[4], float xs0, float xs1, float e0, float e1,
                                             const EffectParticle& particle, const QuadFrame& frame) const
{
    const float turn = particle.m_fSelfRotation;
    // m_b3DTrans lays the quad in the XZ plane instead of the XY plane; the edges arrive already
    // scaled.
    const Vector3 local[4] = {
        m_b3DTrans ? Vector3(xs0, 0.0f, e0) : Vector3(xs0, e0, 0.0f),
        m_b3DTrans ? Vector3(xs1, 0.0f, e0) : Vector3(xs1, e0, 0.0f),
        m_b3DTrans ? Vector3(xs0, 0.0f, e1) : Vector3(xs0, e1, 0.0f),
        m_b3DTrans ? Vector3(xs1, 0.0f, e1) : Vector3(xs1, e1, 0.0f),
    };
    // Here the spin is taken about the particle's move direction, whereas buildQuad turns its
    // quads about their own normal.
    const Quaternion spin = isTurned(turn) ? quadTurn(particle.m_vDirection, turn) : Quaternion::IDENTITY;
    Matrix4 placement;
    placement.fromQuaternion(spin * particle.m_qOrientation);
    placement.setTranslation(particle.m_vPosition);
    // The particle's placement acts on a corner first and the node's matrix second, so one product
    // serves all four corners.
    if (frame.world != nullptr)
        placement = placement * *frame.world;
    for (int i = 0; i < 4; ++i)
        corners[i] = placement.transformAffine(local[i]);
}

// Inline, as is narrowedRect: called, their corners and texture corners went through memory and
// were read back before their piecewise stores had landed, on every quad.
[[gnu::always_inline]] inline void EffectLayerParticles::buildQuad(Vector3 (&corners)[4], float left, float right,
                                                                   float bottom, float top, float width, float height,
                                                                   const EffectParticle& particle,
                                                                   const QuadFrame& frame) const
{
    // Layer scale 2, width 3 and particle scale 0.5 give an edge of 3; with m_bNoScaleWidth the
    // particle's scale drops out and it is 6. The lane path in writeQuads repeats this sum and has
    // to change with it.
    const float xs = m_fScale * width * (m_bNoScaleWidth ? 1.0f : particle.m_fScale);
    const float ys = m_fScale * height * (m_bNoScaleHeight ? 1.0f : particle.m_fScale);
    const Vector3& position = particle.m_vPosition;
    const float turn = particle.m_fSelfRotation;
    if (m_b3DBillboard && !m_bPrependicular)
    {
        // Its own array: handed to the call, the caller's corners would live in memory on the
        // camera-facing path too.
        Vector3 oriented[4];
        buildOrientedQuad(oriented, left * xs, right * xs, bottom * ys, top * ys, particle, frame);
        std::copy(oriented, oriented + 4, corners);
        return;
    }
    Vector3 xAxis = frame.xAxis;
    Vector3 yAxis = frame.yAxis;
    if (m_b3DBillboard)
    {
        // The perpendicular billboard: its height runs along the particle's move direction, and
        // its width across the line of sight. A perspective view needs that line for each
        // particle, from the camera position to the record; an orthographic one has it ready in
        // the frame.
        Vector3 toQuad = frame.view;
        if (!frame.orthographic)
        {
            toQuad = position - frame.view;
            toQuad.normalise();
        }
        // A line of sight of (0, 0, -1) crossed with the X axis gives (0, -1, 0) as the width
        // axis.
        xAxis = toQuad.cross(Vector3::UNIT_X);
        xAxis.normalise();
        yAxis = particle.m_vDirection;
    }
    // The corners are first built around the origin, so that the spin below turns the quad about
    // its centre point and does not swing it around the effect.
    const Vector3 lowY = yAxis * (bottom * ys);
    const Vector3 highY = yAxis * (top * ys);
    const Vector3 leftX = xAxis * (left * xs);
    const Vector3 rightX = xAxis * (right * xs);
    // Held as values until placed: corners built in the array and read back in a loop were
    // read before their stores had landed.
    Vector3 c0 = lowY + leftX;
    Vector3 c1 = lowY + rightX;
    Vector3 c2 = highY + leftX;
    Vector3 c3 = highY + rightX;
    if (isTurned(turn))
    {
        // The cross product of the two diagonals points along xAxis cross yAxis, so the normal
        // follows from the corners whichever way the axes were chosen.
        Vector3 normal = (c3 - c0).cross(c2 - c1);
        normal.normalise();
        const Quaternion spin = quadTurn(normal, turn);
        c0 = spin.rotate(c0);
        c1 = spin.rotate(c1);
        c2 = spin.rotate(c2);
        c3 = spin.rotate(c3);
    }
    // The position goes on after the spin and before the node's matrix, because a following
    // record's position is in the effect's space.
    c0 += position;
    c1 += position;
    c2 += position;
    c3 += position;
    if (frame.world != nullptr)
    {
        c0 = frame.world->transformAffine(c0);
        c1 = frame.world->transformAffine(c1);
        c2 = frame.world->transformAffine(c2);
        c3 = frame.world->transformAffine(c3);
    }
    corners[0] = c0;
    corners[1] = c1;
    corners[2] = c2;
    corners[3] = c3;
}

void EffectLayerParticles::buildParticleQuad(Vector3 (&corners)[4], float left, float right, float bottom, float top,
                                             float width, float height, const EffectParticle& particle) const
{
    // Works out the whole frame for a single quad; a loop over many particles should take
    // quadFrame once, as the walks here do.
    buildQuad(corners, left, right, bottom, top, width, height, particle, quadFrame());
}

// The material must be set, which _updateRenderQueue has checked. On success the caller owes a
// releaseLockPtr; on null it has nothing to write or release.
EffectRenderable* EffectLayerParticles::lockFrame(std::uint32_t vertexNum, std::uint32_t indexNum,
                                                  std::uint16_t& first, EffectVertexFmt*& vertices,
                                                  std::uint16_t*& indices)
{
    EffectSystemManager* manager = EffectSystemManager::Instance();
    if (manager == nullptr)
        return nullptr;
    EffectRenderable* renderable = manager->getRenderable(
        m_pMaterial->getTexture(), static_cast<std::int32_t>(m_nRenderGroup),
        static_cast<std::int32_t>(m_pMaterial->getBlendMode()), m_pMaterial, vertexNum, indexNum, false);
    if (renderable == nullptr)
        return nullptr;
    // The parameters are set before the lock is asked for, so they are applied even when the lock
    // then fails.
    applyRenderableParams(*renderable);
    if (!renderable->getLockPtr(vertexNum, indexNum, first, vertices, indices))
    {
        ZEPH_LOG_ERROR("EffectLayerParticles: Failed to getLockPtr");
        return nullptr;
    }
    return renderable;
}

void EffectLayerParticles::_updateRenderQueue()
{
    if (!isQuadDrawable(*this) || m_pMaterial == nullptr)
        return;
    const std::uint32_t live = static_cast<std::uint32_t>(m_activeList.size());
    // An empty pool leaves before any renderable is requested. Both walks rely on this and take
    // live to be at least 1.
    if (live == 0)
        return;
    const auto* renderer = static_cast<const EffectRendererController*>(m_pControllerSet->getRendererController());
    if (renderer != nullptr)
        writeRendererMeshes(*renderer, live);
    else
        writeQuads(live);
}

void EffectLayerParticles::writeQuads(std::uint32_t live)
{
    // The index count is the tighter limit: 10922 particles need 65532 indices and pass, 10923
    // need 65538 and the whole frame is dropped. The products are 64-bit, so they cannot wrap
    // below the limit.
    if (4ull * live > kMaxLockCount || 6ull * live > kMaxLockCount)
    {
        ZEPH_LOG_ERROR("EffectLayerParticles: Failed to getLockPtr");
        return;
    }
    std::uint16_t first = 0;
    EffectVertexFmt* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    // Room is taken for every live record, since the number still waiting on a draw delay is only
    // known after the walk.
    EffectRenderable* renderable = lockFrame(4 * live, 6 * live, first, vertices, indices);
    if (renderable == nullptr)
        return;
    const bool swap = m_pMaterial->isUVSwap();
    // The centre is a fraction of the size: 0.5 gives edges from -0.5 to 0.5, and 0 puts the
    // particle's position on the left or bottom edge.
    const float left = -m_fCenterWidth;
    const float right = 1.0f - m_fCenterWidth;
    const float bottom = -m_fCenterHeight;
    const float top = 1.0f - m_fCenterHeight;
    const QuadFrame quadBasis = quadFrame();
    const EffectMaterial::UVRect rect = m_pMaterial->getCurrentRect();
#if defined(__SSE2__)
    // buildQuad's camera-facing quad that is not turned, in lanes: the same operations in the
    // same order on each coordinate, a third of the instructions. The other quads take buildQuad.
    const bool facing = !m_b3DBillboard;
    const __m128 xAxis = vector3Lanes(quadBasis.xAxis);
    const __m128 yAxis = vector3Lanes(quadBasis.yAxis);
    // The zeroed rows are a filler; they are not read while quadBasis.world is null.
    const AffineRows world = quadBasis.world != nullptr ? affineRows(*quadBasis.world) : AffineRows{};
#endif
    std::uint32_t drawn = 0;
    for (std::size_t i = 0; i < live; ++i)
    {
        const EffectParticle* particle = m_activeList[i];
        if (i + kQuadPrefetchAhead < live)
            m_activeList[i + kQuadPrefetchAhead]->prefetchLines();
        // A delayed record is passed over without advancing drawn, which leaves no gap in the
        // buffers.
        if (particle->m_nDrawDelay >= 1)
            continue;
#if defined(__SSE2__)
        __m128 corners[4];
        if (facing && !isTurned(particle->m_fSelfRotation))
        {
            const float xs = m_fScale * m_fWidth * (m_bNoScaleWidth ? 1.0f : particle->m_fScale);
            const float ys = m_fScale * m_fHeight * (m_bNoScaleHeight ? 1.0f : particle->m_fScale);
            const __m128 lowY = _mm_mul_ps(yAxis, _mm_set1_ps(bottom * ys));
            const __m128 highY = _mm_mul_ps(yAxis, _mm_set1_ps(top * ys));
            const __m128 leftX = _mm_mul_ps(xAxis, _mm_set1_ps(left * xs));
            const __m128 rightX = _mm_mul_ps(xAxis, _mm_set1_ps(right * xs));
            const __m128 position = vector3Lanes(particle->m_vPosition);
            // The additions keep buildQuad's order, edge sums first and the position last.
            // Regrouping them could round differently from the scalar path.
            corners[0] = _mm_add_ps(_mm_add_ps(lowY, leftX), position);
            corners[1] = _mm_add_ps(_mm_add_ps(lowY, rightX), position);
            corners[2] = _mm_add_ps(_mm_add_ps(highY, leftX), position);
            corners[3] = _mm_add_ps(_mm_add_ps(highY, rightX), position);
            if (quadBasis.world != nullptr)
            {
                for (__m128& corner : corners)
                    corner = transformAffine(world, corner);
            }
        }
        else
        {
            Vector3 built[4];
            buildQuad(built, left, right, bottom, top, m_fWidth, m_fHeight, *particle, quadBasis);
            for (int k = 0; k < 4; ++k)
                corners[k] = vector3Lanes(built[k]);
        }
#else
        Vector3 corners[4];
        buildQuad(corners, left, right, bottom, top, m_fWidth, m_fHeight, *particle, quadBasis);
#endif
        float uv[4];
        narrowedRect(rect, *particle, uv);
        // The texture corners chosen as values: picked from tables, each pair was read as one
        // word before its two stores had landed, on every vertex.
        const float u0 = swap ? uv[2] : uv[0];
        // The swap turns the texture by a quarter: u then changes between bottom and top and v
        // between left and right. The bottom corners both take uv[2] and the top ones uv[0], while
        // the left corners take uv[3] and the right ones uv[1].
        const float v1 = swap ? uv[1] : uv[3];
        const float v2 = swap ? uv[3] : uv[1];
        const float u3 = swap ? uv[0] : uv[2];
        const std::uint32_t colour = particle->m_colour.getAsABGR();
        EffectVertexFmt* quad = vertices + 4 * drawn;
#if defined(__SSE2__)
        writeVertex(quad[0], corners[0], colour, u0, uv[3]);
        writeVertex(quad[1], corners[1], colour, uv[2], v1);
        writeVertex(quad[2], corners[2], colour, uv[0], v2);
        writeVertex(quad[3], corners[3], colour, u3, uv[1]);
#else
        quad[0] = {corners[0].x, corners[0].y, corners[0].z, colour, u0, uv[3]};
        quad[1] = {corners[1].x, corners[1].y, corners[1].z, colour, uv[2], v1};
        quad[2] = {corners[2].x, corners[2].y, corners[2].z, colour, uv[0], v2};
        quad[3] = {corners[3].x, corners[3].y, corners[3].z, colour, u3, uv[1]};
#endif
        // Indices count from the start of the renderable's vertices, hence first. With first 100
        // and two quads drawn, base is 108 and the triangles are 108, 110, 109 and 109, 110, 111:
        // both wind the same way and share the diagonal.
        const auto base = static_cast<std::uint16_t>(first + 4 * drawn);
        std::uint16_t* triangles = indices + 6 * drawn;
        triangles[0] = base;
        triangles[1] = static_cast<std::uint16_t>(base + 2);
        triangles[2] = static_cast<std::uint16_t>(base + 1);
        triangles[3] = static_cast<std::uint16_t>(base + 1);
        triangles[4] = static_cast<std::uint16_t>(base + 2);
        triangles[5] = static_cast<std::uint16_t>(base + 3);
        ++drawn;
    }
    // Returns the room of the skipped records: 10 live with 3 delayed gives back 12 vertices and
    // 18 indices. It is called with zeros too, as it also ends the lock.
    renderable->releaseLockPtr(4 * (live - drawn), 6 * (live - drawn));
}

void EffectLayerParticles::writeRendererMeshes(const EffectRendererController& renderer, std::uint32_t live)
{
    const std::uint64_t vertexCount = renderer.getVertexCount();
    const std::uint64_t indexCount = renderer.getIndexCount();
    // A mesh of 24 vertices fits 2730 particles (65520 vertices) but not 2731 (65544), and then
    // nothing is drawn this frame.
    if (vertexCount * live > kMaxLockCount || indexCount * live > kMaxLockCount)
    {
        ZEPH_LOG_ERROR("EffectLayerParticles: Failed to getLockPtr");
        return;
    }
    // Narrowing loses nothing: live is at least 1 and both products passed the limit, so each
    // count is at most 65535.
    const auto g = static_cast<std::uint32_t>(vertexCount);
    const auto k = static_cast<std::uint32_t>(indexCount);
    std::uint16_t first = 0;
    EffectVertexFmt* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    EffectRenderable* renderable = lockFrame(g * live, k * live, first, vertices, indices);
    if (renderable == nullptr)
        return;
    const bool swap = m_pMaterial->isUVSwap();
    const QuadFrame quadBasis = quadFrame();
    const EffectMaterial::UVRect rect = m_pMaterial->getCurrentRect();
    std::uint32_t drawn = 0;
    for (const EffectParticle* particle : m_activeList)
    {
        if (particle->m_nDrawDelay >= 1)
            continue;
        float uv[4];
        narrowedRect(rect, *particle, uv);
        EffectVertexFmt* mesh = vertices + g * drawn;
        // Fills in the mesh in its own coordinates; the loop below reads those positions back and
        // replaces them, so this has to come first.
        renderer.fillVertices(uv, swap, mesh);
        Vector3 corners[4];
        // A unit quad with bottom 1 and top 0 serves as a coordinate frame: corner 2 is the
        // origin, corner 3 the end of the x edge and corner 0 the end of the y edge. The layer's
        // width, height and centre play no part, but its scale and the particle's scale and spin
        // do.
        buildQuad(corners, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, *particle, quadBasis);
        const Vector3 xAxis = corners[3] - corners[2];
        const Vector3 yAxis = corners[0] - corners[2];
        // Depth is given the length of the y edge. With an x edge of (2, 0, 0) and a y edge of (0,
        // 1, 0), z is (0, 0, 1), and the mesh point (0.5, 1, 1) lands at origin + (1, 1, 1).
        const Vector3 zAxis = xAxis.cross(yAxis).normalisedCopy() * yAxis.length();
        const Vector3& origin = corners[2];
        const std::uint32_t colour = particle->m_colour.getAsABGR();
        for (std::uint32_t i = 0; i < g; ++i)
        {
            EffectVertexFmt& vertex = mesh[i];
            const Vector3 placed = xAxis * vertex.x + yAxis * vertex.y + zAxis * vertex.z + origin;
            vertex.x = placed.x;
            vertex.y = placed.y;
            vertex.z = placed.z;
            vertex.colour = colour;
        }
        renderer.fillIndices(static_cast<std::uint16_t>(first + g * drawn), indices + k * drawn);
        ++drawn;
    }
    renderable->releaseLockPtr(g * (live - drawn), k * (live - drawn));
}

// Merges positions as the records hold them, without the node's matrix; for particles that follow
// the effect the box is therefore in the effect's space.
void EffectLayerParticles::mergeBoundingBox(Box& box)
{
    if (!m_bActive)
        return;
    for (const EffectParticle* particle : m_activeList)
    {
        if (particle->m_nDrawDelay >= 1)
            continue;
        const float a = m_fScale * m_fWidth * (m_bNoScaleWidth ? 1.0f : particle->m_fScale);
        const float b = m_fScale * m_fHeight * (m_bNoScaleHeight ? 1.0f : particle->m_fScale);
        // Each particle counts as a cube with the longer edge as its side, since the quad may face
        // any way: a 2 by 4 particle reaches 2 from its position on each axis.
        const Vector3 half(std::max(a, b) * 0.5f);
        box.mergePoint(particle->m_vPosition - half);
        box.mergePoint(particle->m_vPosition + half);
    }
}
}
