/*
 * Plays named skill animations through an AnimBlender while keeping the play time itself.
 * AddAnimation either fills m_current and hands a state to the blender, or parks the request in
 * m_pPending until onDownloaded calls it again. Each update moves m_current.time, applies the
 * frame window, loop end and scale, and then writes the time into the state. Init must come first,
 * since both Add methods return without a skeleton and blender. States are cached by animation
 * name and freed on Reset or destruction.
 */
#include "engine/actor/SkillAnimSystem.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateRecords.h"
#include "engine/actor/SkillAnimActor.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZEPH
{
namespace
{
std::uint32_t engineMilliseconds()
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}

void setScale(SkillAnimActor& actor, float scale)
{
    actor.SetTemplateScale(Vector3(scale, scale, scale));
}
}

SkillAnimSystem::~SkillAnimSystem()
{
    // A wait for a name the manager did not know is not the base's own download.
    if (ResourceDownloadManager* downloads = ResourceDownloadManager::instance(); downloads != nullptr && m_pPending)
        downloads->removeWaiting(this);
    freeStates();
}

// The first state lives inside m_firstState and must not be deleted, so the loop starts at 1 and
// the optional is reset separately.
void SkillAnimSystem::freeStates()
{
    // The first is the embedded one.
    for (std::size_t i = 1; i < m_states.size(); ++i)
        delete m_states[i];
    m_states.clear();
    m_firstState.reset();
}

void SkillAnimSystem::Init(Skeleton* skeleton, AnimBlender* blender)
{
    m_pSkeleton = skeleton;
    m_pBlender = blender;
}

// One state per animation name: playing a name again reuses its state. The first goes into
// m_firstState, later ones on the heap, and the order in m_states tells freeStates which is which.
AnimState* SkillAnimSystem::stateOf(Animation* animation, const String& animName)
{
    const auto found = std::find_if(m_states.begin(), m_states.end(), [&](const AnimState* state) {
        return state->getAnimation() != nullptr && state->getAnimation()->getName() == animName;
    });
    if (found != m_states.end())
        return *found;
    m_states.push_back(m_firstState ? new AnimState(animation) : &m_firstState.emplace(animation));
    return m_states.back();
}

void SkillAnimSystem::reportMissing(const String& animName, const String& skillName) const
{
    if (const Root* root = Root::Instance())
        root->showMessageBox(StringUtil::Format("未载入动画文件 %s !", animName.c_str()), "Error");
    ZEPH_LOG_ERROR("SkillAnimSystem::AddAnimation anim file isn't exist. [%s], skillName [%s]", animName.c_str(),
                   skillName.c_str());
}

