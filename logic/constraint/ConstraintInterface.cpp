/*
 * Keeps one part's set of attached constraints and runs whole-part operations on it. Constraints
 * enter and leave the set themselves as they are built and taken down, so each operation walks a
 * sorted copy. A flag records that membership changed until a caller clears it.
 */
#include "logic/constraint/ConstraintInterface.h"

#include "engine/log/Log.h"
#include "logic/constraint/ConstraintBase.h"

#include <algorithm>

namespace QUADRON
{
void ConstraintInterface::addConstraint(ConstraintBase* constraint)
{
    if (constraint != nullptr && m_constraints.insert(constraint).second)
        m_bChanged = true;
}

ConstraintInterface::ConstraintList ConstraintInterface::getAllConstrainPtr() const
{
    ConstraintList constraints(m_constraints.begin(), m_constraints.end());
    // The set is ordered by address, which can differ from run to run; runtime ids do not depend
    // on it.
    std::sort(constraints.begin(), constraints.end(), [](const ConstraintBase* a, const ConstraintBase* b) {
        return a->getRuntimeID() < b->getRuntimeID();
    });
    return constraints;
}

void ConstraintInterface::removeConstraint(ConstraintBase* constraint)
{
    if (!m_constraints.empty() && m_constraints.erase(constraint) != 0)
        m_bChanged = true;
}

void ConstraintInterface::destroyAllConstraint()
{
    // Destroying a constraint takes it out of this set: walk a copy.
    const ConstraintList constraints = getAllConstrainPtr();
    for (ConstraintBase* constraint : constraints)
    {
        if (constraint->getRemoved())
        {
            ZEPH_LOG_ERROR("destroyAllConstraint error");
            continue;
        }
        constraint->destroy();
        // Harmless if destroy already took the constraint out: nothing is erased twice.
        removeConstraint(constraint);
    }
}

// With an impulse of 60 and thresholds of 0, 50 and 80, only the second is destroyed, and the
// answer is false because two remain.
bool ConstraintInterface::breakFixedConstraints(float impulse)
{
    const ConstraintList constraints = getAllConstrainPtr();
    bool noneLeft = true;
    for (ConstraintBase* constraint : constraints)
    {
        if (constraint->getRemoved() || !constraint->isFixed())
            continue;
        const float threshold = constraint->getBreakThreshold();
        if (threshold != 0.0f && impulse >= threshold)
        {
            constraint->destroy();
            removeConstraint(constraint);
        }
        else
            noneLeft = false;
    }
    return noneLeft;
}

void ConstraintInterface::rebuildFixedConstraints()
{
    const ConstraintList constraints = getAllConstrainPtr();
    for (ConstraintBase* constraint : constraints)
    {
        if (!constraint->getRemoved() && constraint->isFixed())
            constraint->rebuildConstrain();
    }
}
}
