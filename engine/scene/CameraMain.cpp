/*
 * Puts a lock in front of the base camera's setters and turns, and adds two shakes that work
 * through the offset records. A position shake feeds translations to the first record and a
 * rotation shake feeds rotations to the third; both mark the view dirty so that the base update
 * applies them. Once a shake is armed, its Process method must be called with the frame time to
 * advance it. The offset methods and lookAt do not check the lock.
 */
#include "engine/scene/CameraMain.h"

#include "engine/debug/SwitchableProfiler.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
bool isPositiveFiniteShakeTime(float value) { return std::isfinite(value) && value > 0.0f; }

const Vector3 ZeroShakeVector(0.0f, 0.0f, 0.0f);
}

CameraMain::CameraMain(std::uint8_t projectionMode, bool fixedYaw) : Camera(projectionMode, fixedYaw) {}

CameraMain::~CameraMain() = default;

void CameraMain::setPosition(const Vector3& position)
{
    if (isLocked())
        return;
    m_previousPosition = m_position;
    m_position = position;
    // The new position takes the displacement the records built up.
    for (CameraOffset& offset : m_offsets)
        offset.reapply();
    m_bViewDirty = true;
}

void CameraMain::setTarget(const Vector3& target)
{
    if (isLocked())
        return;
    lookAt(target);
}

void CameraMain::setDirection(const Vector3& direction)
{
    if (!isLocked())
        Camera::setDirection(direction);
}

void CameraMain::setUp(const Vector3& up)
{
    if (!isLocked())
        Camera::setUp(up);
}

void CameraMain::yaw(float angle)
{
    if (!isLocked())
        Camera::yaw(angle);
}

void CameraMain::pitch(float angle)
{
    if (!isLocked())
        Camera::pitch(angle);
}

void CameraMain::roll(float angle)
{
    if (!isLocked())
        Camera::roll(angle);
}

void CameraMain::rotate(const Vector3& axis, float angle)
{
    if (isLocked())
        return;
    ZEPH_PROFILE_NAMED("ZEPH::CameraMain::rotate");
    turn(axis, angle);
}

void CameraMain::move(const Vector3& delta)
{
    if (!isLocked())
        Camera::move(delta);
}

void CameraMain::AddCameraShake(float delay, float amplitude, float duration, std::int32_t repeatCount,
                                std::uint16_t type)
{
    Vector3 vector;
    // In a record x runs along the direction, y along up and z along right. For a positive
    // amplitude only the default case makes x negative, which caculateOffset takes as the choice
    // of fixed steps over oscillating ones.
    switch (type)
    {
    case 1: vector = Vector3(amplitude, 0.0f, 0.0f); break;
    case 2: vector = Vector3(0.0f, amplitude, 0.0f); break;
    case 3: vector = Vector3(0.0f, 0.0f, amplitude); break;
    case 4: vector = Vector3(amplitude, amplitude, amplitude); break;
    default: vector = Vector3(-amplitude, 0.0f, 0.0f); break;
    }
    AddCameraShake(delay, vector, duration, repeatCount);
}

// A request made while another position shake is running is dropped, not queued.
void CameraMain::AddCameraShake(float delay, const Vector3& amplitude, float duration, std::int32_t repeatCount)
{
    ZEPH_PROFILE_NAMED("ZEPH::CameraMain::AddCameraShake");
    // Scripts pass the duration; a zero or broken one would make the camera's position infinite.
    // An endless delay would hold the shake, unseen, for ever.
    if (!m_bShakeEnabled || m_nShakeState != ShakeIdle || !isPositiveFiniteShakeTime(duration) ||
        !std::isfinite(delay))
        return;
    // Amplitude 2 over a duration of 0.5 at a field of view of 0.7853982 gives 2 * 2 * 0.1273,
    // about 0.509. The field of view is the active camera's, which need not be this one.
    m_stepAmplitude = amplitude * (1.0f / duration) * (0.1f / getActiveCamera()->getFov());
    m_nShakeState = ShakeRunning;
    m_fDelay = delay;
    m_fDuration = duration;
    m_fRemaining = duration;
    m_nRepeatCount = repeatCount;
}

