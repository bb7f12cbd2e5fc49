// Block of the cube, sphere and cylinder emitters after the particle block
// (EffectLayerParticles.cpp): the area as three raw little-endian float32 (12 bytes).
#include "engine/effect/EffectParticleEmitters.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Math.h"
#include "engine/math/SimpleSpline.h"
#include "engine/scene/SceneNode.h"

#include <atomic>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr float kFullTurn = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;

// Consecutive surface particles of all cube layers cycle through the X, Y and Z face pairs.
// Effects emit on the main and the calc thread: only the order of the faces is shared.
std::atomic<std::uint32_t> gCubeFace{0};

// Both copies are written because restore() sets the position from the saved one; with only the
// current one set, the particle would jump away from its start at the first restore.
void place(EffectParticle& particle, const Vector3& position)
{
    particle.m_vPosition = position;
    particle.m_vSavedPosition = position;
}

void face(EffectParticle& particle, const Vector3& direction)
{
    particle.m_vDirection = direction;
    particle.m_vSavedDirection = direction;
}

// Keeps the side the random value fell on: with extent 2, 0.3 gives 2 and -0.3 gives -2. Zero goes
// to the negative face.
float toFace(float value, float extent) { return value > 0.0f ? extent : -extent; }
}

template <typename Kind>
bool EffectAreaEmitter<Kind>::getPropertyType(const String& name, int& type) const
{
    // The particle layer's own names come first; only a name it does not know is compared with the
    // area's.
    if (EffectLayerParticles::getPropertyType(name, type))
        return true;
    if (name != Kind::kAreaName)
        return false;
    type = EPT_VECTOR3;
    return true;
}

template <typename Kind>
bool EffectAreaEmitter<Kind>::getPropertyValue(const String& name, String& value) const
{
    if (EffectLayerParticles::getPropertyValue(name, value))
        return true;
    if (name != Kind::kAreaName)
        return false;
    value = EffectFieldText::format(m_vArea);
    return true;
}

template <typename Kind>
bool EffectAreaEmitter<Kind>::setPropertyValue(const String& name, const String& value)
{
    if (EffectLayerParticles::setPropertyValue(name, value))
        return true;
    if (name != Kind::kAreaName)
        return false;
    EffectFieldText::parse(value, m_vArea);
    return true;
}

template <typename Kind>
void EffectAreaEmitter<Kind>::importData(DataStream& stream, std::uint32_t version)
{
    // The base must consume its block first, since the area is read from where it leaves the
    // stream.
    EffectLayerParticles::importData(stream, version);
    EffectDataReader reader(stream);
    m_vArea = reader.readVector3();
}

template <typename Kind>
void EffectAreaEmitter<Kind>::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayerParticles::exportData(stream, version);
    EffectDataWriter writer(stream);
    writer.writeVector3(m_vArea);
}

template <typename Kind>
void EffectAreaEmitter<Kind>::copyAttributesTo(EffectParticle* target) const
{
    EffectLayerParticles::copyAttributesTo(target);
    // A target of another kind still receives the base's attributes, but no area.
    if (auto* same = dynamic_cast<EffectAreaEmitter<Kind>*>(target))
        same->m_vArea = m_vArea;
}

// The member templates are defined in this file and the header declares these instances extern, so
// a new area kind needs a line here as well as there.
template class EffectAreaEmitter<EffectLayerParticlesCube>;
template class EffectAreaEmitter<EffectLayerParticlesSphere>;
template class EffectAreaEmitter<EffectLayerParticlesCylinder>;

void EffectLayerParticlesPoint::initParticle(EffectParticle& particle)
{
    EffectLayerParticles::initParticle(particle);
    place(particle, Vector3(0.0f));
    // The layer's direction is turned into world space only for particles that do not follow the
    // parent. Without an effect or a parent node it is used unrotated.
    if (m_bPrependicular && !m_bFollowParent)
    {
        const SceneNode* node = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
        face(particle, node != nullptr ? node->getWorldOrientation().rotate(m_vDirection) : m_vDirection);
    }
}

std::uint32_t EffectLayerParticlesCube::getFaceCounter() { return gCubeFace.load(std::memory_order_relaxed); }

