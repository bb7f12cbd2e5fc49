#pragma once

#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

class btHinge2Constraint;

namespace QUADRON
{
// Lets the slave part turn about one axis only: the line from the master's end to the slave's
// end, through their middle. The turn is free or held between two angles, pulled by a spring
// toward the zero angle (the slave's pose at the build turned by springTargetAngle) and driven
// by a velocity motor. Angles are in degrees; every property but useMotor waits for the next
// build, and useLimiter is only stored.
class HingeConstraint : public ConstraintBase
{
public:
    // Degrees to radians, as the hinge has always converted them.
    static constexpr float DegreesToRadians = 0.017453294f;

    HingeConstraint() = default;

    // Declares the class "HingeConstraint" with its eleven properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    bool addConstrain() override;
    void buildHinge();

    void setUseSpring(bool on);
    bool isUseSpring() const { return m_bUseSpring; }
    void setStiffness(float stiffness);
    float getStiffness() const { return m_stiffness; }
    void setDamping(float damping);
    float getDamping() const { return m_damping; }
    void setSpringTargetAngle(float degrees);
    float getSpringTargetAngle() const { return m_springTargetAngle; }
    // Switches the motor of every built hinge at once, with the present velocity and force.
    void setUseMotor(bool on);
    bool isUseMotor() const { return m_bUseMotor; }
    // Degrees per second.
    void setMotorAngleVelocity(float degreesPerSecond);
    float getMotorAngleVelocity() const { return m_motorTargetAngleVelocity; }
    void setMotorForce(float force);
    float getMotorForce() const { return m_motorForce; }
    void setAngleUpperLimit(float degrees);
    float getAngleUpperLimit() const { return m_angleUpperLimit; }
    void setAngleLowerLimit(float degrees);
    float getAngleLowerLimit() const { return m_angleLowerLimit; }
    void setUseLimiter(bool on);
    bool isUseLimiter() const { return m_bUseLimiter; }
    void setUseAngleLimit(bool on);
    bool isUseAngleLimit() const { return m_bUseAngleLimit; }

private:
    void keepPartsAwake();
    // Switches the turn's motor; on, with the present velocity and force.
    void driveMotor(btHinge2Constraint& hinge, bool on) const;

    bool m_bUseSpring = false;
    float m_stiffness = 1.0f;
    float m_damping = 0.0f;
    float m_springTargetAngle = 0.0f;
    bool m_bUseMotor = false;
    float m_motorTargetAngleVelocity = 0.0f;
    float m_motorForce = 0.0f;
    float m_angleUpperLimit = 10.0f;
    float m_angleLowerLimit = -10.0f;
    bool m_bUseLimiter = false;
    bool m_bUseAngleLimit = false;
};
}
