/*
 * Builds an actor from its template, lets requests wait until it is ready, and takes it apart
 * again. prepare() obtains the skeleton and animations and then picks a path: everything at once
 * on the calling thread, or an event for the stream thread with the default body parts queued as
 * delayed processes. InitAfterIOprepared does the loading for both, driven by a step number that
 * the caller keeps between calls. The m_bPrepared flag is raised near the end, and on the staged
 * path the two delayed lists are replayed right after it. Teardown goes the other way: thread
 * events are cut off first, and resources go afterwards.
 */
#include "engine/actor/ActorObject.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/MergeActorAllBodyEvent.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
// The skeleton and animation resources hold their stream by a pointer that needs its type.
#include "engine/stream/DataStream.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

namespace ZEPH
{
namespace
{
// Shared by all actors and atomic, so names made on different threads at the same time still get
// different numbers.
std::atomic<std::int32_t> s_nSceneNameCounter{0};

// "Actor" and the counter, written in place: joined temporaries, or a formatting pass, cost more
// than the rest of an actor's naming.
String makeSceneName()
{
    // Room is ample: five letters and at most eleven characters for a 32-bit number make sixteen,
    // so to_chars cannot run out of space and its error code is not looked at.
    char name[32] = "Actor";
    // Must equal the length of the literal above; the digits then start on its terminating zero
    // and overwrite it.
    constexpr std::size_t prefix = 5;
    const auto written = std::to_chars(name + prefix, name + sizeof(name), s_nSceneNameCounter.fetch_add(1));
    // to_chars writes no terminator, so the string is built from a start and an end pointer. For
    // counter value 12 the end is name + 7 and the result is "Actor12".
    return String(name, written.ptr);
}

// Cuts an event off from its actor without deleting it: the request, if there is one, is aborted,
// then the actor pointer is cleared.
void abortAndUnbindActorEvent(ActorThreadEvent* event)
{
    if (Request* request = event->GetRequest())
        request->Abort();
    event->SetActor(nullptr);
}
}

// Loads nothing; it fixes the flags and creates the scene node. The actor has no template or
// skeleton until prepare() is called.
ActorObject::ActorObject(bool uiActor, bool syncLoad, std::int32_t tag, bool hidden, bool highEffect)
    : m_nTag(tag)
    , m_bUIActor(uiActor)
    , m_bSyncLoad(syncLoad)
    , m_bHidden(hidden)
    , m_bHighEffect(highEffect)
{
    const Root* root = Root::Instance();
    // Decided once, here: merging is armed when a root exists, it is not synchronous and the world
    // settings ask for it. The null test has to stay first, as the later terms use the pointer.
    m_bNeedMergeArmed = root != nullptr && !root->isSynchronous() && root->getRenderSettings().world().actorMergeRender;
    ActorManager* manager = ActorManager::Instance();
    // With a manager the node hangs under the actor root; without one it stands alone. The
    // destructor tells the cases apart by asking the node for its parent.
    m_pSceneNode = manager != nullptr ? manager->getActorRootNode()->createChild() : new SceneNode();
}

// The events are unbound before anything is released, so that a worker step still running on the
// actor finishes first and no later step or answer reaches it.
ActorObject::~ActorObject()
{
    detachThreadEvents();
    // Neither the waiting table nor a merge actor keeps the actor that goes.
    leaveMergeActor();
    m_bMergeMember = false;
    if (m_destroyCallback)
    {
        // Moved out and cleared before the call, so a callback that comes back to this actor
        // cannot run a second time. A moved-from std::function has no specified content, hence the
        // explicit null. It runs ahead of unprepare(), while the scene node still exists.
        std::function<void()> callback = std::move(m_destroyCallback);
        m_destroyCallback = nullptr;
        callback();
    }
    unprepare();
    if (SceneNode* parent = m_pSceneNode->getParent())
        parent->destroyChild(m_pSceneNode);
    else
        delete m_pSceneNode;
    m_pSceneNode = nullptr;
    deleteDelayedProcesses(m_delayedProcesses2);
}

// Neither side keeps a pointer to an actor that may be deleted next.
void ActorObject::detachFromParentAndChildren()
{
    // The parent's set is updated while m_pParentActor still points to it, so the pointer is
    // cleared afterwards.
    if (m_pParentActor != nullptr)
        m_pParentActor->m_childActors.erase(this);
    m_pParentActor = nullptr;
    // The children's pointers are cleared directly. Calling this method on a child would erase it
    // from the very set being walked, and would also cut the child off from its own children.
    for (ActorObject* child : m_childActors)
        child->m_pParentActor = nullptr;
    m_childActors.clear();
}

// An actor that loads synchronously counts as prepared at once. Any other needs empty delayed
// lists, the prepared state and no pending attach, so a loaded actor still waiting for one body
// part answers false.
bool ActorObject::IsActorPrepared() const
{
    return IsSyncLoad() || (HasNoDelayedProcesses() && IsPrepared() && GetPendingAttachCount() == 0);
}

// Wider than IsSyncLoad(): an actor without the flag also loads on the caller when the whole root
// is synchronous.
bool ActorObject::LoadsSynchronously() const
{
    return IsSyncLoad() || rootLoadsSynchronously();
}

std::int32_t ActorObject::GetThreadPriority() const
{
    return m_pTemplateData != nullptr ? m_pTemplateData->ThreadPriority : 1;
}

void ActorObject::prepare(ActorTemplateData* data, bool mainActor, bool noShadow, bool castShadow,
                          bool useSceneTexture, bool useSceneLight)
{
    // Stored ahead of the checks, so GetThreadPriority() and giveBoneName() see the template even
    // if preparation stops on the next line.
    m_pTemplateData = data;
    if (data == nullptr || data->Skeleton.empty() || !data->IsLoaded.load())
        return;
    m_bMainActor = mainActor;
    m_skillSystem.SetMainActor(mainActor);
    m_bNoShadow = noShadow;
    m_sceneName = makeSceneName();

    SkeletonManager* skeletons = SkeletonManager::Instance();
    if (skeletons == nullptr)
        return;
    m_pSkeleton = static_cast<Skeleton*>(skeletons->createOrRetrieve(data->Skeleton, Resource::Automatic));
    // A false prepare() is not yet a failure. Only together with the Unloaded state is the
    // skeleton given back and the preparation ended; in another state the work goes on and
    // InitAfterIOprepared asks again.
    if (!m_pSkeleton->prepare() && m_pSkeleton->getState() == Resource::Unloaded)
    {
        releaseSkeleton();
        return;
    }
    retrieveAnimations(*data);

    if (data->IsShowShadow && !m_bUIActor && !noShadow)
        createShadowEffect();
    // Overrides the caller: a UI actor, or a template without a shadow, neither casts one nor uses
    // the scene texture. The scene light setting is passed on unchanged.
    if (!data->IsShowShadow || m_bUIActor)
    {
        castShadow = false;
        useSceneTexture = false;
    }
    m_bCastShadow = castShadow;
    m_bUseSceneTexture = useSceneTexture;
    m_bUseSceneLight = useSceneLight;
    m_bScaleDirty = true;
    m_defaultBodyParts.clear();

    // Without a running stream thread (switched off, its requests run on the caller) no prepare
    // event would ever be answered: the actor is made here, as the body-part changes are.
    if (LoadsSynchronously() || !streamThreadRuns())
        prepareSynchronously();
    else
        prepareThreaded();
}

void ActorObject::prepareSynchronously()
{
    // Step 0 selects the branch that does everything in one call, so neither the step nor the
    // returned value is needed afterwards.
    std::int32_t step = 0;
    InitAfterIOprepared(step);
    for (const auto& [key, part] : m_pTemplateData->BodyParts)
    {
        if (!part->DefaultUse)
            continue;
        wearBodyPart(part.get());
        m_defaultBodyParts.push_back({part->MasterName, part->SlaveName, 0});
    }
    if (m_pTemplateData->Alpha < 1.0f || HasLocalTransparency())
    {
        // The entity is reserved before the alpha is applied. A template alpha of 0.5 leads here,
        // and so does local transparency at a template alpha of 1.
        ReserveActorEntity();
        SetAlpha(m_fAlpha, {});
    }
    // The release store publishes the writes made before it to a thread that reads the flag with
    // acquire.
    m_bPrepared.store(true, std::memory_order_release);
    finishAttachedChildren();
}

bool ActorObject::streamThreadRuns()
{
    const StreamThread* stream = StreamThread::Instance();
    return stream != nullptr && stream->IsRunning();
}

bool ActorObject::rootLoadsSynchronously()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isSynchronous();
}