void EffectLayerParticlesCube::initParticle(EffectParticle& particle)
{
    EffectLayerParticles::initParticle(particle);
    // The area holds half-extents: x = 2 spreads particles from -2 to 2.
    float x = Math::RangeRandom(-m_vArea.x, m_vArea.x);
    float y = Math::RangeRandom(-m_vArea.y, m_vArea.y);
    float z = Math::RangeRandom(-m_vArea.z, m_vArea.z);
    if (m_bEmitterInSurface)
    {
        // The atomic increment gives each surface particle its own number, even when two threads
        // emit at once. Only one coordinate is pushed to a face; the other two stay random, which
        // spreads the particles over that face.
        const std::uint32_t turn = gCubeFace.fetch_add(1, std::memory_order_relaxed) % 3;
        if (turn == 0)
            x = toFace(x, m_vArea.x);
        else if (turn == 1)
            y = toFace(y, m_vArea.y);
        else
            z = toFace(z, m_vArea.z);
    }
    place(particle, Vector3(x, y, z));
    // The direction runs from the centre through the particle and is not the face's normal: a
    // particle at (1, 1, 0) gets (0.707, 0.707, 0).
    if (m_bPrependicular && m_bEmitterInSurface)
        face(particle, Vector3(x, y, z).normalisedCopy());
}

void EffectLayerParticlesSphere::initParticle(EffectParticle& particle)
{
    EffectLayerParticles::initParticle(particle);
    const float theta = Math::RangeRandom(0.0f, kFullTurn);
    // phi is the elevation from the XZ plane and theta the turn around Y, so the quarter turns
    // either way reach both poles.
    const float phi = Math::RangeRandom(-kQuarterTurn, kQuarterTurn);
    // With r at 1 the particle lies on the ellipsoid whose half-axes are the area; a smaller r
    // draws it towards the centre. For area (2, 1, 2) and both angles 0, r = 0.5 gives (1, 0, 0).
    const float r = m_bEmitterInSurface ? 1.0f : Math::RangeRandom(0.0f, 1.0f);
    const Vector3 position(r * m_vArea.x * std::cos(phi) * std::cos(theta), r * m_vArea.y * std::sin(phi),
                           r * m_vArea.z * std::cos(phi) * std::sin(theta));
    place(particle, position);
    if (m_bPrependicular && m_bEmitterInSurface)
        face(particle, position.normalisedCopy());
}

void EffectLayerParticlesCylinder::initParticle(EffectParticle& particle)
{
    EffectLayerParticles::initParticle(particle);
    const float theta = Math::RangeRandom(0.0f, kFullTurn);
    const float h = Math::RangeRandom(-m_vArea.y, m_vArea.y);
    const float r = m_bEmitterInSurface ? 1.0f : Math::RangeRandom(0.0f, 1.0f);
    // r scales only x and z, so surface particles lie on the side wall at any height, and the ends
    // are not a surface of their own.
    const Vector3 position(r * m_vArea.x * std::cos(theta), h, r * m_vArea.z * std::sin(theta));
    place(particle, position);
    if (m_bPrependicular && m_bEmitterInSurface)
    {
        // The tangent of the circle, kept as short as the height makes it.
        const Vector3 n = position.normalisedCopy();
        // At (1, 1, 0) n is (0.707, 0.707, 0) and the direction (0, 0, 0.707); at height 0 its
        // length is 1.
        face(particle, Vector3(-n.z, 0.0f, n.x));
    }
}

void EffectLayerParticlesCurve::initParticle(EffectParticle& particle)
{
    EffectLayerParticles::initParticle(particle);
    const SimpleSpline* spline = getControllerSet()->getSpline();
    // A spline without points is not sampled: the particle starts at the origin.
    if (spline != nullptr && spline->getPointCount() > 0)
        place(particle, spline->interpolate(Math::RangeRandom(0.0f, 1.0f)));
    else
        place(particle, Vector3(0.0f));
    // Nothing here sets the move direction, so the particle faces whatever the record holds after
    // the common set-up.
    if (m_bPrependicular)
        face(particle, particle.m_vMoveDirection);
}
}
