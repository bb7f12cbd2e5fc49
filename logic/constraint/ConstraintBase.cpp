#include "logic/constraint/ConstraintBase.h"

#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintInterface.h"

#include <set>

namespace QUADRON
{
namespace
{
// Constraints whose parts are not both in the physics world yet.
std::set<ConstraintBase*>& pendingBodyConstraints()
{
    static std::set<ConstraintBase*> s_pending;
    return s_pending;
}

ConstraintHost* hostOf(Instance* instance) { return dynamic_cast<ConstraintHost*>(instance); }
}

ConstraintBase::ConstraintBase() = default;

// The derived destructor has deleted the Bullet side already.
ConstraintBase::~ConstraintBase() { leaveParts(); }

void ConstraintBase::releaseBulletSide()
{
    if (!m_bBuilt || m_bReleasing)
        return;
    m_bReleasing = true;
    deleteBulletSide();
    m_bBuilt = false;
    m_bReleasing = false;
}

ConstraintHost* ConstraintBase::getMasterPart() const { return hostOf(getParent()); }

ConstraintHost* ConstraintBase::getSlavePart() const
{
    return m_nSlaveId != 0 ? hostOf(Instance::getByInstanceId(m_nSlaveId)) : nullptr;
}

bool ConstraintBase::isPending() const { return pendingBodyConstraints().count(const_cast<ConstraintBase*>(this)) != 0; }

void ConstraintBase::build()
{
    if (getRemoved())
        return;
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master != nullptr)
        master->getConstraintSet().addConstraint(this);
    if (slave != nullptr)
        slave->getConstraintSet().addConstraint(this);
    addToWorldOrQueue();
}

void ConstraintBase::rebuildConstrain()
{
    if (m_bReleasing)
        return;
    releaseBulletSide();
    addToWorldOrQueue();
}

void ConstraintBase::addToWorldOrQueue()
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master != nullptr && slave != nullptr && master->isReadyForConstraints() && slave->isReadyForConstraints() &&
        createBulletSide(*master, *slave))
    {
        m_bBuilt = true;
        pendingBodyConstraints().erase(this);
        return;
    }
    pendingBodyConstraints().insert(this);
}

void ConstraintBase::retryPendingConstraints()
{
    // Building may queue again or change the list: walk a copy.
    const std::set<ConstraintBase*> pending = pendingBodyConstraints();
    for (ConstraintBase* constraint : pending)
    {
        ConstraintHost* master = constraint->getMasterPart();
        ConstraintHost* slave = constraint->getSlavePart();
        if (master != nullptr && slave != nullptr && master->isReadyForConstraints() && slave->isReadyForConstraints())
            constraint->addToWorldOrQueue();
    }
}

void ConstraintBase::notification(std::int32_t code, bool reversed)
{
    Instance::notification(code, reversed);
    // Marked for removal: the parts forget it now, while they are still alive.
    if (code == 20)
        detach();
}

void ConstraintBase::detach()
{
    releaseBulletSide();
    leaveParts();
}

void ConstraintBase::leaveParts()
{
    pendingBodyConstraints().erase(this);
    if (ConstraintHost* master = getMasterPart())
        master->getConstraintSet().removeConstraint(this);
    if (ConstraintHost* slave = getSlavePart())
        slave->getConstraintSet().removeConstraint(this);
}
}
