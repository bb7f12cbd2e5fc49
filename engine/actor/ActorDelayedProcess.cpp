/*
 * Runs actor calls that had to wait, from arguments copied when they were recorded. A process gets
 * its actor only in Run, while the effect event asks for its own with GetActor when it is
 * answered. That event first polls in ProcessEvent until its file is there, then adds the effect
 * in RespondEvent.
 */
#include "engine/actor/ActorDelayedProcess.h"

#include "engine/actor/ActorManager.h"
#include "engine/debug/GameClock.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"

namespace ZEPH
{
namespace
{
std::int64_t engineMilliseconds() { return GameClock::milliseconds(); }
}

// The info's start offset and sound flag are not copied, since Run sets both itself.
SkillDelayedPlayProcess::SkillDelayedPlayProcess(const SkillPlayInfo& info)
    : m_bKeepPreviousEvents(info.KeepPreviousEvents)
    , m_bPlayOnChildren(info.PlayOnChildren)
    , m_nPassThrough1(info.PassValue1)
    , m_nPassThrough2(info.PassValue2)
    , m_fSpeed(info.Speed)
    , m_skillName(info.SkillName)
    , m_cameraObjectName(info.CameraObjectName)
{
}

void SkillDelayedPlayProcess::Run(ActorObject* actor)
{
    SkillPlayInfo info;
    info.SkillName = m_skillName;
    info.CameraObjectName = m_cameraObjectName;
    info.Speed = m_fSpeed;
    info.StartOffset = 0;
    info.KeepPreviousEvents = m_bKeepPreviousEvents;
    info.PlayOnChildren = m_bPlayOnChildren;
    info.PlaySound = true;
    info.PassValue1 = m_nPassThrough1;
    info.PassValue2 = m_nPassThrough2;
    actor->PlaySkill(info);
}

EffectDelayedAddProcess::EffectDelayedAddProcess(ActorObject* actor, const ActorObject::PluginEffectArgs& args)
    : RetryingActorThreadEvent(actor, keptBytesOf(args))
    , m_args(args)
    , m_nCreationTime(engineMilliseconds())
{
}

// Static and fed from the arguments, because the base constructor needs the figure before m_args
// exists.
std::size_t EffectDelayedAddProcess::keptBytesOf(const ActorObject::PluginEffectArgs& args)
{
    return sizeof(EffectDelayedAddProcess) + args.name.size() + args.socket.size() + args.effectFile.size();
}

bool EffectDelayedAddProcess::ProcessEvent()
{
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    // Asked before the existence check, so a file that is present but still downloading counts as
    // not ready.
    if (downloads != nullptr && downloads->isDownloading(m_args.effectFile))
        return false;
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr && files->isResourceExist(m_args.effectFile, true);
}

bool EffectDelayedAddProcess::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        return true;
    // An event made at 5000 and answered at 5800 starts its effect 800 ms in; a creation time of 0
    // starts it at 0.
    const std::int64_t elapsed = m_nCreationTime != 0 ? engineMilliseconds() - m_nCreationTime : 0;
    actor->AddPluginEffect(m_args, static_cast<std::int32_t>(elapsed));
    leaveActor();
    return true;
}

void ChildAttachProcess::Run(ActorObject* actor)
{
    // The child may have been deleted while the call waited, so the pointer is checked before it
    // is handed on.
    if (ActorManager::ValidActorOfInstance(m_pChild))
        actor->FinishAttachChild(m_pChild);
}

void ChildDetachProcess::Run(ActorObject* actor)
{
    if (ActorManager::ValidActorOfInstance(m_pChild))
        actor->FinishDetachChild(m_pChild);
}

void ChildDelDelayedProcess::Run(ActorObject* actor)
{
    if (actor->m_bUIActor)
        actor->SetPosition(Vector3(0.0f, 10000.0f, 0.0f));
}
}
