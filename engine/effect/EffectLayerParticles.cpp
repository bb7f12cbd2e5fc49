// Block of the particle layers after the common layer block (EffectLayer.cpp): the particle
// controller set as a key-frame block, then, raw little-endian at every version (104 bytes):
//   int32 quota; uint8 3dbillboard, prependicular, 3dtrans, notransscale;
//   int32 emitterrate; float32 emitterangle, speed, maxspeed, addspeed;
//   int32 leavetime, maxleavetime; 4 x float32 mincolor, maxcolor;
//   float32 minscale, maxscale, min2dangle, max2dangle; uint8 fallowparent, emitterinsurface;
//   float32 width, height; uint8 noscalewidth, noscaleweight; float32 centerwidth, centerheight
#include "engine/effect/EffectLayerParticles.h"

#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTime.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ZEPH
{
namespace
{
using Self = EffectLayerParticles;
// Shared by the table row and by the check in setPropertyValue, so that the two cannot drift
// apart.
constexpr const char* kRateProperty = "layer_pt_emitterrate";
constexpr float kDegree = 0.01745329f;

// The property list's order of the table's rows, which differs from the file's: the quota, the
// quad's size and switches, then the emission in file order.
constexpr std::uint8_t kPropertyOrder[26] = {0,  20, 21, 1, 3, 2,  4,  22, 23, 24, 25, 5,  6,
                                             7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

const Quaternion& nodeOrientation(const EffectSystem* effect)
{
    const SceneNode* node = effect != nullptr ? effect->getParentSceneNode() : nullptr;
    // Identity stands in when there is no effect or no node, so a caller can multiply without
    // testing.
    return node != nullptr ? node->getWorldOrientation() : Quaternion::IDENTITY;
}

// Equal bounds give back exactly that value and use up no random number.
float drawBetween(float low, float high) { return low == high ? low : Math::RangeRandom(low, high); }

// The life is drawn in floats, which round lives near the int limits past them (2147483647 is
// 2^31 as a float): the drawn life is held between the two lives asked for.
std::int32_t drawLife(std::int32_t low, std::int32_t high)
{
    const float drawn = Math::RangeRandom(static_cast<float>(low), static_cast<float>(high));
    // The two lives may come in either order, but std::clamp needs the lower one first. A double
    // holds every 32-bit integer exactly, so the clamped value is in range for the cast back;
    // 2147483648 drawn as a float comes out as 2147483647.
    const auto [least, most] = std::minmax(low, high);
    return static_cast<std::int32_t>(std::clamp(static_cast<double>(drawn), static_cast<double>(least),
                                                static_cast<double>(most)));
}
}

// The order of the rows is the order of the bytes in the file, and kPropertyOrder refers to rows
// by index: its second entry, 20, is layer_pt_width. Moving or inserting a row changes the file
// layout and requires new indices there.
const EffectField<Self> Self::kFields[26] = {
    intField("layer_pt_quota", &Self::m_nQuota),
    boolField("layer_pt_3dbillboard", &Self::m_b3DBillboard),
    boolField("layer_pt_prependicular", &Self::m_bPrependicular),
    boolField("layer_pt_3dtrans", &Self::m_b3DTrans),
    boolField("layer_pt_notransscale", &Self::m_bNoTransScale),
    intField(kRateProperty, &Self::m_nEmitterRate),
    floatField("layer_pt_emitterangle", &Self::m_fEmitterAngle),
    floatField("layer_pt_speed", &Self::m_fMinSpeed),
    floatField("layer_pt_maxspeed", &Self::m_fMaxSpeed),
    floatField("layer_pt_addspeed", &Self::m_fAddSpeed),
    intField("layer_pt_leavetime", &Self::m_nLeaveTime),
    intField("layer_pt_maxleavetime", &Self::m_nMaxLeaveTime),
    colourField("layer_pt_mincolor", &Self::m_minColour),
    colourField("layer_pt_maxcolor", &Self::m_maxColour),
    floatField("layer_pt_minscale", &Self::m_fMinScale),
    floatField("layer_pt_maxscale", &Self::m_fMaxScale),
    floatField("layer_pt_min2dangle", &Self::m_fMin2DAngle),
    floatField("layer_pt_max2dangle", &Self::m_fMax2DAngle),
    boolField("layer_pt_fallowparent", &Self::m_bFollowParent),
    boolField("layer_pt_emitterinsurface", &Self::m_bEmitterInSurface),
    floatField("layer_pt_width", &Self::m_fWidth),
    floatField("layer_pt_height", &Self::m_fHeight),
    boolField("layer_pt_noscalewidth", &Self::m_bNoScaleWidth),
    boolField("layer_pt_noscaleweight", &Self::m_bNoScaleHeight),
    floatField("layer_pt_centerwidth", &Self::m_fCenterWidth),
    floatField("layer_pt_centerheight", &Self::m_fCenterHeight),
};

// The controller set is created here and belongs to the layer until the destructor or
// copyAttributesTo destroys it. The kind is passed in rather than fixed by this class.
EffectLayerParticles::EffectLayerParticles(std::int32_t type)
    : m_pControllerSet(EffectSystemManager::createParticleControllerSet())
{
    m_nType = type;
    m_vDirection = Vector3::UNIT_Z;
}

EffectLayerParticles::~EffectLayerParticles()
{
    EffectSystemManager::destroyElement(m_pControllerSet);
}

void EffectLayerParticles::getPropertyList(StringVector& names) const
{
    EffectLayer::getPropertyList(names);
    appendFieldNames(kFields, kPropertyOrder, names);
}

bool EffectLayerParticles::getPropertyType(const String& name, int& type) const
{
    return EffectLayer::getPropertyType(name, type) || findFieldType(kFields, name, type);
}

bool EffectLayerParticles::getPropertyValue(const String& name, String& value) const
{
    return EffectLayer::getPropertyValue(name, value) || getFieldText(kFields, *this, name, value);
}

bool EffectLayerParticles::setPropertyValue(const String& name, const String& value)
{
    if (EffectLayer::setPropertyValue(name, value))
        return true;
    if (!setFieldText(kFields, *this, name, value))
        return false;
    // Only the text path raises the stored rate to 1. A rate read from a file stays as it is,
    // which is why prepare applies the same limit again.
    if (name == kRateProperty)
        m_nEmitterRate = std::max(m_nEmitterRate, 1);
    return true;
}

void EffectLayerParticles::importData(DataStream& stream, std::uint32_t version)
{
    EffectLayer::importData(stream, version);
    // The controller block lies between the common block and the table's fields; exportData must
    // keep the same order, or the reads after it would start at the wrong byte.
    m_pControllerSet->importData(stream, version);
    readFields(kFields, *this, stream, version);
}

void EffectLayerParticles::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayer::exportData(stream, version);
    m_pControllerSet->exportData(stream, version);
    writeFields(kFields, *this, stream, version);
}

void EffectLayerParticles::copyAttributesTo(EffectParticle* targetParticle) const
{
    EffectLayer::copyAttributesTo(targetParticle);
    auto* target = static_cast<EffectLayerParticles*>(targetParticle);
    // The target's own set is destroyed and its pointer cleared before the fields are copied, so
    // it never points at a destroyed set. The clone gives each layer a set of its own, which its
    // destructor can destroy. The target must be a particle layer.
    EffectSystemManager::destroyElement(target->m_pControllerSet);
    target->m_pControllerSet = nullptr;
    copyFields(kFields, *this, *target);
    target->m_pControllerSet = EffectSystemManager::cloneParticleControllerSet(m_pControllerSet);
}

bool EffectLayerParticles::prepare()
{
    const bool prepared = EffectLayer::prepare();
    const std::int32_t rate = std::max(m_nEmitterRate, 1);
    // Whole milliseconds between births: a rate of 30 gives 33, and a rate above 1000 gives 0, the
    // case emit treats separately.
    m_nEmitInterval = 1000 / rate;
    // The stored life and rate can be anything: the product is held to the pool's ceiling before
    // it becomes an integer.
    const double wanted = std::trunc(static_cast<double>(static_cast<float>(m_nMaxLeaveTime) * 0.001f *
                                                         static_cast<float>(rate)));
    // The pool holds the births of one longest life plus one record: 2000 ms at rate 30 gives 60
    // and so 61 records. A product of -1 or less gives an empty pool, and emit then ends at its
    // empty free list.
    std::int64_t size = 1;
    // One above the ceiling marks a request that is too large, so the check further down both
    // warns and cuts it.
    if (wanted >= static_cast<double>(kMaxPoolSize))
        size = kMaxPoolSize + 1;
    else if (wanted > -1.0)
        size += static_cast<std::int64_t>(wanted);
    else
        size = 0;
    // No more than the quota can be needed at once, again with one spare: a quota of 10 turns 61
    // records into 11. This comes before the ceiling test, so a small quota also avoids the
    // warning.
    if (m_nQuota > 0 && m_nQuota < size)
        size = static_cast<std::int64_t>(m_nQuota) + 1;
    if (size > kMaxPoolSize)
    {
        ZEPH_LOG_WARNING("EffectLayerParticles: layer '%s' asks for more than %lld particles; its pool holds %lld",
                         m_strName.c_str(), static_cast<long long>(kMaxPoolSize),
                         static_cast<long long>(kMaxPoolSize));
        size = kMaxPoolSize;
    }
    // Both lists hold pointers into m_records, so they are emptied before the records are resized.
    // After this the vector must keep its size for as long as the lists are in use.
    deleteRecords();
    m_records.resize(static_cast<std::size_t>(size));
    // The active list cannot outgrow the records, so with this room reserved, births do not make
    // it reallocate.
    m_activeList.reserve(m_records.size());
    for (EffectParticle& record : m_records)
        m_freeList.push_back(&record);
    return prepared;
}

void EffectLayerParticles::unprepare()
{
    EffectLayer::unprepare();
    deleteRecords();
}

void EffectLayerParticles::deleteRecords()
{
    m_activeList.clear();
    m_freeList.clear();
    m_records.clear();
}

void EffectLayerParticles::restart()
{
    EffectLayer::restart();
    resetEmitter();
}

void EffectLayerParticles::restartCycle()
{
    EffectLayer::restartCycle();
    resetEmitter();
}

void EffectLayerParticles::resetEmitter()
{
    // Living particles go back to the free list instead of being dropped, so the pool stays whole
    // across restarts.
    m_freeList.insert(m_freeList.end(), m_activeList.begin(), m_activeList.end());
    m_activeList.clear();
    m_pControllerSet->resetControllers();
    // One full interval is not more than the interval, so by itself it starts no birth; the
    // first-birth flag lets one through without a wait. The interval comes from prepare, which has
    // to run before this.
    m_nEmitAccum = m_nEmitInterval;
    m_nRemainQuota = m_nQuota;
    m_bStopEmit = false;
    m_bFirstEmit = true;
}

void EffectLayerParticles::initParticle(EffectParticle& particle)
{
    Vector3 emission = Vector3::UNIT_Z;
    if (m_fEmitterAngle != 0.0f)
    {
        // Two independent tilts in degrees. With both at 0 the vector is (0, 0, 2), so it needs
        // normalising before it can serve as a direction. An emitter angle of 0 skips the draws
        // and keeps +Z.
        const float alpha = Math::RangeRandom(-m_fEmitterAngle, m_fEmitterAngle) * kDegree;
        const float beta = Math::RangeRandom(-m_fEmitterAngle, m_fEmitterAngle) * kDegree;
        emission = Vector3(std::sin(beta), -std::sin(alpha), std::cos(alpha) + std::cos(beta));
        emission.normalise();
    }
    if (m_bFollowParent)
    {
        // A following particle stays in the layer's space and is turned by the layer at every step
        // in placeFollowing, so it starts without the layer's orientation.
        particle.m_vDirection = m_b3DTrans ? Vector3::UNIT_Y : Vector3::UNIT_Z;
        particle.m_qOrientation = Quaternion::IDENTITY;
        particle.m_vMoveDirection = emission;
    }
    else
    {
        particle.m_vDirection = m_vDirection;
        particle.m_qOrientation = m_qOrientation;
        // The node's and layer's turns are fixed into the path at birth, so a later turn of either
        // does not bend the way of a particle already flying.
        particle.m_vMoveDirection = (nodeOrientation(m_pEffect) * m_qOrientation).rotate(emission);
    }
    // The saved values are the particle's birth state, kept beside the current ones that each step
    // changes.
    particle.m_vSavedDirection = particle.m_vDirection;
    particle.m_qSavedOrientation = particle.m_qOrientation;
    particle.m_nAge = 0;
    particle.m_nLife = m_nLeaveTime == m_nMaxLeaveTime ? m_nLeaveTime : drawLife(m_nLeaveTime, m_nMaxLeaveTime);
    particle.m_fSpeed = drawBetween(m_fMinSpeed, m_fMaxSpeed);
    particle.m_bControllersStarted = false;
    if (m_minColour == m_maxColour)
        particle.m_savedColour = m_minColour;
    else
    {
        // Each channel is drawn on its own, so the result can be any mix within the two bounds,
        // not only a shade on the line between them.
        particle.m_savedColour.r = Math::RangeRandom(m_minColour.r, m_maxColour.r);
        particle.m_savedColour.g = Math::RangeRandom(m_minColour.g, m_maxColour.g);
        particle.m_savedColour.b = Math::RangeRandom(m_minColour.b, m_maxColour.b);
        particle.m_savedColour.a = Math::RangeRandom(m_minColour.a, m_maxColour.a);
    }
    particle.m_fSavedScale = drawBetween(m_fMinScale, m_fMaxScale);
    particle.m_fSavedSelfRotation = drawBetween(m_fMin2DAngle, m_fMax2DAngle);
    particle.m_colour = particle.m_savedColour;
    particle.m_fScale = particle.m_fSavedScale;
    particle.m_fSelfRotation = particle.m_fSavedSelfRotation;
}

[[gnu::always_inline]] inline bool EffectLayerParticles::age(EffectParticle& particle, std::int32_t delta)
{
    // The countdown stops at the lowest integer, since one more decrement would overflow.
    if (particle.m_nDrawDelay > std::numeric_limits<std::int32_t>::min())
        --particle.m_nDrawDelay;
    particle.m_nAge = addEffectTime(particle.m_nAge, delta);
    // A particle whose age equals its life is still alive: with a life of 500 it dies at 501. emit
    // uses the same comparison for births.
    if (particle.m_nAge > particle.m_nLife)
        return false;
    // Controllers and move then work from the restored state; move needs this because it adds the
    // whole path since birth and multiplies the colour at each step.
    particle.restore();
    return true;
}

EffectLayerParticles::MotionFrame EffectLayerParticles::motionFrame(const Vector3* flip) const
{
    MotionFrame frame;
    frame.flip = flip;
    // Half the added speed, ready for the distance formula in move.
    frame.halfAddSpeed = m_fAddSpeed * 0.5f;
    frame.scale = m_fScale;
    frame.colour = m_colour;
    frame.orientation = m_qOrientation;
    frame.position = m_vPosition;
    frame.followParent = m_bFollowParent;
    frame.transScale = !m_bNoTransScale;
    frame.perpendicular = m_bPrependicular;
    return frame;
}

[[gnu::always_inline]] inline void EffectLayerParticles::move(EffectParticle& particle, const MotionFrame& frame)
{
    if (particle.m_fSpeed != 0.0f)
    {
        const float t = static_cast<float>(particle.m_nAge) * 0.001f;
        // Distance since birth, not since the last step: speed 10 with an added speed of 4 after
        // 2000 ms gives (2 * 2 + 10) * 2 = 28. A particle with speed 0 skips this, so the added
        // speed alone does not move it.
        const float s = (frame.halfAddSpeed * t + particle.m_fSpeed) * t;
        particle.m_vPosition += particle.m_vMoveDirection * s;
    }
    if (frame.followParent)
        placeFollowing(particle, frame);
    else
    {
        if (frame.flip != nullptr)
        {
            // Only the way travelled from the birth place is mirrored in y and z and scaled, not
            // the birth place itself. At scale 1 an offset of (1, 2, 3) becomes (1, -2, -3).
            const Vector3 offset = particle.m_vPosition - particle.m_vSavedPosition;
            particle.m_vPosition = Vector3(offset.x, -offset.y, -offset.z) * *frame.flip + particle.m_vSavedPosition;
        }
        // Until the emission origin is added, the position is relative to it, so the layer's scale
        // spreads particles around that origin and not around the world's.
        if (frame.transScale)
            particle.m_vPosition *= frame.scale;
        particle.m_vPosition += particle.m_vEmitOrigin;
        // The direction comes from the difference between final world positions, so this has to
        // follow the origin.
        if (frame.perpendicular)
            followMotion(particle);
    }
    particle.m_colour.r *= frame.colour.r;
    particle.m_colour.g *= frame.colour.g;
    particle.m_colour.b *= frame.colour.b;
    particle.m_colour.a *= frame.colour.a;
}

[[gnu::always_inline]] inline void EffectLayerParticles::placeFollowing(EffectParticle& particle,
                                                                        const MotionFrame& frame)
{
    // Here the motion is measured before the layer's turn, scale and position are applied, so a
    // moving layer does not count as motion of the particle. emit stores the first previous
    // position in the same local space.
    if (frame.perpendicular)
        followMotion(particle);
    particle.m_vPosition = frame.orientation.rotate(particle.m_vPosition);
    particle.m_qOrientation = frame.orientation * particle.m_qOrientation;
    // A direction taken from motion is still local and needs the layer's turn alone. Otherwise the
    // saved direction is turned by the particle's orientation, which the line above has already
    // combined with the layer's.
    particle.m_vDirection = frame.perpendicular ? frame.orientation.rotate(particle.m_vDirection)
                                                : particle.m_qOrientation.rotate(particle.m_vSavedDirection);
    if (frame.transScale)
        particle.m_vPosition *= frame.scale;
    particle.m_vPosition += frame.position;
}

std::int32_t EffectLayerParticles::update(std::int32_t delta)
{
    // When the base reports the end, nothing is born, aged or moved in this step.
    if (EffectLayer::update(delta) == 0)
        return 0;
    if (m_bActive)
    {
        m_nEmitAccum = addEffectTime(m_nEmitAccum, delta);
        // Births come before the pass below, so new particles go through ageing, controllers and
        // motion in this same update.
        emit();
        // Effects in a window flip the motion of world-space particles by the node's scale.
        const SceneNode* node = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
        const Vector3* flip = node != nullptr && m_pEffect->isUI() ? &node->getWorldScaling() : nullptr;
        // The living close up behind, in their order.
        const std::size_t count = m_activeList.size();
        std::size_t kept = 0;
        EffectParticle* run[kControlRun];
        for (std::size_t first = 0; first < count; first += kControlRun)
        {
            const std::size_t end = std::min(count, first + kControlRun);
            std::size_t live = 0;
            for (std::size_t i = first; i < end; ++i)
            {
                // Reading ahead is safe for the list's order: entries are rewritten only at or
                // before the current index. The bound keeps the look-ahead inside the list.
                if (i + kStepPrefetchAhead < count)
                    m_activeList[i + kStepPrefetchAhead]->prefetchLines();
                EffectParticle* particle = m_activeList[i];
                if (age(*particle, delta))
                {
                    run[live++] = particle;
                    m_activeList[kept++] = particle;
                }
                else
                    m_freeList.push_back(particle);
            }
            m_pControllerSet->controlParticles(run, live, this, m_pEffect);
            // Taken anew for each run and after the controllers, which are handed this layer, so a
            // change they make to its fields counts for the particles moved next.
            const MotionFrame frame = motionFrame(flip);
            for (std::size_t i = 0; i < live; ++i)
                move(*run[i], frame);
        }
        m_activeList.resize(kept);
    }
    // Key frames and waiting alone decide this result; particles still alive do not keep it at 1.
    return m_nCurrentKeyFrame < m_keyFrames.size() || m_bWaiting ? 1 : 0;
}

void EffectLayerParticles::emit()
{
    // With an interval of 0 the accumulator never runs down: a record whose drawn life is already
    // over goes behind the others, and the pass ends once every free record failed in turn.
    std::size_t failed = 0;
    std::optional<WorldPlacement> world;
    skipBirthsDeadAtBirth();
    while ((m_nEmitAccum > m_nEmitInterval && m_nRemainQuota != 0) || m_bFirstEmit)
    {
        m_bFirstEmit = false;
        // What is left in the accumulator is the time since this birth and becomes the particle's
        // starting age. With an interval of 33 and 100 in hand, three are born with ages 67, 34
        // and 1, so they spread along the path instead of starting in one clump.
        m_nEmitAccum = addEffectTime(m_nEmitAccum, -std::int64_t(m_nEmitInterval));
        // A stopped emitter or an empty pool ends the pass after giving up one interval; the
        // remaining time stays in the accumulator.
        if (m_bStopEmit || m_freeList.empty())
            return;
        EffectParticle& particle = *m_freeList.front();
        initParticle(particle);
        particle.m_nAge = addEffectTime(particle.m_nAge, m_nEmitAccum);
        if (particle.m_nAge > particle.m_nLife)
        {
            if (m_nEmitInterval == 0)
            {
                m_freeList.push_back(&particle);
                m_freeList.pop_front();
                if (++failed >= m_freeList.size())
                    return;
            }
            // With a positive interval the record stays at the front and is initialised again for
            // the next birth. The lost birth has used up its time but none of the quota.
            continue;
        }
        m_activeList.push_back(&particle);
        m_freeList.pop_front();
        // A quota that never runs out stays where it is instead of counting down for ever.
        if (m_nRemainQuota >= 0)
            --m_nRemainQuota;
        if (m_bFollowParent)
            particle.m_vPreviousPosition = particle.m_vPosition;
        else
        {
            // Worked out at the first birth that needs it and shared by the rest of the pass, so a
            // pass without births does not pay for it.
            if (!world)
                world = worldPlacement();
            placeInWorld(particle, *world);
        }
    }
}

// A particle born longer ago than the longest life is dead at birth. After a long step (a time
// scale from a script, a wait for a download) the pass would draw each of those births one by one,
// 2^31 of them for a step of the int range: they are passed over, as many whole intervals as lie
// before the longest life, and the pass draws only the births that can live.
void EffectLayerParticles::skipBirthsDeadAtBirth()
{
    if (m_nEmitInterval <= 0 || m_bStopEmit || m_freeList.empty() || m_nRemainQuota == 0)
        return;
    const std::int64_t longestLife = std::max({m_nLeaveTime, m_nMaxLeaveTime, 0});
    // With an interval of 100, a longest life of 1000 and 5000 in hand, 39 births are passed over
    // and 1100 stays. The next birth then has age 1000, which just lives. The 64-bit sum keeps
    // extreme values from overflowing.
    const std::int64_t deadBirths = (std::int64_t(m_nEmitAccum) - longestLife - 1) / m_nEmitInterval;
    if (deadBirths <= 0)
        return;
    m_nEmitAccum = addEffectTime(m_nEmitAccum, -deadBirths * m_nEmitInterval);
    // The first birth is among those passed over, so its flag goes too. The quota is left alone,
    // as for births that emit finds dead.
    m_bFirstEmit = false;
}

EffectLayerParticles::WorldPlacement EffectLayerParticles::worldPlacement() const
{
    const SceneNode* node = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    WorldPlacement world;
    // Without a node these defaults leave world space equal to the effect's own space.
    world.scale = node != nullptr ? node->getWorldScaling() : Vector3(1.0f);
    world.turn = node != nullptr ? node->getWorldOrientation() : Quaternion::IDENTITY;
    const Vector3 origin = node != nullptr ? node->getWorldPosition() : Vector3(0.0f);
    world.layerTurn = world.turn * m_qSavedOrientation;
    // The layer's position is turned before the node's scale is applied, so that scale works along
    // the world axes here.
    world.emitOrigin = world.turn.rotate(m_vPosition) * world.scale + origin;
    return world;
}

void EffectLayerParticles::placeInWorld(EffectParticle& particle, const WorldPlacement& world) const
{
    particle.m_vPosition = world.layerTurn.rotate(particle.m_vPosition * world.scale);
    // The saved position is the birth offset from the emission origin, without that origin. move
    // relies on this when it mirrors the path and when it adds the origin itself.
    particle.m_vSavedPosition = particle.m_vPosition;
    particle.m_vEmitOrigin = world.emitOrigin;
    // Only the x scale sizes a particle: a node scale of (2, 3, 4) doubles it. As it goes into the
    // saved scale, later changes of the node's scale leave this particle's size alone.
    particle.m_fSavedScale *= world.scale.x;
    particle.m_fScale = particle.m_fSavedScale;
    particle.m_qOrientation = world.turn * particle.m_qOrientation;
    particle.m_qSavedOrientation = particle.m_qOrientation;
    // The same order as in move, scale and then origin, so the previous position stored below can
    // be compared with the first position move produces.
    if (!m_bNoTransScale)
        particle.m_vPosition *= m_fScale;
    particle.m_vPosition += particle.m_vEmitOrigin;
    particle.m_vPreviousPosition = particle.m_vPosition;
}

void EffectLayerParticles::followMotion(EffectParticle& particle) const
{
    Vector3 motion = particle.m_vPosition - particle.m_vPreviousPosition;
    // The limit is on the squared length, so a step of 0.001 or less counts as standing still. The
    // saved direction then replaces one that normalising so short a vector would make unreliable.
    if (motion.squaredLength() > 1e-6f)
    {
        motion.normalise();
        particle.m_vDirection = motion;
    }
    else
        particle.m_vDirection = particle.m_vSavedDirection;
    // Stored in both cases, so the next call measures one step only.
    particle.m_vPreviousPosition = particle.m_vPosition;
}
}
