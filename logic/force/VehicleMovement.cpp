/*
 * Turns one throttle and steering input into the body's linear and angular velocity for a tick.
 * The current speed is read back from the body, moved towards a target at the engine or brake rate
 * and written to the part; steering then becomes a spin about the ground normal. It relies on the
 * wheel contacts, ground flag and normal last stored by checkGround and simpleSuspension.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Quaternion.h"
#include "logic/force/VehicleControl.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace QUADRON
{
namespace
{
// Per-second rates act over one 50 ms logic tick.
constexpr float TickSeconds = 0.05f;

// From value towards target by step; reaching or passing the target gives the target.
float approach(float value, float target, float step)
{
    if (value <= target)
        return value + step >= target ? target : value + step;
    return value - step <= target ? target : value - step;
}
}

void VehicleControl::updateMovement(const ZEPH::Vector3& input)
{
    ZEPH_PROFILE_NAMED("QUADRON::VehicleControl::updateMovement");
    btRigidBody* body = nullptr;
    BasePart* part = drivenPart(body);
    if (part == nullptr)
        return;
    // The throttle is all or nothing: with a threshold of 0.17, an input of 0.1 gives 0 and 0.5
    // gives 1.
    const float throttle = input.z > m_engineVaildStart ? 1.0f : (input.z < -m_engineVaildStart ? -1.0f : 0.0f);
    const btQuaternion bodyRotation = body->getWorldTransform().getRotation();
    const ZEPH::Quaternion q(bodyRotation.w(), bodyRotation.x(), bodyRotation.y(), bodyRotation.z());
    // The drive frame stands on the ground normal.
    const ZEPH::Quaternion frame = q * ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 1.0f, 0.0f), m_carNormal);
    const ZEPH::Vector3 local = frame.inverse() * fromBullet(body->getLinearVelocity());
    float speed = local.z;
    m_curSpeed = speed;
    bool anyWheelDown = false;
    for (const Wheel& wheel : m_wheels)
        anyWheelDown = anyWheelDown || wheel.onGround;

    // A car rolling against the throttle first brakes to a stop.
    float target = 0.0f;
    if (throttle > 0.0f)
        target = speed > -0.0001f ? m_speedMax : 0.0f;
    else if (throttle < 0.0f)
        target = anyWheelDown && speed < 0.0001f ? m_brakeSpeedMax : 0.0f;
    if (std::fabs(speed - target) > 0.0001f)
    {
        float rate = 0.0f;
        // Slowing down, also with the throttle released, uses the brake rate: 20 towards 0 gives
        // 18.5 after one tick. Speeding up needs a wheel down, else the rate stays 0 and the speed
        // is kept.
        if (std::fabs(speed) > std::fabs(target))
            rate = -m_brakeDec;
        else if (anyWheelDown)
            rate = m_engineAcc;
        speed = approach(speed, target, rate * TickSeconds);
        m_curSpeed = speed;
    }
    // The sideways part is left out, which cancels side slip.
    ZEPH::Vector3 velocity = frame * ZEPH::Vector3(0.0f, local.y, speed);
    if (!m_onGround && velocity.y >= 0.0f)
        velocity.y = 0.0f;
    part->setLineVelocity(velocity);

    const bool frontDown = m_wheels.size() > 1 && (m_wheels[0].onGround || m_wheels[1].onGround);
    // The throttle's sign flips the turn in reverse, and without throttle there is none.
    const float steer =
        std::fabs(input.x) > m_steerVaildStart && frontDown ? m_steerMaxAnglePer * input.x * throttle : 0.0f;
    if (std::fabs(m_curSteerAngle - steer) > 0.0001f)
        m_curSteerAngle = approach(m_curSteerAngle, steer, m_steerAnglePerAcc * TickSeconds);
    part->setAngleVelocity(m_carNormal * m_curSteerAngle);
}
}
