/*
 * Builds a Bullet hinge whose axis runs between the two parts' ends, with optional angle limits,
 * spring and motor on its turn. buildHinge reads the stored settings in one go: it gets the ends
 * and bodies, constructs the hinge while the slave body is turned for a moment, then sets limits,
 * spring and motor before handing the hinge over. setUseMotor also reaches hinges already built,
 * through the same driveMotor that the build uses.
 */
#include "logic/constraint/HingeConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/bindings/HingeConstraintScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/physics/BulletMath.h"

#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
namespace
{
// The degrees of freedom of the Bullet hinge: translation along its axis and turning about it.
constexpr int HingeTranslationAxis = 2;
// Bullet numbers translations 0 to 2 and turns 3 to 5. Both constants mean the third frame axis,
// along which btHinge2Constraint lays the first axis it is given.
constexpr int HingeTurnAxis = 5;
// Just past pi each way: Bullet folds both into [-pi, pi], where they cross and free the turn.
constexpr btScalar HingeFreeTurnLimit = 3.15f;
// Added to the spring target: the zero angle is never the build pose itself.
constexpr btScalar HingeZeroAngleOffset = 0.01f;
constexpr btScalar HingeSpringLinearSleepingThreshold = 0.1f;
constexpr btScalar HingeSpringAngularSleepingThreshold = 0.0087266f;
constexpr int HingeSolverIterations = 50;
}

void HingeConstraint::registerLuaClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<HingeConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "HingeConstraint", true, &openHingeConstraintScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    using H = HingeConstraint;
    bindProperty<H>(className, "useLimiter", &H::setUseLimiter, &H::isUseLimiter, std::any(false));
    bindProperty<H>(className, "useSpring", &H::setUseSpring, &H::isUseSpring, std::any(false));
    // Declared "0" though a new hinge's stiffness is 1: saved files rely on the text.
    bindProperty<H>(className, "stiffness", &H::setStiffness, &H::getStiffness, std::any(0.0f));
    bindProperty<H>(className, "damping", &H::setDamping, &H::getDamping, std::any(0.0f));
    bindProperty<H>(className, "springTargetAngle", &H::setSpringTargetAngle, &H::getSpringTargetAngle,
                    std::any(0.0f));
    bindProperty<H>(className, "useMotor", &H::setUseMotor, &H::isUseMotor, std::any(false));
    bindProperty<H>(className, "motorTargetAngleVelocity", &H::setMotorAngleVelocity, &H::getMotorAngleVelocity,
                    std::any(0.0f));
    bindProperty<H>(className, "motorForce", &H::setMotorForce, &H::getMotorForce, std::any(0.0f));
    bindProperty<H>(className, "angleUpperLimit", &H::setAngleUpperLimit, &H::getAngleUpperLimit, std::any(10.0f));
    bindProperty<H>(className, "angleLowerLimit", &H::setAngleLowerLimit, &H::getAngleLowerLimit, std::any(-10.0f));
    bindProperty<H>(className, "useAngleLimit", &H::setUseAngleLimit, &H::isUseAngleLimit, std::any(false));
}

QUADRON_DEFINE_INSTANCE_TYPE(HingeConstraint, ConstraintBase, "HingeConstraint")

bool HingeConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    buildHinge();
    return true;
}