void SkillAnimSystem::AddAnimation(const String& animName, std::int32_t loops, std::int32_t fadeTime, float speed,
                                   const String& skillName, SkillAnimActor* actor, const ScaleRange* scaleRange,
                                   std::int32_t startTime)
{
    if (m_pSkeleton == nullptr || m_pBlender == nullptr)
        return;
    AnimManager* animations = AnimManager::Instance();
    auto* animation = animations != nullptr ? static_cast<Animation*>(animations->getByName(animName)) : nullptr;
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    // Asked before the lookup result is used, since both the late creation and the unload below
    // depend on the file being present.
    const bool fileHere = files != nullptr && files->isResourceExist(animName, true);
    // A name the manager did not know whose file has arrived since it was asked for.
    if (animation == nullptr && fileHere && animations != nullptr)
        animation = static_cast<Animation*>(animations->createOrRetrieve(animName, Resource::Automatic));
    // The start time is not kept; the request time is, and onDownloaded works out a new start from
    // it.
    const auto wait = [&] {
        m_pPending = std::make_unique<PendingRequest>(
            PendingRequest{engineMilliseconds(), animName, loops, fadeTime, speed, skillName, actor, scaleRange});
    };
    if (animation == nullptr)
    {
        // Waited for as a known one is, so that it plays when it arrives.
        if (m_pPending != nullptr && downloads != nullptr)
            downloads->removeWaiting(this);
        if (downloads == nullptr || !downloads->tryDownloadResource(animName, this))
        {
            m_pPending.reset();
            reportMissing(animName, skillName);
            return;
        }
        wait();
        return;
    }
    // A file that arrived meanwhile: the resource starts over instead of waiting on its own download.
    if (!animation->isLoaded() && fileHere)
        animation->unload();
    if (!animation->load())
    {
        if (m_pPending != nullptr && downloads != nullptr)
            downloads->removeWaiting(this);
        download(animName);
        wait();
        return;
    }
    // The animation is loaded, so nothing is waited for any more.
    m_pPending.reset();

    AnimState* state = stateOf(animation, animName);
    // Refreshed on every play, because a cached state may date from an earlier load.
    state->setLength(animation->getLength());
    // A negative start time counts as 0.
    const auto start = static_cast<std::uint32_t>(std::max(startTime, 0));
    m_current.length = state->getLength();
    m_current.time = start;
    m_current.fadeTime = fadeTime;
    m_current.speed = speed;
    // Any count below 1 means endless and is stored as -1, the value endLoop and holdStill test
    // for.
    m_current.loopsLeft = loops < 1 ? -1 : loops;
    // The actor and the scale range are kept as plain pointers and read on later updates, so both
    // must outlive the play or be dropped through Stop.
    m_current.actor = actor;
    m_current.scaleRange = scaleRange;
    m_current.animName = animName;
    m_current.skillName = skillName;
    m_current.finished = false;
    m_current.state = state;
    m_current.scaleRate = 0.0f;
    if (scaleRange != nullptr && actor != nullptr)
    {
        // An animation of no length holds its first scale.
        if (m_current.length > 0)
            m_current.scaleRate = (scaleRange->endScale - scaleRange->beginScale) / float(m_current.length);
        setScale(*actor, scaleRange->beginScale);
    }
    const bool endless = m_current.loopsLeft == -1;
    // This system's clock moves the state; the blender's frame move leaves a disabled one alone.
    state->setEnable(false);
    state->setLoop(endless);
    m_pBlender->setAnimState(state, static_cast<std::uint32_t>(std::max(fadeTime, 0)));
    m_pBlender->setWrapToFirst(endless);
    state->setTimePosition(start);
}

// The result flag is ignored; AddAnimation looks the file up again and plays, waits anew or
// reports it missing.
void SkillAnimSystem::onDownloaded(bool)
{
    if (m_pBlender == nullptr || m_pPending == nullptr)
        return;
    // A copy, because AddAnimation resets m_pPending while it still uses the names passed by
    // reference.
    const PendingRequest request = *m_pPending;
    // The play starts as far in as it was late: asked for at 10,000 ms and arriving at 12,500, it
    // starts at 2,500. A request time of 0, as stored without a Root, starts from the beginning.
    const std::uint32_t waited = request.requestTime != 0 ? engineMilliseconds() - request.requestTime : 0;
    const auto startTime = static_cast<std::int32_t>(std::min<std::uint32_t>(waited, INT32_MAX));
    AddAnimation(request.animName, request.loops, request.fadeTime, request.speed, request.skillName, request.actor,
                 request.scaleRange, startTime);
}

// Unlike AddAnimation, this never waits: an unknown name is logged and dropped. m_current is left
// alone, so the base play goes on.
void SkillAnimSystem::AddUpperAnimation(const String& animName, bool loop, float value, std::int32_t startTime,
                                        std::vector<std::int32_t> bones)
{
    if (m_pSkeleton == nullptr || m_pBlender == nullptr)
        return;
    AnimManager* animations = AnimManager::Instance();
    auto* animation = animations != nullptr ? static_cast<Animation*>(animations->getByName(animName)) : nullptr;
    if (animation == nullptr)
    {
        ZEPH_LOG_ERROR("unloaded Animation file %s!", animName.c_str());
        return;
    }
    AnimState* state = stateOf(animation, animName);
    AnimBlender::BoneIndexList list(bones.begin(), bones.end());
    m_pBlender->setUpperAnimState(state, loop, value, list);
    // After the hand-over: the blender starts the upper state at 0.
    if (startTime > 0)
        state->setTimePosition(static_cast<std::uint32_t>(startTime));
}

void SkillAnimSystem::notifyLoop() const
{
    const ActorManager* manager = ActorManager::Instance();
    // The cast gives null when there is no actor or it is not an ActorObject, so the callback must
    // accept null.
    if (manager != nullptr && manager->m_animLoopCallback != nullptr)
        manager->m_animLoopCallback(m_current.skillName, dynamic_cast<ActorObject*>(m_current.actor));
}

