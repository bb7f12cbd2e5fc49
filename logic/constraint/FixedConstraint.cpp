#include "logic/constraint/FixedConstraint.h"

#include "logic/constraint/ConstraintHost.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
FixedConstraint::FixedConstraint() = default;

FixedConstraint::~FixedConstraint()
{
    // The base cannot reach this side from its destructor.
    releaseBulletSide();
}

bool FixedConstraint::createBulletSide(ConstraintHost& master, ConstraintHost& slave)
{
    if (master.weldsByMerging() && slave.weldsByMerging())
    {
        m_bMerged = true;
        slave.mergeWeld(master);
        return true;
    }
    btRigidBody* a = master.getConstraintBody();
    btRigidBody* b = slave.getConstraintBody();
    if (a == nullptr || b == nullptr || a == b)
        return false;
    // The slave's frame in the master's body: the pose of the moment holds.
    const btTransform frameInA = a->getWorldTransform().inverse() * b->getWorldTransform();
    auto constraint = std::make_shared<btFixedConstraint>(*a, *b, frameInA, btTransform::getIdentity());
    if (!master.addConstraintToWorld(constraint.get()))
        return false;
    m_pConstraint = std::move(constraint);
    m_pWorldHost = &master;
    return true;
}

void FixedConstraint::deleteBulletSide()
{
    if (m_bMerged)
    {
        // Once: the split rebuilds the welds around it and must not meet this one again.
        m_bMerged = false;
        ConstraintHost* master = getMasterPart();
        ConstraintHost* slave = getSlavePart();
        if (master != nullptr && slave != nullptr)
            master->splitWeld(*slave);
        return;
    }
    if (m_pConstraint == nullptr)
        return;
    if (m_pWorldHost != nullptr)
        m_pWorldHost->removeConstraintFromWorld(m_pConstraint.get(), m_pConstraint);
    m_pConstraint.reset();
    m_pWorldHost = nullptr;
}
}