void ActorObject::prepareThreaded()
{
    if (streamThreadRuns())
        ActorThreadEvent::QueueForActor(new ActorPrepareEvent(this), true);
    for (const auto& [key, part] : m_pTemplateData->BodyParts)
    {
        if (!part->DefaultUse)
            continue;
        if (LoadsSynchronously())
            break;
        // The part cannot be worn yet, as the skeleton and blender come later. It waits in the
        // first delayed list, and step 4 of InitAfterIOprepared runs it.
        queueDelayedProcess(new SlaveAttachProcess(part->MasterName, part->SlaveName, 0), false);
        m_defaultBodyParts.push_back({part->MasterName, part->SlaveName, 0});
    }
}

// Returns true when there is nothing more to do, failure included, and false when it should be
// called again with the same step variable. From step 1 the calls go: load the skeleton, fall
// through, step 3, false; start the shadow, step 4, false; set up skills, replay the waiting
// processes, step 5, true. Step 0 does its work in a single call and leaves the variable alone.
bool ActorObject::InitAfterIOprepared(std::int32_t& step)
{
    // The step is unchanged here, so the next call repeats the same stage.
    if (m_pSkeleton == nullptr || !m_pSkeleton->prepare())
        return false;
    if (step < 2)
    {
        m_pTemplateData->InitRootBone(m_pSkeleton);
        AllocateBoneNodes();
    }
    if (!m_pSkeleton->prepare())
        return false;
    dropUnnamedAnimations();
    if (step >= 1)
    {
        // Between two stages the manager may have let go of the actor. The waiting processes are
        // then deleted without being run, and true ends the sequence with m_bPrepared left as it
        // was.
        if (!ActorManager::HoldsLiveActor(*this))
        {
            deleteDelayedProcesses(m_delayedProcesses);
            deleteDelayedProcesses(m_delayedProcesses2);
            destroyShadowEffect();
            return true;
        }
    }
    switch (step)
    {
    case 0:
        if (!loadSkeletonAndBlender())
            return true;
        SetUpperRootBone(m_pTemplateData->UpperRootBone);
        SetUpperRootParentBone(m_pTemplateData->UpperRootParentBone);
        m_pendingUpperRootBone.clear();
        m_pendingUpperRootParentBone.clear();
        // The iterator advances by hand, since erase() already returns the next element.
        for (auto it = m_animations.begin(); it != m_animations.end();)
        {
            Animation* animation = *it;
            if (animation->load())
            {
                ++it;
                continue;
            }
            ZEPH_LOG_ERROR("Animation: Animation file isn't exist. [%s]", animation->getName().c_str());
            it = m_animations.erase(it);
            // Released last: the log line still reads the animation's name, and the set must not
            // hold a pointer that has been given back.
            AnimManager::Instance()->releaseResource(animation, false);
        }
        startShadowEffect();
        initSkillSystem();
        m_bPrepared.store(true, std::memory_order_release);
        return true;
    case 1:
        if (!loadSkeletonAndBlender())
            return true;
        // A name asked for before the template had loaded wins over the template's own. Step 0, by
        // contrast, uses the template's names and discards the pending ones.
        SetUpperRootBone(m_pendingUpperRootBone.empty() ? m_pTemplateData->UpperRootBone : m_pendingUpperRootBone);
        SetUpperRootParentBone(m_pendingUpperRootParentBone.empty() ? m_pTemplateData->UpperRootParentBone
                                                                    : m_pendingUpperRootParentBone);
        m_pendingUpperRootBone.clear();
        m_pendingUpperRootParentBone.clear();
        if (!m_upperRootBone.empty())
            m_pSkeleton->setUpperRootBone(m_upperRootBone);
        if (!m_upperRootParentBone.empty())
            m_pSkeleton->setUpperRootParentBone(m_upperRootParentBone);
        [[fallthrough]];
    case 2:
        step = 3;
        return false;
    case 3:
        startShadowEffect();
        step = 4;
        return false;
    case 4:
        initSkillSystem();
        // Set before the replay, so the processes run by it find the flag already raised.
        m_bPrepared.store(true, std::memory_order_release);
        replayDelayedProcesses();
        step = 5;
        return true;
    default:
        return true;
    }
}

