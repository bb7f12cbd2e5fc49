/*
 * Builds a damped spring between two parts and takes it down again. addConstrain chooses by
 * m_fixedJustify: one hinge-2 directly between the bodies, or a chain in which each part hangs by
 * a point joint on an intermediate body and the hinge-2 joins those two. Either way the rest point
 * is where the bodies stand when the hinge-2 is constructed, so a body is placed at the rest
 * distance first and moved to its real place afterwards. The linked build also records which parts
 * it told to ignore each other, and delConstrain uses that record to undo it.
 */
#include "logic/constraint/SpringConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintWorldEnds.h"
#include "logic/constraint/bindings/SpringConstraintScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <cfloat>

namespace QUADRON
{
namespace
{
// Frees the body with its motion state; holds the shape as long as the body.
struct IntermediateBodyDeleter
{
    // Bullet bodies hold a plain pointer to their shape and do not free it; this share keeps the
    // box alive even if the spring that made it goes first.
    std::shared_ptr<btBoxShape> shape;

    void operator()(btCollisionObject* object) const
    {
        // The cast holds because addIntermediateBody gives this deleter to rigid bodies only. The
        // motion state is fetched through the body, so it has to go before the body does.
        auto* body = static_cast<btRigidBody*>(object);
        delete body->getMotionState();
        delete body;
    }
};

void lockTurning(btHinge2Constraint& spring)
{
    // A hinge-2 starts with one turning axis free and another with some swing. Lower equal to
    // upper locks an axis, so the zeros hold all three.
    spring.setAngularLowerLimit(btVector3(0, 0, 0));
    spring.setAngularUpperLimit(btVector3(0, 0, 0));
}

// The translation along the frame's third axis, the spring's own.
void tuneSpring(btHinge2Constraint& spring, float stiffness, float damping)
{
    // Index 2 is the third translation, which a hinge-2 lays along the first axis given to its
    // constructor. The true lets Bullet limit values that its time step could not follow steadily.
    spring.setStiffness(2, stiffness, true);
    spring.setDamping(2, damping, true);
}
}

// The numbers are half extents, so the box is 0.2 wide on each side. One shape serves both
// intermediate bodies.
SpringConstraint::SpringConstraint() : m_boxShape(std::make_shared<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f))) {}

void SpringConstraint::registerLuaClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<SpringConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "SpringConstraint", true, &openSpringConstraintScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    using Self = SpringConstraint;
    bindProperty<Self>(className, "length", &Self::setLength, &Self::getLength, std::any(0.0f));
    bindProperty<Self>(className, "stiffness", &Self::setStiffness, &Self::getStiffness, std::any(1.0f));
    // Declared texts that differ from a new spring's values: saved files rely on them.
    bindProperty<Self>(className, "damping", &Self::setDamping, &Self::getDamping, std::any(1.0f));
    bindProperty<Self>(className, "fixedJustify", &Self::setFixedJustify, &Self::isFixedJustify, std::any(true));
    bindProperty<Self>(className, "color", &Self::setColor, &Self::getColor,
                       std::any(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    bindProperty<Self>(className, "radius", &Self::setRadius, &Self::getRadius, std::any(0.25f));
    // Declared 0.05 where a new spring holds 0.02, the same kind of difference as damping's 1
    // against 0.01.
    bindProperty<Self>(className, "thickness", &Self::setThickness, &Self::getThickness, std::any(0.05f));
    bindProperty<Self>(className, "coil", &Self::setCoil, &Self::getCoil, std::any(5.0f));
}

QUADRON_DEFINE_INSTANCE_TYPE(SpringConstraint, ConstraintBase, "SpringConstraint")

float SpringConstraint::getSuitableLength() const { return measureEndDistance(); }

bool SpringConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    // The builds report nothing back: true is returned even when one of them left early for want
    // of a body or a direction.
    if (m_fixedJustify)
        buildFixedSpring();
    else
        buildLinkedSpring();
    return true;
}

