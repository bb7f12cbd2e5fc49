/*
 * Starts and stops an actor's skills and sets up the timed effects that skill attacks trigger.
 * Calls that arrive before the actor is prepared are queued as delayed processes, unless it loads
 * synchronously, in which case they are dropped. The camera push and the hit fly only fill in
 * member state here; the per-frame update plays them out and clears the state, and until then a
 * second start is refused.
 */
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/SkillAttack.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The length the skill player reports for a skill that never ends.
constexpr std::int32_t kEndlessSkillLength = 99999999;
// The camera's default field of view, used while there is no camera.
constexpr float kDefaultFieldOfView = 0.7853982f;

bool cameraEffectsOn()
{
    const ActorManager* manager = ActorManager::Instance();
    return manager != nullptr && manager->m_bCameraEffects;
}

float currentFieldOfView()
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? camera->getFov() : kDefaultFieldOfView;
}
}

// Works out a skill's length in milliseconds from the template alone, so PlaySkill can answer
// before the actor is ready. Missing data or an unknown name gives 0. A user-defined time wins,
// 2.5 giving 2500; otherwise the animation that ends last decides.
std::int32_t ActorObject::TemplateSkillLength(const ActorTemplateData* data, const String& skillName)
{
    if (data == nullptr)
        return 0;
    const auto found = data->Skills.find(skillName);
    if (found == data->Skills.end())
        return 0;
    const ActorTemplateData::Skill& skill = *found->second;
    // Held inside the int range, as the skill system holds it: the times and scales come with the
    // file (a time scale of 0 plays an animation endlessly slowly).
    if (skill.UserDefineTime > -1.5f)
        return Math::TruncToInt(skill.UserDefineTime * 1000.0f);
    std::int32_t length = 0;
    for (const auto& [name, animation] : skill.Animations)
    {
        // One endless animation makes the whole skill endless, whatever the others last.
        if (animation.Times <= 0)
            return kEndlessSkillLength;
        // Begin 200, length 1000, played 2 times at scale 0.5 ends at 200 + 2000 / 0.5 = 4200. The
        // product is taken in floats so that large counts cannot overflow an integer.
        const float end = static_cast<float>(animation.BeginTime) +
                          static_cast<float>(animation.Length) * static_cast<float>(animation.Times) / animation.TimeScale;
        length = std::max(length, Math::TruncToInt(end));
    }
    return length;
}

// Returns -3 when nothing is played or queued because the actor is hidden or loads synchronously
// and is not ready. A queued skill returns the template's length instead of the skill system's
// answer.
std::int32_t ActorObject::PlaySkill(const SkillPlayInfo& info)
{
    if (IsHidden())
        return -3;
    if (IsPrepared() && m_skillSystem.IsInitialised())
    {
        if (m_bMergeMember)
            if (ActorManager* manager = ActorManager::Instance(); manager != nullptr && manager->getMergeActorManager())
                manager->getMergeActorManager()->RequestMerge(info.SkillName, this);
        // The info is passed on unchanged, so the skill travels down the tree, but a child whose
        // template lacks it also ends the descent to its own children. The children's results are
        // ignored.
        if (info.PlayOnChildren)
            for (ActorObject* child : m_childActors)
                if (child->m_pTemplateData != nullptr && child->m_pTemplateData->Skills.count(info.SkillName) != 0)
                    child->PlaySkill(info);
        return m_skillSystem.PlaySkill(info);
    }
    if (LoadsSynchronously())
        return -3;
    queueDelayedProcess(new SkillDelayedPlayProcess(info), false);
    return TemplateSkillLength(m_pTemplateData, info.SkillName);
}

// The memory a queued play would take: one list pointer plus the process itself, or 0 where
// nothing needs queueing.
std::size_t ActorObject::SkillPlayAddBytes() const
{
    return IsPrepared() || LoadsSynchronously() ? 0 : sizeof(ActorDelayedProcess*) + sizeof(SkillDelayedPlayProcess);
}

void ActorObject::PlayUpperAnim(const SkillPlayInfo& info)
{
    UpperAnimPlayInfo upper;
    upper.SkillName = info.SkillName;
    upper.Speed = info.Speed;
    upper.StartTime = info.StartOffset;
    m_skillSystem.PlayUpperAnim(upper);
}

