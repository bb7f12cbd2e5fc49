/*
 * Moves an actor onto another template and takes a prepared actor apart again. RefreshTemplateData
 * cancels queued work, frees what the old template made and takes over the new animations and
 * skeleton. Then it either builds the body within the call or queues a prepare event and the
 * attach processes, and at the end it starts the skill that was playing again. unprepare undoes
 * the preparation and leaves m_bPrepared false. Both cancel thread events and delayed processes
 * before the parts go, so that no late work meets freed parts.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorSceneNodes.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/MergedBodySkin.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
namespace
{
// The mesh goes back to the manager, while the entity and the record are deleted here. The node is
// destroyed through its socket node, so the socket nodes must still exist when this runs.
void releaseChildMeshes(std::map<String, ActorObject::Child_Mesh*>& meshes)
{
    for (const auto& [name, child] : meshes)
    {
        if (child->mesh != nullptr)
            if (MeshManager* manager = MeshManager::Instance())
                manager->releaseResource(child->mesh, false);
        delete child->entity;
        if (child->socketNode != nullptr && child->node != nullptr)
            child->socketNode->destroyChild(child->node);
        delete child;
    }
    meshes.clear();
}
}

void ActorObject::releaseSkinnedEntities()
{
    // The set is swapped out first, so m_skinnedEntities is already empty while the destructors
    // run.
    std::set<SkinedEntity*> entities;
    entities.swap(m_skinnedEntities);
    for (SkinedEntity* entity : entities)
        delete entity;
}

// The skill that played goes on under the new template, which prepares again at once or through
// the stream thread.
bool ActorObject::RefreshTemplateData(ActorTemplateData* data)
{
    // A rejected template leaves the actor as it was: the test stands before the callback and
    // before anything is released.
    if (data == nullptr || data->Skeleton.empty())
        return false;
    if (m_templateRefreshCallback)
        m_templateRefreshCallback();
    CancelThreadEvents();
    FreeDeferredBodyParts();
    deleteDelayedProcesses(m_delayedProcesses);
    // Copied before Reset, because the name is needed at the end to start the same skill again.
    const String playing = m_skillSystem.GetSkillName();
    m_skillSystem.Reset();
    FreeAllBodyParts();
    releaseSkinnedEntities();
    releaseBoneNodes();

    releaseAnimations();
    retrieveAnimations(*data);
    delete m_pAnimBlender;
    m_pAnimBlender = nullptr;
    // The old template must still be alive here: its skeleton name and its upper root bone names
    // are compared below, after the switch.
    ActorTemplateData* old = m_pTemplateData;
    m_pTemplateData = data;
    // A skeleton of the same name is kept as it is. A first template, another name or a missing
    // skeleton leads to a new one.
    if (old == nullptr || old->Skeleton != data->Skeleton || m_pSkeleton == nullptr)
    {
        releaseSkeleton();
        if (SkeletonManager* skeletons = SkeletonManager::Instance())
        {
            m_pSkeleton = static_cast<Skeleton*>(skeletons->createOrRetrieve(data->Skeleton, Resource::Automatic));
            m_pSkeleton->prepare();
        }
    }
    // From here the actor counts as not prepared. The synchronous branch sets the flag again once
    // its body is complete; the queued branch returns with it still false.
    m_bPrepared.store(false, std::memory_order_release);
    m_bScaleDirty = true;
    m_defaultBodyParts.clear();

    // As at the first preparation: without a running stream thread no prepare event would ever
    // be answered, so the actor is made here.
    if (LoadsSynchronously() || !streamThreadRuns())
    {
        std::int32_t step = 0;
        InitAfterIOprepared(step);
        for (const auto& [key, part] : data->BodyParts)
            if (part->DefaultUse)
            {
                wearBodyPart(part.get());
                m_defaultBodyParts.push_back({part->MasterName, part->SlaveName, 0});
            }
        ReserveActorEntity();
        SetAlpha(m_fAlpha, {});
        m_bPrepared.store(true, std::memory_order_release);
        finishAttachedChildren();
    }
    else
    {
        ActorThreadEvent::QueueForActor(new ActorPrepareEvent(this), false);
        for (const auto& [key, part] : data->BodyParts)
            if (part->DefaultUse)
            {
                // The part is worn when its process runs, but it is listed as a default part at
                // once.
                queueDelayedProcess(new SlaveAttachProcess(part->MasterName, part->SlaveName, 0), false);
                m_defaultBodyParts.push_back({part->MasterName, part->SlaveName, 0});
            }
    }
    // Names the user gave stay; those the old template gave follow the new one.
    if (old != nullptr && m_upperRootBone == old->UpperRootBone)
        m_upperRootBone = data->UpperRootBone;
    if (old != nullptr && m_upperRootParentBone == old->UpperRootParentBone)
        m_upperRootParentBone = data->UpperRootParentBone;
    // The bone nodes were released above, so each child mesh takes its socket node afresh by name.
    for (const auto& [name, child] : m_childMeshes)
        child->socketNode = GetSocketSceneNode(child->socketName);
    if (!playing.empty())
    {
        // Just the name is carried over; the rest of the play info keeps its defaults.
        SkillPlayInfo info;
        info.SkillName = playing;
        PlaySkill(info);
    }
    return true;
}

// What the preparation made; the appearance values stay for the next preparation.
void ActorObject::unprepare()
{
    CancelThreadEvents();
    ReleaseDeferredEntities();
    leaveMergeActor();
    deleteDelayedProcesses(m_delayedProcesses);
    m_skillSystem.Reset();
    // This empties the MergedBodySkin but keeps the object, so the delete has to follow it and not
    // come before.
    releaseMergedBody();
    delete m_pMergedSkin;
    m_pMergedSkin = nullptr;
    FreeAllBodyParts();
    FreeDeferredBodyParts();
    releaseChildMeshes(m_childMeshes);
    releaseChildMeshes(m_childMeshes2);
    releasePluginEffects();
    detachFromParentAndChildren();
    // The table destroys its attacks itself; once it is gone, they are deleted directly.
    for (SkillAttack* attack : m_skillAttacks)
        if (SkillAttackManager* table = SkillAttackManager::Instance())
            table->destroySkillAttack(attack);
        else
            delete attack;
    m_skillAttacks.clear();
    destroyActorSceneNode(m_pTopBoxNode);
    destroyActorSceneNode(m_pCenterBoxNode);
    destroyShadowEffect();
    // The order runs from the entities down to the skeleton, so what is drawn goes before the
    // bones and the animation data.
    releaseSkinnedEntities();
    releaseBoneNodes();
    releaseAnimations();
    delete m_pAnimBlender;
    m_pAnimBlender = nullptr;
    releaseSkeleton();
    m_bPrepared.store(false, std::memory_order_release);
}
}