// Jumps to the far end of the window when the time leaves it. With 1,000 ms, 20 frames and a
// window of 5 to 10, a frame lasts 50 ms: forwards, frame 11 goes back to 250 ms; in rewind, frame
// 4 goes to 500 ms. A time at or past the length is left for endLoop.
void SkillAnimSystem::applyFrameWindow()
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    const Animation* animation = m_current.state->getAnimation();
    if (animation == nullptr || animation->getFrameCount() == 0 || m_current.time >= m_current.length ||
        !m_current.actor->GetSkillFrameWindow(m_current.skillName, first, last))
        return;
    const std::int32_t frame = animation->getFrameIndex(m_current.time);
    const std::uint32_t msPerFrame = m_current.length / animation->getFrameCount();
    if (m_current.actor->IsAnimRewind())
    {
        if (frame < first)
            m_current.time = static_cast<std::uint32_t>(last) * msPerFrame;
    }
    else if (frame > last)
        m_current.time = static_cast<std::uint32_t>(first) * msPerFrame;
}

void SkillAnimSystem::advanceWithActor(std::uint32_t step)
{
    PlayRecord& play = m_current;
    if (play.actor->IsAnimRewind())
    {
        // Wraps before subtracting, as the time is unsigned: at 30 of 1,000 ms, a step of 50 gives
        // 1,030 - 50 = 980.
        if (play.time < step)
            play.time += play.length;
        play.time -= step;
    }
    else
        play.time += step;
    applyFrameWindow();
}

// Needs a length above 0. With two loops left and 1,040 of 1,000 ms, the time becomes 40 and one
// loop remains; the next end finishes the play and holds it at 999. The callback hears of each
// counted loop, but not of endless ones.
void SkillAnimSystem::endLoop()
{
    PlayRecord& play = m_current;
    if (play.loopsLeft == -1)
    {
        play.time %= play.length;
        return;
    }
    if (--play.loopsLeft <= 0)
    {
        play.finished = true;
        play.time = play.length - 1;
    }
    else
        play.time %= play.length;
    notifyLoop();
}

void SkillAnimSystem::holdStill()
{
    // Nothing to wrap or window: the time holds at 0 and a counted play ends at once.
    PlayRecord& play = m_current;
    play.time = 0;
    if (play.loopsLeft == -1)
        return;
    play.loopsLeft = 0;
    play.finished = true;
    notifyLoop();
}

void SkillAnimSystem::applyScale() const
{
    const PlayRecord& play = m_current;
    setScale(*play.actor, float(play.time) * play.scaleRate + play.scaleRange->beginScale);
}

// The actor may be null only when the length is 0, because the moving branch uses it unchecked;
// the test before applyScale covers that still case. A time equal to the length is not yet the end
// of a loop.
void SkillAnimSystem::updateWithActorOrStill(std::int32_t elapsedMs)
{
    PlayRecord& play = m_current;
    if (play.length == 0)
        holdStill();
    else
    {
        advanceWithActor(static_cast<std::uint32_t>(scaledStep(elapsedMs, play.speed)));
        if (play.time > play.length)
            endLoop();
    }
    if (play.scaleRange != nullptr && play.actor != nullptr)
        applyScale();
    play.state->setTimePosition(play.time);
}

// Rewinds the state while m_current still points at it, then forgets the play. With m_pPending
// gone, a download that arrives later starts nothing.
void SkillAnimSystem::Stop()
{
    if (m_current.state != nullptr)
        m_current.state->setTimePosition(0);
    if (m_pBlender != nullptr)
        m_pBlender->setAnimState(nullptr, 0);
    m_current = PlayRecord();
    m_pPending.reset();
}

void SkillAnimSystem::Reset()
{
    Stop();
    // The blender's upper channel may hold one of the states freed below.
    StopUpperAnimation();
    // Cleared only after both stops, which need it to take the states out of the blender. The
    // states are freed once nothing there holds them, and Init is needed before the next play.
    m_pBlender = nullptr;
    freeStates();
    m_pSkeleton = nullptr;
}

void SkillAnimSystem::StopUpperAnimation()
{
    if (m_pBlender == nullptr)
        return;
    AnimBlender::BoneIndexList none;
    m_pBlender->setUpperAnimState(nullptr, false, 1.0f, none);
}
}