void SpringConstraint::buildFixedSpring()
{
    MovableNode* slaveNode = constraintNodeOf(getSlavePart());
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    ZEPH::Vector3 endM;
    ZEPH::Vector3 endS;
    if (!getPartBodies(a, b) || slaveNode == nullptr || !getWorldEnds(endM, endS))
        return;
    const float distance = endM.distance(endS);
    // Written as a negation so that NaN is caught along with 0; the division below needs a
    // positive distance.
    if (!(distance > 0.0f))
    {
        warnEndsTogether("spring along");
        return;
    }
    // Not const, like the two axes below: the hinge-2 constructor takes all three by non-const
    // reference.
    btVector3 anchor = toBullet((endM + endS) / 2.0f);
    const ZEPH::Vector3 direction = (endS - endM) / distance;
    btVector3 axis = toBullet(direction);
    btVector3 crossAxis = toBullet(calcPerpendicular(direction));
    // Bullet takes the spring's rest point from the bodies' poses: the slave stands at its rest
    // distance for the construction.
    const ZEPH::Vector3 kept = slaveNode->getPosition();
    // With the master's end at (0,0,0), the slave at (0,4,0) with its end at its own position, and
    // length 3, the slave stands at (0,3,0) while the spring is made and then returns, 1 beyond
    // rest. The construction must stay between the two setPosition calls.
    slaveNode->setPosition(endM + direction * m_length);
    std::shared_ptr<btHinge2Constraint> spring(new btHinge2Constraint(*a, *b, anchor, axis, crossAxis));
    slaveNode->setPosition(kept);
    // Across the line the parts may stray by 1 each way; along it the range is open, so the spring
    // alone decides the distance.
    spring->setLinearLowerLimit(btVector3(-1, -1, -FLT_MAX));
    spring->setLinearUpperLimit(btVector3(1, 1, FLT_MAX));
    lockTurning(*spring);
    tuneSpring(*spring, m_stiffness, m_damping);
    addTypedConstraint(std::move(spring), !getCollision());
}

void SpringConstraint::buildLinkedSpring()
{
    ConstraintHost* p = getMasterPart();
    ConstraintHost* q = getSlavePart();
    if (p == nullptr || q == nullptr)
        return;
    // A massless slave cannot hang: the parts change roles, the pivots keep theirs.
    if (q->getConstraintMass() == 0.0f)
        std::swap(p, q);
    btRigidBody* bodyP = p->getConstraintBody();
    btRigidBody* bodyQ = q->getConstraintBody();
    if (bodyP == nullptr || bodyQ == nullptr || getScene() == nullptr || getScene()->getPhysicsWorld() == nullptr)
        return;
    const ZEPH::Vector3 endP = constraintWorldEnd(*p, getMasterLocalPos());
    const ZEPH::Vector3 endQ = constraintWorldEnd(*q, getSlaveLocalPos());
    const float distance = endP.distance(endQ);
    if (!(distance > 0.0f))
    {
        warnEndsTogether("spring along");
        return;
    }
    btVector3 anchor = toBullet((endP + endQ) / 2.0f);
    // For ends at (0,0,0) and (0,4,0) and length 3 this is (0,3,0).
    const btVector3 target = toBullet(endP + (endQ - endP) / distance * m_length);
    btRigidBody* first = addIntermediateBody(p->getConstraintMass(), toBullet(endP));
    btRigidBody* second = addIntermediateBody(q->getConstraintMass(), target);
    btVector3 vertical(0, 1, 0);
    btVector3 across(1, 0, 0);
    // The rest point is the second body at target; then it goes to the slave's end.
    std::shared_ptr<btHinge2Constraint> spring(new btHinge2Constraint(*first, *second, anchor, vertical, across));
    // The motion state is moved as well, or it would keep the pose at target. In the example above
    // the second body goes from height 3 to 4, so the spring starts 1 away from rest.
    second->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(endQ)));
    if (btMotionState* motion = second->getMotionState())
        motion->setWorldTransform(second->getWorldTransform());
    spring->setLinearLowerLimit(btVector3(0, 0, -FLT_MAX));
    spring->setLinearUpperLimit(btVector3(0, 0, FLT_MAX));
    // m_damping works twice in this build: here as the bodies' linear damping, which Bullet clamps
    // to 0..1, and in tuneSpring as the spring's own. A value of 5 counts as 1 here.
    first->setDamping(m_damping, 0.15f);
    second->setDamping(m_damping, 0.15f);
    // Damping is the share of speed lost per second: at 0.995 a part keeps 0.5% of its spin after
    // one second, at 0.01 it keeps 99% of its linear speed.
    bodyP->setDamping(0.01f, 0.995f);
    bodyQ->setDamping(0.01f, 0.995f);
    lockTurning(*spring);
    tuneSpring(*spring, m_stiffness, m_damping);
    // The move leaves spring empty, so limits and tuning have to be set before this line.
    addTypedConstraint(std::move(spring), !getCollision());
    joinToIntermediate(*p, *first, getMasterLocalPos(), endP);
    joinToIntermediate(*q, *second, getSlaveLocalPos(), endQ);
    // The hinge-2 joins the intermediate bodies, so its own flag does not cover the two parts;
    // their pair is dealt with separately.
    if (!getCollision())
        ignoreCollisions(*p, *q, true);
}

