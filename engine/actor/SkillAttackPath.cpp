/*
 * Turns the share of a flight that has passed, 0 at its start and 1 at its end, into a place and a
 * turn for the fly node. The path mode picks the two ends, pointA and pointB, while the motion
 * kind picks the curve between them. initMotion draws the curve's numbers into m_motion once for
 * each flight and pathStep reads them back at every step, so it has to run first. m_start,
 * m_previous and m_fFlyTime must be set by then too.
 */
#include "engine/actor/SkillAttack.h"

#include "engine/actor/ActorObject.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr Vector3 kPathUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kPathXAxis{1.0f, 0.0f, 0.0f};

// Kind 1: rise speed v and its deceleration a. Kinds 2 and 5: v and a of the sideways throw; kind
// 2 adds the share s of the flight it lasts and the side speed w. Kind 4: radius and spin.
enum Motion
{
    kV = 0,
    kA = 1,
    kShare = 2,
    kSideSpeed = 3,
    // These share slots 0 and 1 with v and a: a flight has one motion kind, so the two meanings
    // never meet.
    kRadius = 0,
    kSpin = 1
};

// The turn from Up onto the unit direction; a direction along Up has no axis of its own, so a
// half turn goes about the X axis.
Quaternion turnFromUp(const Vector3& dir)
{
    const float cosine = dir.dot(kPathUp);
    // Rounding can carry the dot of two unit vectors just past 1, where acos gives NaN, so both
    // ends are answered without it.
    const float angle = cosine <= -1.0f ? Math::PI : (cosine >= 1.0f ? 0.0f : std::acos(cosine));
    Vector3 axis = kPathUp.cross(dir);
    if (axis.normalise() <= 1e-8f)
        axis = kPathXAxis;
    return Quaternion::fromAxisAngle(axis, angle);
}

// Bit for bit: a cached value made from the same bits is the value made afresh, where == would
// take -0 for 0.
bool sameBits(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

// A deceleration that brings v to 0 over the time; none over a zero time.
float decelerationOver(float v, float time)
{
    // The steps use v*t + a*t*t/2, which this brings back to 0 at the end of the time. With v 4
    // over 2 s, a is -4: the offset is 2 after 1 s and 0 after 2 s.
    return time > 0.0f ? -2.0f * v / time : 0.0f;
}
}

Vector3 SkillAttack::pointA() const
{
    switch (fly.pathMode)
    {
    case 1:
    case 2:
    case 3:
    case 6:
    case 9:
        return endBase() + fly.endOffset;
    case 0:
    case 4:
    case 5:
    case 7:
    case 8:
        return m_startSocketPoint + fly.startOffset;
    default:
        return Vector3(0.0f, 0.0f, 0.0f);
    }
}

Vector3 SkillAttack::pointB() const
{
    // The flight time was made from the distance to the end, so this is that distance again, and
    // the vertical modes 2 to 5 fly as far as a direct shot would.
    const float distance = fly.speed * m_fFlyTime;
    switch (fly.pathMode)
    {
    case 0:
    case 6:
    case 8:
        return endBase() + fly.endOffset;
    case 1:
    case 7:
    case 9:
        return m_startSocketPoint + fly.startOffset;
    case 2:
        return endBase() - kPathUp * distance;
    case 3:
        return endBase() + kPathUp * distance;
    case 4:
        return m_startSocketPoint - kPathUp * distance;
    case 5:
        return m_startSocketPoint + kPathUp * distance;
    default:
        return Vector3(0.0f, 0.0f, 0.0f);
    }
}

Vector3 SkillAttack::missPoint() const
{
    const Vector3 b = pointB();
    Vector3 h = b - pointA();
    h.y = 0.0f;
    h.normalise();
    const float d = target != nullptr ? target->GetAttackScale() : 1.0f;
    const float e = Math::UnitRandom();
    const float theta = Math::RangeRandom(0.0f, Math::TWO_PI);
    const Vector3 across(-h.z, 0.0f, h.x);
    // The miss lies d beyond B on the level and then up to d off, in the upright disc across the
    // flight. With d 2 and e 0.5 it is 2 beyond and 1 aside; a theta of 0 puts that 1 straight up.
    return b + h * d + (kPathUp * std::cos(theta) + across * std::sin(theta)) * (e * d);
}