// On failure it reports the name, gives the skeleton back and leaves m_pSkeleton null. The blender
// is made once and kept on later calls.
bool ActorObject::loadSkeletonAndBlender()
{
    if (m_pSkeleton->load())
    {
        if (m_pAnimBlender == nullptr)
            m_pAnimBlender = new AnimBlender(m_pSkeleton);
        return true;
    }
    const String& name = m_pTemplateData->Skeleton;
    ZEPH_LOG_ERROR("Skeleton: Skeleton file isn't exist. [%s]", name.c_str());
    showErrorBox("Skeleton file isn't exist. [%s]", name);
    releaseSkeleton();
    return false;
}

// The name comes from a template: cut to the box's buffer, never beyond it.
void ActorObject::showErrorBox(const char* format, const String& name)
{
    char text[260];
    // The format must hold exactly one %s, as the name is the sole argument. At most 259
    // characters and the terminator are written.
    std::snprintf(text, sizeof(text), format, name.c_str());
    if (const Root* root = Root::Instance())
        root->showMessageBox(text, "Error");
}

void ActorObject::releaseSkeleton()
{
    if (m_pSkeleton == nullptr)
        return;
    if (SkeletonManager* skeletons = SkeletonManager::Instance())
        skeletons->releaseResource(m_pSkeleton, false);
    m_pSkeleton = nullptr;
}