// Replaces a rotation shake already under way, unlike AddCameraShake.
void CameraMain::addCameraRotationShake(const Vector3& angles, float period, std::int32_t repeatCount, float damping)
{
    // Dividing by a zero or broken period would turn the direction into NaN for good.
    if (!isPositiveFiniteShakeTime(period))
        return;
    m_rotationAngles = angles * 0.0027777778f;
    m_fRotationPeriod = period;
    m_nRotationRepeat = repeatCount;
    m_fRotationElapsed = 0.0f;
    m_fRotationDamping = damping;
}

void CameraMain::StopCameraShake()
{
    ZEPH_PROFILE_NAMED("ZEPH::CameraMain::StopCameraShake");
    m_nShakeState = ShakeIdle;
    m_nPushSteps = 0;
    m_nPullSteps = 0;
    m_fStepAccumulator = 0.0f;
    // A negative duration is what ProcessMainCameraShake reads as idle. The rotation shake is not
    // touched.
    m_fDuration = -1.0f;
    m_pushedOffsets.clear();
    m_offsets[0].reset();
}

void CameraMain::ProcessMainCameraShake(float dt)
{
    ZEPH_PROFILE_NAMED("ZEPH::CameraMain::ProcessMainCameraShake");
    if (m_fDuration < 0.0f)
        return;
    m_fDelay -= dt;
    if (m_fDelay > 0.0f)
        return;
    m_fStepAccumulator += dt;
    int steps = 0;
    // Frame time becomes whole steps. What is left, including time beyond the step cap, stays in
    // the accumulator for later calls.
    while (m_fStepAccumulator >= ShakeStep && steps < MaxShakeStepsPerCall)
    {
        m_fStepAccumulator -= ShakeStep;
        ++steps;
    }
    if (steps == 0)
        return;

    // Each step records its own move, so that undoing a record undoes that step alone however
    // many steps one call runs.
    Vector3 d(0.0f, 0.0f, 0.0f);
    for (int step = 0; step < steps; ++step)
    {
        const float remaining = m_fRemaining;
        const float duration = m_fDuration;
        Vector3 stepMove(0.0f, 0.0f, 0.0f);
        // A cycle ends only when its time has run out and every recorded step is undone. A repeat
        // count of 1 or less plays one cycle, 2 plays two.
        if (remaining < 0.0f && m_nPushSteps == 0 && m_nPullSteps == 0)
        {
            m_fRemaining = duration;
            if (--m_nRepeatCount <= 0)
            {
                // Steps after the stop would push offsets that nothing undoes any more.
                StopCameraShake();
                break;
            }
        }
        else if (remaining > 0.6f * duration)
        {
            // The list holds the undo of a push but the move itself of a pull, which is why
            // undoing a pull negates what it pops and undoing a push does not. With a duration of
            // 1, pushes run while more than 0.6 remains and pulls until 0.4.
            stepMove = -caculateOffset(dt);
            m_pushedOffsets.push_back(-stepMove);
            ++m_nPushSteps;
        }
        else if (remaining > 0.4f * duration)
        {
            stepMove = caculateOffset(dt);
            m_pushedOffsets.push_back(stepMove);
            ++m_nPullSteps;
        }
        else if (m_nPullSteps > 0)
        {
            // Pulls lie on top of the pushes in the list, so they have to be popped first.
            stepMove = -m_pushedOffsets.back();
            m_pushedOffsets.pop_back();
            --m_nPullSteps;
        }
        else if (m_nPushSteps > 1)
        {
            // Pushes are undone two to a step, so five take three steps. Setting the remaining
            // time to 0 after the last one lets the decrement below make it negative, as the
            // end-of-cycle test needs.
            stepMove = m_pushedOffsets.back();
            m_pushedOffsets.pop_back();
            stepMove += m_pushedOffsets.back();
            m_pushedOffsets.pop_back();
            m_nPushSteps -= 2;
            if (m_nPushSteps == 0)
                m_fRemaining = 0.0f;
        }
        else if (m_nPushSteps == 1)
        {
            stepMove = m_pushedOffsets.back();
            m_pushedOffsets.pop_back();
            m_nPushSteps = 0;
            m_fRemaining = 0.0f;
        }
        d += stepMove;
        m_fRemaining -= ShakeStep;
    }
    m_offsets[0].addTranslation(d);
    m_bViewDirty = true;
}

