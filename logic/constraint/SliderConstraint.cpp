#include "logic/constraint/SliderConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/bindings/SliderConstraintScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/physics/BulletMath.h"

#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
namespace
{
// The upper limit's allowance beyond upperLimit.
constexpr btScalar SliderUpperLimitAllowance = 0.1f;
// Stop ERP and CFM of the linear limit (axis 0).
constexpr btScalar SliderLimitSoftness = 0.1f;
}

void SliderConstraint::registerLuaClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<SliderConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "SliderConstraint", true, &openSliderConstraintScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // Declared "-100" and "100" though a new slider's limits are 0: saved files rely on the texts.
    bindProperty<SliderConstraint>(className, "upperLimit", &SliderConstraint::setUpperLimit,
                                   &SliderConstraint::getUpperLimit, std::any(-100.0f));
    bindProperty<SliderConstraint>(className, "lowerLimit", &SliderConstraint::setLowerLimit,
                                   &SliderConstraint::getLowerLimit, std::any(100.0f));
}

QUADRON_DEFINE_INSTANCE_TYPE(SliderConstraint, ConstraintBase, "SliderConstraint")

bool SliderConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    buildSlider();
    return true;
}

void SliderConstraint::buildSlider()
{
    ZEPH::Vector3 masterEnd;
    ZEPH::Vector3 slaveEnd;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    if (!getAxisEnds(masterEnd, slaveEnd, a, b))
        return;
    const btVector3 towardMaster = toBullet(masterEnd - slaveEnd);
    const btScalar distance = towardMaster.length();
    const btVector3 x = towardMaster / distance;
    const btVector3 z = toBullet(calcPerpendicular(fromBullet(x)));
    const btVector3 y = z.cross(x);
    // The columns of the basis are the slider's axes; the frame sits at the master's end.
    const btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                            toBullet(masterEnd));
    const btTransform frameInA = a->getWorldTransform().inverse() * frame;
    const btTransform frameInB = b->getWorldTransform().inverse() * frame;
    std::shared_ptr<btSliderConstraint> slider(new btSliderConstraint(*a, *b, frameInA, frameInB, false));
    slider->setLowerLinLimit(m_lowerLimit - distance);
    slider->setUpperLinLimit(m_upperLimit - distance + SliderUpperLimitAllowance);
    // Tuned before it is handed over: one that is not kept (both ends on one body, a body out
    // of the world) is freed there.
    slider->setParam(BT_CONSTRAINT_STOP_ERP, SliderLimitSoftness, 0);
    slider->setParam(BT_CONSTRAINT_STOP_CFM, SliderLimitSoftness, 0);
    addTypedConstraint(std::move(slider), !getCollision());
}

float SliderConstraint::getSuitableLength() const { return measureEndDistance(); }

void SliderConstraint::setUpperLimit(float limit) { storeNumber(m_upperLimit, limit, "upperLimit", false); }

void SliderConstraint::setLowerLimit(float limit) { storeNumber(m_lowerLimit, limit, "lowerLimit", false); }
}