void HingeConstraint::buildHinge()
{
    ZEPH::Vector3 masterEnd;
    ZEPH::Vector3 slaveEnd;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    // Comparing the parts also turns away a hinge with neither part set.
    if (getMasterPart() == getSlavePart() || !getAxisEnds(masterEnd, slaveEnd, a, b))
        return;
    // Ends at (0, 0, 0) and (0, 2, 0) give the anchor (0, 1, 0) and the axis (0, 1, 0).
    btVector3 anchor = toBullet((masterEnd + slaveEnd) * 0.5f);
    btVector3 axis = toBullet(slaveEnd - masterEnd).normalized();
    btVector3 secondAxis = toBullet(calcPerpendicular(fromBullet(axis)));

    // Bullet takes the frames and the springs' rest from the bodies' present poses: the slave is
    // turned to the zero angle for the construction only.
    const btTransform kept = b->getWorldTransform();
    // A target of 90 degrees turns the slave by 1.5708 + 0.01 = 1.5808 radians about the anchor.
    // The angle limits below count from this same zero angle, even with the spring off, so
    // changing the target shifts them too.
    const btMatrix3x3 turn(btQuaternion(axis, m_springTargetAngle * DegreesToRadians + HingeZeroAngleOffset));
    b->setWorldTransform(
        btTransform(turn * btMatrix3x3(kept.getRotation()), anchor + turn * (kept.getOrigin() - anchor)));
    std::shared_ptr<btHinge2Constraint> hinge(new btHinge2Constraint(*a, *b, anchor, axis, secondAxis));
    // Must follow the construction at once: the hinge has stored its frames by now, and the body
    // itself must not stay turned.
    b->setWorldTransform(kept);

    // btHinge2Constraint starts as a wheel suspension, with travel and a spring along its axis.
    // Equal limits lock all three translations, and that spring is switched off further down.
    hinge->setLinearLowerLimit(btVector3(0, 0, 0));
    hinge->setLinearUpperLimit(btVector3(0, 0, 0));
    // Without a limit, 3.15 folds to about -3.133 and -3.15 to about 3.133; a lower limit above
    // the upper one leaves the turn free. With a limit, 10 degrees becomes about 0.1745.
    const btScalar lower = m_bUseAngleLimit ? m_angleLowerLimit * DegreesToRadians : -HingeFreeTurnLimit;
    const btScalar upper = m_bUseAngleLimit ? m_angleUpperLimit * DegreesToRadians : HingeFreeTurnLimit;
    // The zeros shared by both limits lock the other two turns, so only the turn about the axis
    // remains.
    hinge->setAngularLowerLimit(btVector3(0, 0, lower));
    hinge->setAngularUpperLimit(btVector3(0, 0, upper));
    hinge->enableSpring(HingeTurnAxis, m_bUseSpring);
    hinge->enableSpring(HingeTranslationAxis, false);
    if (m_bUseSpring)
    {
        hinge->setStiffness(HingeTurnAxis, m_stiffness, true);
        hinge->setDamping(HingeTurnAxis, m_damping, true);
        // Far below Bullet's defaults of 0.8 and 1.0, so that a slow swing toward the target is
        // not put to sleep before it gets there.
        a->setSleepingThresholds(HingeSpringLinearSleepingThreshold, HingeSpringAngularSleepingThreshold);
        b->setSleepingThresholds(HingeSpringLinearSleepingThreshold, HingeSpringAngularSleepingThreshold);
    }
    driveMotor(*hinge, m_bUseMotor);
    if (m_bUseMotor)
        keepPartsAwake();
    // Tuned before it is handed over: one that is not kept (both ends on one body, a body out
    // of the world) is freed there.
    hinge->setOverrideNumSolverIterations(HingeSolverIterations);
    // The flag is inverted: a collision property of true is handed over as false.
    addTypedConstraint(std::move(hinge), !getCollision());
}

void HingeConstraint::keepPartsAwake()
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master == nullptr || slave == nullptr)
        return;
    master->setKeepAwake(true);
    slave->setKeepAwake(true);
}

void HingeConstraint::driveMotor(btHinge2Constraint& hinge, bool on) const
{
    hinge.enableMotor(HingeTurnAxis, on);
    if (!on)
        return;
    // Bullet wants radians per second: 180 degrees per second becomes about 3.14.
    hinge.setTargetVelocity(HingeTurnAxis, m_motorTargetAngleVelocity * DegreesToRadians);
    hinge.setMaxMotorForce(HingeTurnAxis, m_motorForce);
}

void HingeConstraint::setUseMotor(bool on)
{
    m_bUseMotor = on;
    bool driven = false;
    // Before a build there is nothing to go through; the flag stored above then waits for
    // buildHinge.
    for (std::size_t i = 0; i < getTypedConstraintCount(); ++i)
    {
        auto* hinge = dynamic_cast<btHinge2Constraint*>(getTypedConstraint(i));
        if (hinge == nullptr)
            continue;
        driveMotor(*hinge, on);
        driven = on;
    }
    // True only when a built hinge was switched on. Setting a motor does not wake bodies that
    // already sleep, so the parts must be kept awake for it to turn them.
    if (driven)
        keepPartsAwake();
    // Reported even unchanged: switching applies the present velocity and force.
    markPropertyChanged("useMotor");
    notifyPropertyChanged("useMotor", "");
}

void HingeConstraint::setUseSpring(bool on) { storeFlag(m_bUseSpring, on, "useSpring"); }

void HingeConstraint::setStiffness(float stiffness) { storeNumber(m_stiffness, stiffness, "stiffness", false); }

void HingeConstraint::setDamping(float damping) { storeNumber(m_damping, damping, "damping", false); }

void HingeConstraint::setSpringTargetAngle(float degrees)
{
    storeNumber(m_springTargetAngle, degrees, "springTargetAngle", false);
}

void HingeConstraint::setMotorAngleVelocity(float degreesPerSecond)
{
    // A running motor keeps its earlier velocity until setUseMotor(true) or a new build applies
    // this one; the same goes for the force.
    storeNumber(m_motorTargetAngleVelocity, degreesPerSecond, "motorTargetAngleVelocity", false);
}

void HingeConstraint::setMotorForce(float force) { storeNumber(m_motorForce, force, "motorForce", false); }

void HingeConstraint::setAngleUpperLimit(float degrees)
{
    storeNumber(m_angleUpperLimit, degrees, "angleUpperLimit", false);
}

void HingeConstraint::setAngleLowerLimit(float degrees)
{
    storeNumber(m_angleLowerLimit, degrees, "angleLowerLimit", false);
}

void HingeConstraint::setUseLimiter(bool on) { storeFlag(m_bUseLimiter, on, "useLimiter"); }

// While this is false the two stored angles have no effect, as buildHinge takes the free limits
// instead.
void HingeConstraint::setUseAngleLimit(bool on) { storeFlag(m_bUseAngleLimit, on, "useAngleLimit"); }
}
