/*
 * Turns an actor into a merge host, takes a member out of its merge and clears the flags of one
 * frame.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/MergeActorManager.h"

namespace ZEPH
{
void ActorObject::BecomeMergeHost()
{
    m_bMergeHost = true;
    m_bForceAnimate = true;
    m_bNeedMergeArmed = false;
    m_bNeedMerge = false;
}

void ActorObject::ResetFrameFlags()
{
    m_bUpdatedThisFrame = false;
    m_bVisibleThisFrame = false;
    m_bInView = false;
}

void ActorObject::leaveMergeActor()
{
    if (m_bMergeMember)
    {
        ActorManager* manager = ActorManager::Instance();
        if (manager != nullptr && manager->getMergeActorManager() != nullptr)
            manager->getMergeActorManager()->CancelMerge(this);
    }
    // Reset for non-members too, and also when the managers are already gone.
    m_nMergeIndex = -1;
}
}