void ActorObject::releaseAnimations()
{
    AnimManager* animations = AnimManager::Instance();
    for (Animation* animation : m_animations)
        if (animations != nullptr)
            animations->releaseResource(animation, false);
    m_animations.clear();
}

void ActorObject::retrieveAnimations(const ActorTemplateData& data)
{
    AnimManager* animations = AnimManager::Instance();
    if (animations == nullptr)
        return;
    m_animations.reserve(m_animations.size() + data.Anims.size());
    for (const String& name : data.Anims)
    {
        auto* animation = static_cast<Animation*>(animations->createOrRetrieve(name, Resource::Automatic));
        if (animation == nullptr)
            continue;
        m_bUnnamedAnimationHeld = m_bUnnamedAnimationHeld || animation->getName().empty();
        // The vector is kept sorted by address and free of duplicates. std::less is used because
        // it orders unrelated pointers consistently, which plain < does not promise. With A and C
        // held, B goes in at index 1, while a second A is found and skipped.
        const auto at = std::lower_bound(m_animations.begin(), m_animations.end(), animation, std::less<Animation*>());
        if (at == m_animations.end() || *at != animation)
            m_animations.insert(at, animation);
    }
}

void ActorObject::dropUnnamedAnimations()
{
    // The flag spares the scan in the usual case where each animation has a name.
    if (!m_bUnnamedAnimationHeld)
        return;
    m_bUnnamedAnimationHeld = false;
    AnimManager* animations = AnimManager::Instance();
    for (auto it = m_animations.begin(); it != m_animations.end();)
    {
        if (!(*it)->getName().empty())
        {
            ++it;
            continue;
        }
        // Comes before erase(), which makes the iterator unusable for reading this element.
        if (animations != nullptr)
            animations->releaseResource(*it, false);
        it = m_animations.erase(it);
    }
}

void ActorObject::SetUpperRootBone(const String& name)
{
    giveBoneName(name, &Skeleton::setUpperRootBone, m_upperRootBone, m_pendingUpperRootBone);
}

void ActorObject::SetUpperRootParentBone(const String& name)
{
    giveBoneName(name, &Skeleton::setUpperRootParentBone, m_upperRootParentBone, m_pendingUpperRootParentBone);
}

