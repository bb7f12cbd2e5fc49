/*
 * Computes the flight and the camera-facing quad of short-lived particles. The base constructor
 * draws texture jitter, scale, lifetime and start motion at random; the derived constructors then
 * adjust scale, gravity, colour or motion, so they build on values the base has already set.
 * onUpdate moves the box and derives the position from it, keeping the previous position for
 * drawing between ticks. The renderParticle versions differ in the texture rectangle and mirroring
 * they hand to writeQuad, which lays out the four vertices.
 */
#include "client/blockrender/EntityFx.h"

#include "client/textureatlas/AtlasSprite.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace QUADRON
{
namespace
{
// A cell of the 16 x 16 grid of "particles.png", a hair short of 1/16 so that the neighbour
// never bleeds in; a quarter of it for the pieces.
constexpr float CellSpan = 0.0624375f;
constexpr float QuarterCellSpan = 0.015609375f;
}

EntityFx::EntityFx(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                   const Random& generator)
    : m_prevPosition(position), m_position(position), m_motion(0.0f, 0.0f, 0.0f),
      m_box(position - ZEPH::Vector3(Size / 2.0f, Size / 2.0f, Size / 2.0f),
            position + ZEPH::Vector3(Size / 2.0f, Size / 2.0f, Size / 2.0f)),
      m_random(generator), m_pWorld(world)
{
    setColour(m_fRed, m_fGreen, m_fBlue, m_fAlpha);
    // The factor 3 keeps jitter + 1 within 4, so the window quarterUv cuts stays inside the
    // sprite: a jitter of 1.5 gives the fractions 0.375 to 0.625.
    m_fJitterX = m_random.nextFloat() * 3.0f;
    m_fJitterY = m_random.nextFloat() * 3.0f;
    m_fScale = m_random.nextFloat() * 0.5f * 2.0f + 1.0f;
    // For draws from 0 to 1 the divisor runs from 0.1 to 1, a lifetime of 4 to about 40 ticks with
    // short ones likelier: a draw of 0.5 gives 4 / 0.55 = 7.27, cut to 7.
    m_nMaxAge = static_cast<std::int32_t>(4.0f / (m_random.nextFloat() * 0.9f + 0.1f));
    // Separate statements fix the order of the draws; as constructor arguments C++ would leave it
    // open, and one seed could give different motions.
    const float mx = m_random.nextFloat() * 0.8f + velocity.x - 0.4f;
    const float my = m_random.nextFloat() * 0.8f + velocity.y - 0.4f;
    const float mz = m_random.nextFloat() * 0.8f + velocity.z - 0.4f;
    m_motion = ZEPH::Vector3(mx, my, mz);
    const float u1 = ZEPH::Math::UnitRandom();
    const float u2 = ZEPH::Math::UnitRandom();
    // The velocity passed in affects the direction alone: the motion is brought to unit length,
    // then to speed * 0.4, which is 0.06 to 0.18 a tick for draws from 0 to 1.
    const float speed = u1 * 0.15f + u2 * 0.15f + 0.15f;
    const float length = m_motion.length();
    // A random part that cancels the velocity exactly leaves the particle standing.
    m_motion = length > 0.0f ? m_motion / length * speed * 0.4f : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

void EntityFx::onUpdate()
{
    m_prevPosition = m_position;
    // Tested before the age is raised: with a maximum of 4, the first four updates find 0 to 3 and
    // the fifth finds 4. That last update still moves the particle.
    if (m_nAge >= m_nMaxAge)
        m_bDead = true;
    ++m_nAge;
    // Gravity acts before the move and drag after it: from rest with gravity 1, the first tick
    // falls 0.04 and carries 0.0392 into the next.
    m_motion.y -= m_fGravity * GravityStep;
    // Every particle moves without clipping: its box goes by the motion, blocks or not.
    m_box.vMin += m_motion;
    m_box.vMax += m_motion;
    // The box is the source of the position, so a change to m_position alone is lost at the next
    // tick.
    m_position = ZEPH::Vector3((m_box.vMin.x + m_box.vMax.x) / 2.0f, m_box.vMin.y + m_fYOffset,
                               (m_box.vMin.z + m_box.vMax.z) / 2.0f);
    m_motion *= Drag;
}

void EntityFx::setSprite(AtlasSprite* sprite)
{
    const std::int32_t layer = getFXLayer();
    if (layer == 1 || layer == 2)
        m_pSprite = sprite;
}

void EntityFx::setColour(float red, float green, float blue, float alpha)
{
    m_fRed = red;
    m_fGreen = green;
    m_fBlue = blue;
    m_fAlpha = alpha;
    // writeQuad reads this word and not the four floats, so a colour change has to come through
    // here to show.
    m_nColourWord = ZEPH::Color(red, green, blue, alpha).getAsARGB();
}

FxUvRect EntityFx::quarterUv() const
{
    if (m_pSprite != nullptr)
        return {m_pSprite->lerpU(m_fJitterX / 4.0f), m_pSprite->lerpV(m_fJitterY / 4.0f),
                m_pSprite->lerpU((m_fJitterX + 1.0f) / 4.0f), m_pSprite->lerpV((m_fJitterY + 1.0f) / 4.0f)};
    const float uMin = (static_cast<float>(m_nTextureCellX) + m_fJitterX / 4.0f) / 16.0f;
    const float vMin = static_cast<float>(m_nTextureCellY) / 16.0f + m_fJitterY / 64.0f;
    return {uMin, vMin, uMin + QuarterCellSpan, vMin + QuarterCellSpan};
}

void EntityFx::writeQuad(FxQuadVertex* quad, float partialTick, const FxCamera& camera, FxUvRect uv,
                         bool mirrored) const
{
    const float s = m_fScale * 0.1f;
    // At a partial tick of 0.25 the quad stands a quarter of the way from the previous position to
    // the current one.
    const ZEPH::Vector3 p = m_prevPosition + (m_position - m_prevPosition) * partialTick - camera.position;
    const ZEPH::Vector3 r = camera.horizontal * s;
    const ZEPH::Vector3 up = camera.vertical * s;
    // The axes are scaled by s to both sides of the centre, so the quad is 2 * s wide: 0.2 for
    // scale 1 with unit axes.
    const ZEPH::Vector3 corners[4] = {p - r - up, p - r + up, p + r + up, p + r - up};
    // Corners 0 and 1 take the right edge of the rectangle, 2 and 3 the left; mirrored the other
    // way round.
    const float near = mirrored ? uv.uMin : uv.uMax;
    const float far = mirrored ? uv.uMax : uv.uMin;
    const float us[4] = {near, near, far, far};
    const float vs[4] = {uv.vMax, uv.vMin, uv.vMin, uv.vMax};
    const std::uint32_t colour = m_nColourWord;
    for (int corner = 0; corner < 4; ++corner)
        quad[corner] = FxQuadVertex{corners[corner].x, corners[corner].y, corners[corner].z, colour,
                                    us[corner],        vs[corner],        AllOnes};
}

void EntityFx::renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const
{
    FxUvRect uv{};
    if (m_pSprite != nullptr)
        uv = {m_pSprite->getLeftU(), m_pSprite->getTopV(), m_pSprite->getRightU(), m_pSprite->getBottomV()};
    else
    {
        uv.uMin = static_cast<float>(m_nTextureCellX) / 16.0f;
        uv.vMin = static_cast<float>(m_nTextureCellY) / 16.0f;
        uv.uMax = uv.uMin + CellSpan;
        uv.vMax = uv.vMin + CellSpan;
    }
    writeQuad(quad, partialTick, camera, uv, false);
}

EntityDiggingFX::EntityDiggingFX(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                                 std::int32_t blockId, std::int32_t face, const Random& generator)
    : EntityFx(world, position, velocity, generator), m_nBlockId(blockId), m_nFace(face)
{
    m_fScale /= 2.0f;
    m_fGravity = 1.0f;
    // The alpha stays 0: the opaque effect pass ignores it.
    setColour(0.8f, 0.8f, 0.8f, m_fAlpha);
}

void EntityDiggingFX::renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const
{
    writeQuad(quad, partialTick, camera, quarterUv(), false);
}

EntityBreakingFX::EntityBreakingFX(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                                   const ZEPH::String& textureName, const Random& generator)
    : EntityFx(world, position, ZEPH::Vector3(0.0f, 0.0f, 0.0f), generator), m_strTextureName(textureName)
{
    m_fGravity = 1.0f;
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    m_fScale /= 2.0f;
    // The base was given a zero velocity because it would have normalised a real one. Its random
    // motion, cut to a tenth, remains as scatter and the caller's velocity is added at full
    // strength.
    m_motion = m_motion * 0.1f + velocity;
}

void EntityBreakingFX::renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const
{
    writeQuad(quad, partialTick, camera, quarterUv(), true);
}
}