Vector3 CameraMain::caculateOffset(float t) const
{
    ZEPH_PROFILE_NAMED("ZEPH::CameraMain::caculateOffset");
    const Vector3& a = m_stepAmplitude;
    if (a.x >= 0.0f)
    {
        // The angle comes from the frame time passed in, not from the shake's progress, so all
        // steps of one call get the same offset.
        const float c = std::cos(1000.0f * t);
        const float s = std::sin(1000.0f * t);
        return {c * a.x * 0.4f, s * a.y * 0.4f, c * a.z * 0.4f};
    }
    // For a step amplitude with x = -0.5, a push gets 0.15, which the caller negates, and a pull
    // gets 0.2.
    if (m_fRemaining > 0.6f * m_fDuration)
        return a * -0.3f;
    if (m_fRemaining > 0.4f * m_fDuration)
        return a * -0.4f;
    return ZeroShakeVector;
}

void CameraMain::ProcessCameraRotationShake(float dt)
{
    if (m_nRotationRepeat < 0)
    {
        // A negative count marks a shake that has used up its repeats: the record is reset one
        // call later, and 0 then means idle.
        m_offsets[2].reset();
        m_nRotationRepeat = 0;
        return;
    }
    if (m_nRotationRepeat == 0)
        return;
    if (m_fRotationElapsed >= m_fRotationPeriod)
    {
        // The factor flips sign at each swing change, so the swings alternate sides.
        const float k = -m_fRotationDamping;
        m_fRotationElapsed = 0.0f;
        m_rotationAngles *= k;
        m_fRotationDamping = k;
        if (--m_nRotationRepeat <= 0)
            m_nRotationRepeat = -1;
    }
    const float slice = std::min(m_fRotationPeriod, dt);
    m_fRotationElapsed += slice;
    float fraction = m_fRotationElapsed >= m_fRotationPeriod ? m_fRotationElapsed - m_fRotationPeriod : slice;
    fraction /= m_fRotationPeriod;
    const Vector3 r = m_rotationAngles * fraction;
    if (r != ZeroShakeVector)
        m_offsets[2].addRotation(r);
    m_bViewDirty = true;
}

CameraOffset* CameraMain::offsetRecord(int record)
{
    // Callers count records from 1, the array from 0. Any other number yields null, which they
    // take as nothing to do.
    return record >= 1 && record <= 3 ? &m_offsets[record - 1] : nullptr;
}

void CameraMain::resetOffset(int record)
{
    if (CameraOffset* offset = offsetRecord(record))
        offset->reset();
}

void CameraMain::setPositionOffset(const Vector3& v, int record)
{
    // Record 0 overwrites the position itself and leaves the previous position alone.
    if (record == 0)
        m_position = v;
    else if (CameraOffset* offset = offsetRecord(record))
        offset->addTranslation(v);
    m_bViewDirty = true;
}

void CameraMain::setDirectionOffset(const Vector3& v, int record)
{
    // Records 0 to 2 all replace the direction with v at its given length; only record 3 takes v
    // as angles about direction, up and right.
    if (record >= 0 && record <= 2)
        m_direction = v;
    else if (record == 3 && v != ZeroShakeVector)
        m_offsets[2].addRotation(v);
    m_bViewDirty = true;
}

void CameraMain::lookAt(const Vector3& target)
{
    // The target must differ from the position, or there is no direction to take.
    Vector3 direction = target - m_position;
    direction.normalise();
    m_direction = direction;
    m_bViewDirty = true;
}
}