// Until the template is loaded the name is only kept; a bone the skeleton lacks is not given.
void ActorObject::giveBoneName(const String& name, void (Skeleton::*setter)(const Bone&), String& given,
                               String& pending)
{
    if (m_pTemplateData == nullptr || !m_pTemplateData->IsLoaded.load())
    {
        pending = name;
        return;
    }
    // With no skeleton, or no bone of that name, both stored names stay as they were.
    const Bone* bone = m_pSkeleton != nullptr ? m_pSkeleton->getBone(name) : nullptr;
    if (bone == nullptr)
        return;
    (m_pSkeleton->*setter)(*bone);
    given = name;
}

// The effect system is not there yet: it answers no effect for "shadow.effect", so the actor
// goes without a shadow, as it does when the effect fails to load.
void ActorObject::createShadowEffect()
{
    m_pShadowEffect = nullptr;
}

void ActorObject::startShadowEffect()
{
    if (m_pShadowEffect == nullptr)
        return;
}

void ActorObject::destroyShadowEffect()
{
    m_pShadowEffect = nullptr;
    if (m_pShadowNode != nullptr)
    {
        if (SceneNode* parent = m_pShadowNode->getParent())
            parent->destroyChild(m_pShadowNode);
        else
            delete m_pShadowNode;
        m_pShadowNode = nullptr;
    }
}

void ActorObject::initSkillSystem()
{
    m_skillSystem.Reset();
    m_skillSystem.Init(m_pTemplateData, this);
}

void ActorObject::replayDelayedProcesses()
{
    for (ActorDelayedProcessList* list : {&m_delayedProcesses, &m_delayedProcesses2})
    {
        // The list is emptied before anything runs, so a process that queues another adds to the
        // list and not to the vector being walked. The first list is replayed in full before the
        // second.
        const std::vector<ActorDelayedProcess*> processes = list->take();
        refreshDelayedListsEmpty();
        for (ActorDelayedProcess* process : processes)
        {
            process->Run(this);
            delete process;
        }
    }
}

void ActorObject::deleteDelayedProcesses(ActorDelayedProcessList& list)
{
    const std::vector<ActorDelayedProcess*> processes = list.take();
    refreshDelayedListsEmpty();
    for (ActorDelayedProcess* process : processes)
        delete process;
}

// The list owns the process from here on; it is deleted after being run, or unrun by
// deleteDelayedProcesses().
void ActorObject::queueDelayedProcess(ActorDelayedProcess* process, bool overlayList)
{
    (overlayList ? m_delayedProcesses2 : m_delayedProcesses).push(process);
    refreshDelayedListsEmpty();
}

void ActorObject::refreshDelayedListsEmpty()
{
    // One flag for both lists, readable without touching them. It has to be refreshed after each
    // change: one process in either list makes it false.
    m_bDelayedListsEmpty.store(m_delayedProcesses.empty() && m_delayedProcesses2.empty(), std::memory_order_release);
}

void ActorObject::CancelThreadEvents()
{
    detachThreadEvents();
}

void ActorObject::detachThreadEvents()
{
    while (ActorThreadEvent* event = m_threadEvents.takeAny())
        abortAndUnbindActorEvent(event);
    std::map<Equip_Effect*, ActorLoadEquipEffectEvent*> equipEvents;
    // Swapped into a local map first, so the member is already empty while the events are being
    // unbound.
    equipEvents.swap(m_equipEffectEvents);
    for (const auto& [effect, event] : equipEvents)
        abortAndUnbindActorEvent(event);
    // A merge request still on the thread reaches the actor no more.
    if (MergeActorAllBodyEvent* merge = m_pPendingAllBodyEvent.exchange(nullptr))
        abortAndUnbindActorEvent(merge);
    // The attaches counted went with their events.
    m_nPendingAttachCount.store(0);
}

void ActorObject::AddAttackTarget(ActorObject* target, std::int32_t kind)
{
    m_attackEvents.push_back({kind, target});
}

void ActorObject::AllocateBoneNodes()
{
    // Without a skeleton the flag stays false, so a later call can still do the work.
    if (m_bBoneNodesAllocated || m_pSkeleton == nullptr)
        return;
    // The slots themselves are made with the first bone node, which most actors never ask for.
    m_nBoneNodeSlots = static_cast<std::size_t>(m_pSkeleton->getNumBones());
    m_bBoneNodesAllocated = true;
}
}
