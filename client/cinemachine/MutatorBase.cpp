/*
 * Supplies the do-nothing defaults of the optional mutator calls and resolves the owner's ids to
 * instances.
 */
#include "client/cinemachine/MutatorBase.h"

#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "logic/instance/Instance.h"

namespace Cinemachine
{
void MutatorBase::setParams(const MutatorParamsBase*) {}

void MutatorBase::applyZoom(float) {}

bool MutatorBase::needsAimFirst() const { return false; }

QUADRON::Instance* MutatorBase::findFollowInstance() const
{
    return m_pOwner != nullptr ? m_followLookup.find(m_pOwner->followId) : nullptr;
}

QUADRON::Instance* MutatorBase::findLookAtInstance() const
{
    return m_pOwner != nullptr ? m_lookAtLookup.find(m_pOwner->lookAtId) : nullptr;
}

// The brain is fetched again on each call, so callers test the result each time instead of keeping
// it.
BrainWorldLink* MutatorBase::worldLink()
{
    Brain* brain = Brain::Instance();
    return brain != nullptr ? brain->worldLink() : nullptr;
}
}