void SpringConstraint::ignoreCollisions(ConstraintHost& p, ConstraintHost& q, bool ignore)
{
    btRigidBody* bodyP = p.getConstraintBody();
    btRigidBody* bodyQ = q.getConstraintBody();
    if (bodyP == nullptr || bodyQ == nullptr)
        return;
    // Each body keeps its own list of bodies to ignore, so both are told, when setting and when
    // undoing.
    bodyP->setIgnoreCollisionCheck(bodyQ, ignore);
    bodyQ->setIgnoreCollisionCheck(bodyP, ignore);
    for (int i = 0; i < 2; ++i)
    {
        auto* instance = dynamic_cast<Instance*>(i == 0 ? &p : &q);
        // Ids are kept rather than pointers because a part may be gone by the time of removal; 0
        // stands for nothing recorded.
        m_ignoringPartIds[i] = ignore && instance != nullptr ? instance->getInstanceID() : 0;
    }
}

void SpringConstraint::delConstrain()
{
    // The base's removal runs whether or not a pair was recorded. A direct spring, or a second
    // call, finds id 0 and stops after it.
    ConstraintBase::delConstrain();
    if (m_ignoringPartIds[0] == 0)
        return;
    // Each part looked up now: either may be gone.
    auto* p = dynamic_cast<ConstraintHost*>(Instance::getByInstanceId(m_ignoringPartIds[0]));
    auto* q = dynamic_cast<ConstraintHost*>(Instance::getByInstanceId(m_ignoringPartIds[1]));
    // Cleared even if a part is gone, so a stale id is not looked up again at the next removal.
    m_ignoringPartIds[0] = m_ignoringPartIds[1] = 0;
    if (p != nullptr && q != nullptr)
        ignoreCollisions(*p, *q, false);
}

btRigidBody* SpringConstraint::addIntermediateBody(float mass, const btVector3& position)
{
    // Scene and physics world are used unchecked; buildLinkedSpring has tested both before it
    // calls.
    btRigidBody* body = getScene()->getPhysicsWorld()->createRigidBody(
        mass, btTransform(btMatrix3x3::getIdentity(), position), m_boxShape.get(), true);
    body->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Ownership passes to the shared pointer here. The pointer returned is only borrowed, for
    // building the constraints.
    addCollisionObject(std::shared_ptr<btCollisionObject>(body, IntermediateBodyDeleter{m_boxShape}));
    return body;
}

void SpringConstraint::joinToIntermediate(ConstraintHost& part, btRigidBody& intermediate,
                                          const ZEPH::Vector3& localPos, const ZEPH::Vector3& worldEnd)
{
    btRigidBody& body = *part.getConstraintBody();
    // A part in a static root's compound is not at its body's centre: its end is found in the
    // root body's frame.
    const btVector3 pivot = part.isConstraintRootStatic() ? pivotInBody(body, worldEnd) : toBullet(localPos);
    // The intermediate's pivot is its centre, which the caller has already put at worldEnd, so the
    // joint starts closed and does not jerk the part.
    std::shared_ptr<btPoint2PointConstraint> joint(
        new btPoint2PointConstraint(body, intermediate, pivot, btVector3(0, 0, 0)));
    // Tuned before it is handed over: one that is not kept (a body out of the world) is freed
    // there.
    joint->setOverrideNumSolverIterations(20);
    // A point joint has no settings per axis, hence the -1. The low ERP and high CFM make it give
    // under load instead of holding the pivot hard.
    joint->setParam(BT_CONSTRAINT_ERP, 0.1f, -1);
    joint->setParam(BT_CONSTRAINT_CFM, 0.5f, -1);
    addTypedConstraint(std::move(joint), false);
}


void SpringConstraint::setLength(float length) { storeNumber(m_length, length, "length", true); }

// Reaches Bullet only through tuneSpring during a build; a spring already standing keeps its old
// stiffness until it is built again.
void SpringConstraint::setStiffness(float stiffness) { storeNumber(m_stiffness, stiffness, "stiffness", false); }

void SpringConstraint::setDamping(float damping) { storeNumber(m_damping, damping, "damping", false); }

void SpringConstraint::setRadius(float radius) { storeNumber(m_radius, radius, "radius", true); }

void SpringConstraint::setThickness(float thickness) { storeNumber(m_thickness, thickness, "thickness", true); }

void SpringConstraint::setCoil(float coil) { storeNumber(m_coil, coil, "coil", true); }

// Read in addConstrain to choose the build, so a standing spring keeps its form until the next
// one.
void SpringConstraint::setFixedJustify(bool fixedJustify) { storeFlag(m_fixedJustify, fixedJustify, "fixedJustify"); }
}