void SkillAttack::initMotion()
{
    const float time = m_fFlyTime;
    switch (fly.motionKind)
    {
    case 1:
        m_motion[kV] = fly.riseSpeed;
        m_motion[kA] = decelerationOver(m_motion[kV], time);
        break;
    case 2:
    {
        // The flight starts afresh from its start.
        m_bThrowAxesMade = false;
        m_motion[kV] = Math::RangeRandom(4.0f, 6.0f);
        m_motion[kShare] = Math::RangeRandom(0.2f, 0.4f);
        // The backward throw ends with its share of the flight, not with the whole, so its offset
        // is 0 again where the second leg begins.
        m_motion[kA] = decelerationOver(m_motion[kV], m_motion[kShare] * time);
        float w = Math::RangeRandom(3.0f, 4.5f);
        if (Math::UnitRandom() > 0.5f)
            w = -w;
        m_motion[kSideSpeed] = w;
        break;
    }
    case 3:
    {
        const Vector3 a = pointA();
        const Vector3 b = pointB();
        // A third of the way back from the end, lifted by the flight's length: from x 0 to x 9
        // with a length of 9 this is (6.1, 9, 0.1).
        m_control = b + (a - b) / 3.0f + Vector3(0.1f, fly.speed * time, 0.1f);
        break;
    }
    case 4:
        m_motion[kRadius] = Math::RangeRandom(0.2f, 0.5f);
        m_motion[kSpin] = Math::RangeRandom(12.0f, 20.0f);
        break;
    case 5:
        m_side = (pointB() - pointA()).cross(kPathUp);
        m_side.normalise();
        if (Math::UnitRandom() > 0.5f)
            m_side = -m_side;
        m_motion[kV] = Math::RangeRandom(3.0f, 5.0f);
        m_motion[kA] = decelerationOver(m_motion[kV], time);
        break;
    case 7:
        if (m_pFlyEffect != nullptr)
            m_pFlyEffect->setBetweenPoints(pointA(), pointB());
        break;
    default:
        break;
    }
}

void SkillAttack::makeThrowAxes(const Vector3& end)
{
    m_throwDirection = end - m_start;
    m_throwDirection.normalise();
    m_throwSide = m_throwDirection.cross(kPathUp);
    m_throwSide.normalise();
    // Kept as the key pathStep compares: the axes are made again once the end moves.
    m_throwEnd = end;
    m_bThrowAxesMade = true;
}

bool SkillAttack::pathStep(float t)
{
    // A marked attack keeps the miss point fixed at the start; others ask for the end at each step
    // and so follow a moving target.
    const Vector3 end = marked ? m_miss : pointB();
    const Vector3& s = m_start;
    const float time = m_fFlyTime;
    const float tau = t * time;
    const bool attackerLive = this->attackerLive();
    const Quaternion attackerTurn = attackerLive ? source->getOrientation() : Quaternion::IDENTITY;
    Quaternion base = attackerTurn;
    Vector3 p = s;
    bool turns = true;
    switch (fly.motionKind)
    {
    case 0:
        p = s + (end - s) * t;
        break;
    case 1:
        p = s + (end - s) * t;
        p.y += tau * (m_motion[kV] + m_motion[kA] * tau * 0.5f);
        break;
    case 2:
    {
        if (!m_bThrowAxesMade || !sameBits(end, m_throwEnd))
            makeThrowAxes(end);
        const Vector3& dir = m_throwDirection;
        const Vector3& side = m_throwSide;
        const float share = m_motion[kShare];
        if (t < share)
            p = s + side * (m_motion[kSideSpeed] * tau) - dir * (tau * (m_motion[kV] + m_motion[kA] * tau * 0.5f));
        else
        {
            // Where the throw leaves off; the second leg runs straight from here to the end, so
            // the path has no jump at the share.
            const Vector3 q = s + side * (m_motion[kSideSpeed] * time * share);
            p = q + (end - q) * ((t - share) / (1.0f - share));
        }
        break;
    }
    case 3:
        p = m_control + (end - m_control) * t;
        base = Quaternion::IDENTITY;
        break;
    case 4:
    {
        const float r = m_motion[kRadius];
        // The spiral opens over the first tenth and closes over the last, so it begins and ends on
        // the line: with r 0.4 the radius is 0.2 at both t 0.05 and t 0.95.
        const float radius = t < 0.1f ? 10.0f * t * r : (t > 0.9f ? 10.0f * (1.0f - t) * r : r);
        const Vector3 onLine = s + (end - s) * t;
        Vector3 u = end - onLine;
        u.normalise();
        // Up turned about a vertical line would stay on that line and give no circle.
        const Vector3 ref = (u.x != 0.0f || u.z != 0.0f) ? kPathUp : kPathXAxis;
        p = onLine + Quaternion::fromAxisAngle(u, t * m_motion[kSpin] * time) * ref * radius;
        break;
    }
    case 5:
        p = s + (end - s) * t + m_side * (tau * (m_motion[kV] + m_motion[kA] * tau * 0.5f));
        break;
    case 7:
        if (m_pFlyEffect != nullptr)
            m_pFlyEffect->setBetweenPoints(pointA(), end);
        if (wantsWoundAction)
        {
            if (attackerLive)
                source->PlayWoundAction(*this);
            // Played at the first step and cleared, so that hitNow does not play it a second time.
            wantsWoundAction = false;
        }
        return false;
    case 9:
        p = s + (end - s) * t;
        turns = false;
        break;
    default:
        // No path: the node stays where the flight began.
        turns = false;
        break;
    }
    if (m_pFlyNode == nullptr)
        return true;
    m_pFlyNode->setLocalPosition(p);
    // A step of no length has no direction, so the node keeps its last turn.
    if (turns && p != m_previous)
    {
        Vector3 dir = p - m_previous;
        dir.normalise();
        m_previous = p;
        m_pFlyNode->setLocalOrientation(turnFromUp(dir) * base);
    }
    m_pFlyNode->update(false);
    return true;
}
}