// The queued form carries both arguments, so a stop asked for before loading ends still knows its
// mode and whether to reach the children.
void ActorObject::StopSkill(bool recurse, std::uint8_t mode)
{
    if (IsPrepared())
    {
        m_skillSystem.StopSkill(mode != 0);
        m_attackEvents.clear();
        if (recurse)
            for (ActorObject* child : m_childActors)
                child->StopSkill(true, mode);
        return;
    }
    if (!LoadsSynchronously())
        queueDelayedProcess(new SkillDelayedStopProcess(recurse, mode), false);
}

void ActorObject::PlayWoundAction(const SkillAttack& attack)
{
    const ActorManager* manager = ActorManager::Instance();
    if (manager != nullptr && manager->m_woundActionCallback != nullptr && attack.wantsWoundAction)
        manager->m_woundActionCallback(this, attack.firstName, attack.secondName, attack.value, attack.attackIndex,
                                       attack.attackCount, attack.passThrough, attack.extra1, attack.extra2);
    ZEPH_LOG_DEBUG("------------------------------- attack events: index[%d] num[%d] -------------------------------",
                   attack.attackIndex, attack.attackCount);
}

void ActorObject::AddCameraShake(float value, float scale, float duration, std::int32_t times, std::int32_t type)
{
    // A running push owns the camera, so shakes are refused until it ends.
    if (!cameraEffectsOn() || m_fCameraPushTime > 0.0f)
        return;
    if (SceneManager* scene = SceneManager::Instance())
        scene->addCameraShake(value, scale, duration, times, type);
}

void ActorObject::BeginCameraPush(const ActorTemplateData::CameraPush& push)
{
    if (!cameraEffectsOn() || m_fCameraPushTime > 0.0f)
        return;
    // Serves as the busy mark: the update does not count it down but sets it to 0 once the push is
    // over.
    m_fCameraPushTime = push.durationTime;
    // Inversion flips the direction and swaps the two phase times, so the same phases play as move
    // away, hold, move close.
    const float sign = push.isInversion ? -1.0f : 1.0f;
    const float firstTime = push.isInversion ? push.farawayTime : push.closeTime;
    const float thirdTime = push.isInversion ? push.closeTime : push.farawayTime;
    m_fCameraPushFarawayTime = thirdTime;
    m_fCameraPushScale = push.scale;
    // A push of 1.0 s with phases of 0.3 and 0.2 holds for 0.5 s. A result of 0 or less skips the
    // hold.
    m_fCameraPushHoldTime = push.durationTime - push.farawayTime - push.closeTime;
    // Dividing by the field of view makes a narrower view move further: half the angle doubles the
    // step.
    const float stepPerScale = sign * 0.0033f / currentFieldOfView();
    m_fCameraPushCloseStep = stepPerScale * (push.scale / firstTime);
    m_fCameraPushFarawayStep = stepPerScale * (push.scale / thirdTime);
    // The first phase's time is split in two: with 0.2 s, 0.1 s goes to the approach and 0.1 s is
    // kept for the return at the very end.
    m_fCameraPushCloseTime = firstTime * 0.5f;
    m_fCameraPushCloseLeft = firstTime * 0.5f;
    m_fCameraPushDirWeight = push.dirWeight;
    m_fCameraPushUpWeight = push.upWeight;
    m_fCameraPushRightWeight = push.rightWeight;
}

// Without a height there is nothing to rise to, and the square root of a negative one is no
// number that the update could move the actor by.
float ActorObject::SetHitFly(const ActorTemplateData::HitFly& hitFly)
{
    // Written as a negated comparison so that a NaN height is refused as well.
    if (m_fHitFlyTime > 0.0f || !(hitFly.high > 0.0f))
        return 0.0f;
    // The update tests only the sign of this, so the landing moment follows from the launch speed.
    m_fHitFlyTime = hitFly.durationTime * 0.5f;
    m_fHitFlyHeight = hitFly.high;
    m_fHitFlyElapsed = 0.0f;
    // Launch speed for a peak at the given height, the root of 2 * 9.8 * height: 2.5 gives 7,
    // which comes back to the ground after about 1.43 s.
    m_fHitFlySpeed = std::sqrt(hitFly.high * 19.6f);
    return m_fHitFlySpeed;
}
}
