/*
 * Plays an actor's skills as a queue of timed elements. PlaySkill turns the skill's records into
 * elements with a delay in milliseconds, Update counts the delays down through walk, and fire
 * carries out what is due. Elements point at the template's records, so the template data must
 * outlive the queue. Attack and skill-break callbacks may play another skill in the middle of a
 * walk; m_nClears, m_bRestarting and m_bBreakCallBlack tell the walk that its queue was replaced.
 * clear empties the queue between skills and fires what must not be lost.
 */
#include "engine/actor/SkillSystem.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/cameraanim/CameraAnimation.h"
#include "engine/math/Math.h"
#include "engine/sound/SoundSystem.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The kind tells fire which type to cast the untyped record to, so an element must be queued with
// the kind that matches its record.
enum Kind : std::int32_t
{
    KindAnimation = 0,
    KindEffect = 1,
    KindSound = 2,
    KindCameraShake = 3,
    KindAttack = 4,
    KindColorChange = 5,
    KindSlowDown = 6,
    KindHitFly = 7,
    KindCameraPush = 8,
    KindSkillBreak = 9,
    KindActorScale = 10,
    KindCameraAnim = 11,
    KindChangeDark = 12,
};

// Seconds to milliseconds, truncated toward zero. Here and below the products are the float ones
// the times always were, only held inside the int range: a begin time or loop count from a
// file or the editor's scripts can be anything.
std::int32_t ms(float seconds)
{
    return Math::TruncToInt(seconds * 1000.0f);
}

std::int32_t msBySpeed(float seconds, float speed)
{
    // At speed 2 a time of 1.5 s becomes 750 ms.
    return Math::TruncToInt(1000.0f / speed * seconds);
}


// A play speed or an animation time scale from a script or a file divides the delays and lengths:
// one that is not a positive finite number plays at normal speed.
float usableRate(float rate, const char* what, const String& skillName)
{
    // NaN fails the first test and infinity the second.
    if (rate > 0.0f && std::isfinite(rate))
        return rate;
    ZEPH_LOG_ERROR("Skill %s: %s %f is not positive, 1 is used.", skillName.c_str(), what, static_cast<double>(rate));
    return 1.0f;
}

template <class Record>
void appendAll(LazyDeque<SkillSystem::ElementInfo>& queue, std::int32_t kind, const std::vector<Record>& records,
               std::int32_t (*delayOf)(const Record&, float), float speed)
{
    // The element keeps the record's address, so the vector must not grow or move while elements
    // wait.
    for (const Record& record : records)
        queue.push_back({kind, delayOf(record, speed), &record});
}
}

SkillSystem::SkillSystem() = default;

SkillSystem::~SkillSystem()
{
    // A playing camera animation clears the pause through the focus as it stops, so it goes first.
    releaseCameraAnimations();
    releaseEffects();
}

void SkillSystem::Init(ActorTemplateData* data, ActorObject* actor)
{
    m_pTemplateData = data;
    m_pActor = actor;
    m_skillAnimSystem.Init(actor != nullptr ? actor->GetSkeleton() : nullptr,
                           actor != nullptr ? actor->GetAnimBlender() : nullptr);
    // Update does nothing but count its calls' time until this is set.
    m_bInited = true;
}

bool SkillSystem::HasSkill(const String& name) const
{
    return m_pTemplateData != nullptr && m_pTemplateData->Skills.count(name) != 0;
}

std::int32_t SkillSystem::endAfter(std::int32_t beginMs, float lengthMs)
{
    // Added as doubles, so a begin time near the largest int is held at the end of the range
    // instead of wrapping round.
    return Math::TruncToInt(static_cast<double>(Math::TruncToInt(lengthMs)) + beginMs);
}

// Answers the skill's length in milliseconds, or -1 for an unknown name. The old skill has been
// cleared by the time the name is looked up, so a failed play still ends it unless its events are
// kept.
std::int32_t SkillSystem::PlaySkill(const SkillPlayInfo& info)
{
    m_lastPlay = info;
    ++m_nPlayCount;
    m_nPassValue1 = info.PassValue1;
    m_nPassValue2 = info.PassValue2;
    // The same endlessly looping skill goes on as it is.
    if (m_skillName == info.SkillName && m_nLoopLength != -1000)
        return m_nLastLength;
    if (!info.AnimOnly && !info.KeepEffects)
        stopEffects(false);
    std::int32_t length = 0;
    m_fSpeed = usableRate(info.Speed, "play speed", info.SkillName);
    // A size changed by the skill before is put back first, so changes do not pile up from skill
    // to skill.
    if (m_bScaleSaved)
    {
        if (m_pActor != nullptr)
            m_pActor->SetScale(Vector3(m_fSavedScale, m_fSavedScale, m_fSavedScale));
        m_bScaleSaved = false;
    }
    m_bFrozen = false;
    if (m_bHidden)
    {
        m_bHidden = false;
        if (m_pActor != nullptr)
            m_pActor->m_bHiddenBySkill = false;
    }
    // This flag is up while the skill-break callback runs, which is how a play made from inside it
    // is known.
    if (m_bBreakCallBlack)
    {
        // Played from the skill-break callback: the interrupted skill's queue goes unfired.
        m_bRestarting = true;
        // The speed from the request was taken above and is replaced here, so a skill played from
        // the callback is queued at normal speed.
        m_fSpeed = 1.0f;
        clear(false);
        m_nElapsed = 0;
        m_skillName.clear();
    }
    // Fires the waiting elements that count. After a break the queue is already empty, so nothing
    // of the interrupted skill fires here.
    if (!info.KeepPreviousEvents)
        clear(true);

    // The default iterator is just a placeholder: the null test below comes first, so it is never
    // compared.
    auto found = m_pTemplateData != nullptr ? m_pTemplateData->Skills.find(info.SkillName)
                                            : decltype(m_pTemplateData->Skills.end()){};
    if (m_pTemplateData == nullptr || found == m_pTemplateData->Skills.end())
    {
        ZEPH_LOG_ERROR("Action named %s was not found.", info.SkillName.c_str());
        m_nLastLength = -1;
        return -1;
    }
    Skill& skill = *found->second;
    const float speed = m_fSpeed;
    for (auto& [name, animation] : skill.Animations)
    {
        // Written into the template's record, where fire reads both back when the element falls
        // due.
        animation.PlayingSkillName = info.SkillName;
        animation.ScaleChange = skill.ScaleChange.get();
        // The difference is taken in 64 bits because both numbers may lie near the ends of the int
        // range. A begin of 500 with an offset of 200 at speed 2 waits 150 ms.
        const float delay =
            static_cast<float>(static_cast<std::int64_t>(animation.BeginTime) - info.StartOffset) / speed;
        m_elements.push_back({KindAnimation, delay > 0.0f ? Math::TruncToInt(delay) : 0, &animation});
        const auto animLength = static_cast<float>(animation.Length);
        const float timeScale = usableRate(animation.TimeScale, "animation time scale", info.SkillName);
        // The length is that of the animation which ends last. A begin of 100 and two rounds of
        // 1000 at speed 2 and time scale 1 give 1100: the begin time itself is not divided by the
        // speed.
        if (animation.Times > 0)
            length = std::max(length, endAfter(animation.BeginTime, animLength * static_cast<float>(animation.Times) /
                                                                        (timeScale * speed)));
        else
        {
            m_nLoopLength = Math::TruncToInt(animLength / timeScale * (1.0f / speed));
            // The minus sign turns a Times of -1 into the length of one round; a Times of 0 adds
            // nothing to the begin time.
            length = std::max(length, endAfter(animation.BeginTime, static_cast<float>(animation.Times) * animLength *
                                                                        (-1.0f / timeScale) * (1.0f / speed)));
        }
    }
    if (!info.AnimOnly)
    {
        // A user time above -1.5 replaces the animations' length even when it is shorter.
        if (skill.UserDefineTime > -1.5f)
            length = ms(skill.UserDefineTime);
        m_skillName = info.SkillName;
        appendElements(skill, info, length);
    }

    // Due elements fire now; the first one put back marks the end of the pass.
    walk(0, info.StartOffset, false);
    m_nLastLength = length;
    return length;
}

void SkillSystem::appendElements(const Skill& skill, const SkillPlayInfo& info, std::int32_t& length)
{
    // Effects, slow-downs, attacks and darkenings are brought forward by the play speed, while the
    // other records queued here keep their file time. At speed 2 an attack at 1 s waits 500 ms and
    // a sound at 1 s still waits 1000.
    const float speed = m_fSpeed;
    for (const auto& effect : skill.Effects)
    {
        // An upper-body play's limit is its own, not the skill's.
        effect->PlayLimited = false;
        m_elements.push_back({KindEffect, msBySpeed(effect->BeginTime, speed), effect.get()});
    }
    if (info.PlaySound)
        appendAll<ActorTemplateData::Sound>(m_elements, KindSound, skill.Sounds,
                                            [](const auto& r, float) { return ms(r.BeginTime); }, speed);
    appendAll<ActorTemplateData::ColorChange>(m_elements, KindColorChange, skill.ColorChanges,
                                              [](const auto& r, float) { return ms(r.BeginTime); }, speed);
    appendAll<ActorTemplateData::SlowDown>(m_elements, KindSlowDown, skill.SlowDowns,
                                           [](const auto& r, float s) { return msBySpeed(r.beginTime, s); }, speed);
    appendAll<ActorTemplateData::HitFly>(m_elements, KindHitFly, skill.HitFlys,
                                         [](const auto& r, float) { return ms(r.beginTime); }, speed);
    appendAll<ActorTemplateData::SkillBreak>(m_elements, KindSkillBreak, skill.SkillBreaks,
                                             [](const auto& r, float) { return ms(r.beginTime); }, speed);
    appendAll<ActorTemplateData::CameraPush>(m_elements, KindCameraPush, skill.CameraPushes,
                                             [](const auto& r, float) { return ms(r.beginTime); }, speed);
    appendAll<ActorTemplateData::ActorScale>(m_elements, KindActorScale, skill.ActorScales,
                                             [](const auto& r, float) { return ms(r.beginTime); }, speed);
    appendAll<ActorTemplateData::CameraShake>(m_elements, KindCameraShake, skill.CameraShakes,
                                              [](const auto& r, float) { return ms(r.BeginTime); }, speed);
    // Total and index start afresh with each skill; the index counts from 1, so a callback can
    // tell the last attack by index equal to total.
    m_nAttackTotal = 0;
    m_nAttackIndex = 1;
    for (const auto& attack : skill.AttackEvents)
    {
        const std::int32_t delay = msBySpeed(attack.BeginTime, speed);
        // A negative delay becomes 1, which keeps the attack out of the pass PlaySkill makes at
        // once and leaves it for an update.
        m_elements.push_back({KindAttack, delay < 0 ? 1 : delay, &attack});
        if (attack.IsCallBack)
            m_nAttackTotal = Math::ClampToInt(std::int64_t{m_nAttackTotal} + attack.Times);
    }
    appendCameraAnimations(skill, info, length);
    for (const auto& dark : skill.ChangeDarks)
    {
        const std::int32_t delay = Math::TruncToInt(dark.beginTime * 1000.0f / speed);
        m_elements.push_back({KindChangeDark, delay < 0 ? 1 : delay, &dark});
    }
}

// Fires what is due and counts the rest down by elapsed. False comes back only when a skill
// break's callback has played a new skill and the update should end there.
bool SkillSystem::walk(std::int32_t elapsed, std::int32_t startOffset, bool fromUpdate)
{
    // Counts down in place: an element not due keeps its place and a fired one leaves, so the
    // queue ends as taking each from the front and putting the waiting ones back would leave it,
    // without moving every element each frame.
    const std::size_t count = m_elements.size();
    if (count == 0)
        return true;
    std::deque<ElementInfo>& elements = m_elements.items();
    std::size_t kept = 0;
    for (std::size_t next = 0; next < count; ++next)
    {
        ElementInfo& waiting = elements[next];
        // With delays 50, 10 and 30 and an elapsed of 20, the second fires and 30 and 10 stay, in
        // their old order.
        if (waiting.delay - elapsed > 0)
        {
            // Counted down where it stands, then moved: storing a copy whose one field was just
            // changed stalls on the store forwarding of that field.
            waiting.delay -= elapsed;
            if (kept != next)
                elements[kept] = waiting;
            ++kept;
            continue;
        }
        // A copy, because the erase below would destroy the element referred to.
        const ElementInfo element = waiting;
        const auto rest = static_cast<std::ptrdiff_t>(next + 1);
        if (mayChangeQueue(element.kind))
        {
            // Its callback may play a skill, which clears or walks the queue: it gets the queue as
            // the front-to-back walk has it now, and the walk goes on that way.
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.begin() + rest);
            std::rotate(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
            return walkFromFront(element, count - next - 1, elapsed, startOffset, fromUpdate);
        }
        fire(element, startOffset);
        if (afterFire(element, fromUpdate) != WalkStep::Go)
        {
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.begin() + rest);
            std::rotate(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
            return true;
        }
    }
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
    return true;
}

// The walk in place holds positions across fire, so a kind whose firing can reach PlaySkill must
// stay out of this list. A kind not named here takes the slower way, which allows for it.
bool SkillSystem::mayChangeQueue(std::int32_t kind)
{
    switch (kind)
    {
    case KindEffect:
    case KindSound:
    case KindCameraShake:
    case KindColorChange:
    case KindSlowDown:
    case KindHitFly:
    case KindCameraPush:
    case KindActorScale:
    case KindChangeDark:
        return false;
    default:
        return true;
    }
}

SkillSystem::WalkStep SkillSystem::afterFire(const ElementInfo& element, bool fromUpdate)
{
    // Reached with the flags still up when the new skill's own pass fired nothing that took them
    // down. The update then ends, so the new skill is not counted down by time from before it
    // began.
    if (fromUpdate && element.kind == KindSkillBreak && m_bRestarting)
    {
        // The break's callback played a new skill whose own pass left the flags set.
        const bool stop = m_bBreakCallBlack;
        m_bRestarting = false;
        m_bBreakCallBlack = false;
        return stop ? WalkStep::EndUpdate : WalkStep::Go;
    }
    // Inside the new skill's own first pass: the first element fired takes the flags down and ends
    // the pass, and the others wait for the next update.
    if (m_bRestarting && m_bBreakCallBlack)
    {
        m_bRestarting = false;
        m_bBreakCallBlack = false;
        return WalkStep::EndPass;
    }
    return WalkStep::Go;
}

// left counts the elements not yet visited, so those put back at the end are not met again in the
// same pass. The element comes by value, since firing it may destroy the queue it came from.
bool SkillSystem::walkFromFront(ElementInfo element, std::size_t left, std::int32_t elapsed,
                                std::int32_t startOffset, bool fromUpdate)
{
    // Every element still unvisited is looked at once; an element fired may replace the queue.
    for (;;)
    {
        // Taken before firing and compared after it: a changed count means a callback has cleared
        // the queue.
        const std::uint32_t clears = m_nClears;
        fire(element, startOffset);
        const WalkStep step = afterFire(element, fromUpdate);
        if (step != WalkStep::Go)
            return step == WalkStep::EndPass;
        // A skill played from the callback replaced the queue and walked its own: this walk's
        // count belongs to the queue that went.
        if (m_nClears != clears)
            return true;
        bool due = false;
        while (!due && left > 0 && !m_elements.empty())
        {
            --left;
            element = m_elements.front();
            m_elements.pop_front();
            due = element.delay - elapsed <= 0;
            if (!due)
            {
                element.delay -= elapsed;
                m_elements.push_back(element);
            }
        }
        if (!due)
            return true;
    }
}

void SkillSystem::fireAttack(const ActorTemplateData::AttackEvent& attack)
{
    if (!attack.Enabled)
        return;
    // Index and increment are settled before the callback: a skill played from it sets the index
    // back to 1, and raising it afterwards would spoil the new count.
    const std::int32_t index = m_nAttackIndex;
    if (attack.IsCallBack)
        ++m_nAttackIndex;
    if (m_pActor != nullptr)
        m_pActor->FireAttackEvent(attack, m_skillName, m_nPassValue1, m_nPassValue2, m_nAttackTotal, index);
}

void SkillSystem::fireSound(const ActorTemplateData::Sound& sound)
{
    // A rate of 1 always plays, as no draw passes it.
    if (Math::RangeRandom(0.0f, 1.0f) > sound.ShowRate)
        return;
    // A draw other than 1 or 2 has no sound type of its own. The file's count may be the largest
    // int, which as a float the top draw passes.
    const std::int32_t index = Math::TruncToInt(Math::RangeRandom(1.0f, static_cast<float>(sound.SoundFileNum)));
    if (index != 1 && index != 2)
        return;
    if (!m_bMainActor && !sound.isAddToAllActors)
        return;
    SoundSystem* sounds = SoundSystem::Instance();
    if (sounds == nullptr)
        return;
    const std::uint32_t id = sounds->playEffectByType(index == 1 ? sound.Name : sound.Name2);
    // Only looping sounds are remembered, for clear to stop them; the others play to their end.
    if (sound.loop)
        m_sounds.push_back({id, &sound});
}

void SkillSystem::fireSlowDown(const ActorTemplateData::SlowDown& slowDown)
{
    if (!slowDown.Enabled || Math::RangeRandom(0.0f, 1.0f) > slowDown.ShowRate)
        return;
    if (slowDown.durationTime <= 0.0f || slowDown.equalizeTime <= 0.0f || m_pActor == nullptr)
        return;
    // Scaled on a copy, because the record belongs to the template and is used again by later
    // plays.
    ActorTemplateData::SlowDown scaled = slowDown;
    if (m_fSpeed != 1.0f)
    {
        // The scale and both times are divided by the play speed: at speed 2 a duration of 1
        // becomes 0.5.
        scaled.timeScale /= m_fSpeed;
        scaled.durationTime /= m_fSpeed;
        scaled.equalizeTime /= m_fSpeed;
    }
    m_pActor->BeginSlowDown(scaled);
    m_pActor->BeginSlowDownOnTargets(scaled);
}

void SkillSystem::fireCameraShake(const ActorTemplateData::CameraShake& shake)
{
    if (!shake.Enabled)
        return;
    // A main actor's shake with a duration stays its own. All others reach every actor, and only
    // if the record says so.
    if (m_bMainActor && shake.DurationTime != 0.0f)
    {
        if (m_pActor != nullptr)
            m_pActor->AddCameraShake(0.0f, shake.ShakeScale, shake.DurationTime, shake.ShakeTimes, shake.ShakeType);
    }
    else if (shake.IsAddToAllActors)
        if (ActorManager* manager = ActorManager::Instance())
            manager->AddCrameraShakeToAllActors(shake.ShakeScale, shake.DurationTime, shake.ShakeTimes,
                                                shake.ShakeType);
}

void SkillSystem::fireSkillBreak(const ActorTemplateData::SkillBreak& skillBreak)
{
    // Set before the callback, because PlaySkill reads this flag to know that it was called from a
    // break. Frozen and hidden are set before it too, so a skill played from there can undo them.
    m_bBreakCallBlack = skillBreak.isCallBlack;
    m_bFrozen = skillBreak.isFrozen;
    m_bHidden = skillBreak.isHide;
    if (m_pActor != nullptr)
        m_pActor->m_bHiddenBySkill = skillBreak.isHide;
    if (skillBreak.isCallBlack)
    {
        const ActorManager* manager = ActorManager::Instance();
        if (manager != nullptr && manager->m_skillBreakCallback != nullptr)
            manager->m_skillBreakCallback(m_skillName, m_pActor);
    }
    // Nothing was played, or the new skill's pass has already dealt with the flags. Left up, this
    // flag would make the next ordinary play look like one from a break. While restarting it stays
    // for afterFire.
    if (!m_bRestarting)
        m_bBreakCallBlack = false;
}

// Fires the entry and answers the index to look at next: i + 1 if it stays, or i if it went or
// another has taken its place.
std::size_t SkillSystem::repeatAttack(std::size_t i)
{
    const ActorTemplateData::AttackEvent* record = m_attEvents[i].record;
    fireAttack(*record);
    // The callback may have played a skill whose clear already counted this entry down.
    if (i >= m_attEvents.size() || m_attEvents[i].record != record)
        return i;
    AttEvent& attack = m_attEvents[i];
    // Set afresh, not carried over, so a long frame does not make up for missed cycles.
    attack.timeLeft = record->CycleTime;
    // An attack of 3 times fires once from the queue and enters with 2 left: the first repeat
    // leaves 1, the second leaves 0 and takes it out. A negative count stays for good.
    if (attack.repeatsLeft > 0 ? --attack.repeatsLeft != 0 : attack.repeatsLeft < 0)
        return i + 1;
    m_attEvents.erase(m_attEvents.begin() + static_cast<std::ptrdiff_t>(i));
    return i;
}

void SkillSystem::updateRepeatingAttacks(std::int32_t elapsed)
{
    // By index: the callback may play a skill, whose clear fires and counts down every entry.
    for (std::size_t i = 0; i < m_attEvents.size();)
    {
        // Cycle times are in seconds, the update's time in milliseconds.
        m_attEvents[i].timeLeft -= static_cast<float>(elapsed) * 0.001f;
        if (m_attEvents[i].timeLeft > 0.0f)
        {
            ++i;
            continue;
        }
        i = repeatAttack(i);
    }
}

void SkillSystem::fire(const ElementInfo& element, std::int32_t startOffset)
{
    switch (element.kind)
    {
    case KindAnimation:
    {
        const auto& animation = *static_cast<const ActorTemplateData::AnimationInfo*>(element.record);
        // A Times of 0 or less is handed on as -1, for endless.
        m_skillAnimSystem.AddAnimation(animation.Name, animation.Times <= 0 ? -1 : animation.Times,
                                       animation.FadeTime, animation.TimeScale * m_fSpeed,
                                       animation.PlayingSkillName, m_pActor, animation.ScaleChange, startOffset);
        break;
    }
    case KindAttack:
    {
        const auto& attack = *static_cast<const ActorTemplateData::AttackEvent*>(element.record);
        // Tested here as well as in fireAttack, so that a disabled attack does not join the
        // repeating ones.
        if (!attack.Enabled)
            break;
        fireAttack(attack);
        // The first shot has just been fired: a Times of 4 leaves 3 repeats, and 0 or less repeats
        // without end.
        if (attack.Times != 1)
            m_attEvents.push_back({attack.Times < 2 ? -1 : attack.Times - 1, attack.CycleTime, &attack});
        break;
    }
    case KindSound:
        fireSound(*static_cast<const ActorTemplateData::Sound*>(element.record));
        break;
    case KindSlowDown:
        fireSlowDown(*static_cast<const ActorTemplateData::SlowDown*>(element.record));
        break;
    case KindCameraShake:
        fireCameraShake(*static_cast<const ActorTemplateData::CameraShake*>(element.record));
        break;
    case KindSkillBreak:
        fireSkillBreak(*static_cast<const ActorTemplateData::SkillBreak*>(element.record));
        break;
    case KindColorChange:
        if (m_pActor != nullptr)
            m_pActor->SetColorChange(*static_cast<const ActorTemplateData::ColorChange*>(element.record));
        break;
    case KindHitFly:
    {
        const auto& hitFly = *static_cast<const ActorTemplateData::HitFly*>(element.record);
        if (m_bMainActor && hitFly.Enabled && m_pActor != nullptr)
            m_pActor->SetHitFly(hitFly);
        break;
    }
    case KindCameraPush:
    {
        const auto& push = *static_cast<const ActorTemplateData::CameraPush*>(element.record);
        if (m_bMainActor && push.Enabled && m_pActor != nullptr)
            m_pActor->BeginCameraPush(push);
        break;
    }
    case KindActorScale:
        if (m_pActor == nullptr)
            break;
        // Only the first change saves the size; a later one would save a size already changed, and
        // PlaySkill would put back the wrong one.
        if (!m_bScaleSaved)
        {
            m_fSavedScale = m_pActor->m_scale.x;
            m_bScaleSaved = true;
        }
        m_pActor->BeginScaleChange(*static_cast<const ActorTemplateData::ActorScale*>(element.record));
        break;
    case KindCameraAnim:
        fireCameraAnimation(*static_cast<const String*>(element.record));
        break;
    case KindChangeDark:
        // A darkening that falls due while another is active is dropped.
        if (!m_bDarkActive)
        {
            m_pDarkRecord = static_cast<const ActorTemplateData::ChangeDark*>(element.record);
            m_bDarkActive = true;
            m_fDarkTime = 0.0f;
        }
        break;
    case KindEffect:
        addEffect(*static_cast<const ActorTemplateData::ActorEffect*>(element.record));
        break;
    default:
        break;
    }
}

void SkillSystem::Update(std::int32_t elapsed)
{
    m_nLastUpdateMs = elapsed;
    m_nTotalUpdateMs += elapsed;
    if (!m_bInited)
        return;
    // Goes first because the camera animations decide the pause tested next, which holds the
    // queue, the effects and the repeating attacks but not the count of elapsed time.
    updateCameraAnimations(elapsed);
    if (!m_bCameraPause)
    {
        // While skills are disabled the queue is dropped at each update, and the waiting elements
        // go unfired.
        if (m_pActor != nullptr && m_pActor->m_bSkillsDisabled)
        {
            m_fSpeed = 1.0f;
            clear(false);
            m_nElapsed = 0;
            m_skillName.clear();
        }
        else if (!m_bFrozen)
            m_skillAnimSystem.Update(elapsed);
        // Effects move on before the walk, so one that the walk adds now gets its first step in
        // the next update.
        updateEffects(elapsed);
        updateRepeatingAttacks(elapsed);
        if (!walk(elapsed, 0, true))
        {
            countElapsed(elapsed);
            return;
        }
    }
    countElapsed(elapsed);
}

void SkillSystem::countElapsed(std::int32_t elapsed)
{
    // A play runs until the next one, sped up by the actors' time scale: a looping skill's count
    // may pass the int range.
    m_nElapsed = Math::ClampToInt(std::int64_t{m_nElapsed} + elapsed);
}

void SkillSystem::clear(bool fire)
{
    m_nLoopLength = -1000;
    // Raised before any callback can run, so that a walk under way notices the clear.
    ++m_nClears;
    if (fire)
    {
        // Taken out first: a skill that a callback plays from here keeps the elements it queues,
        // and none of these is met twice. The queue itself stays where it is, as a walk under
        // way holds it.
        std::deque<ElementInfo> pending;
        if (!m_elements.empty())
            pending.swap(m_elements.items());
        for (const ElementInfo& element : pending)
            switch (element.kind)
            {
            // These kinds leave a mark on the actor, a target or the listener, so they still
            // happen when a skill is cut short; animations, effects and camera elements are
            // dropped.
            case KindSound:
            case KindAttack:
            case KindColorChange:
            case KindSlowDown:
            case KindHitFly:
            case KindActorScale:
                this->fire(element, 0);
                break;
            default:
                break;
            }
    }
    else
        m_elements.clear();
    // Runs for both values of fire. An entry with 2 repeats left fires twice here and goes; an
    // endless one fires once and stays until Reset empties the list.
    for (std::size_t i = 0; i < m_attEvents.size();)
        i = repeatAttack(i);
    if (SoundSystem* sounds = SoundSystem::Instance())
        for (const SoundEvent& sound : m_sounds)
            sounds->stopEffect(sound.soundId);
    m_sounds.clear();
    releaseCameraAnimations();
}

void SkillSystem::PlayUpperAnim(const UpperAnimPlayInfo& info)
{
    ++m_nUpperPlayCount;
    if (m_pTemplateData == nullptr)
        return;
    auto found = m_pTemplateData->Skills.find(info.SkillName);
    // An unknown name is passed over without a log entry, unlike in PlaySkill.
    if (found == m_pTemplateData->Skills.end())
        return;
    const Skill& skill = *found->second;
    if (!skill.Animations.empty())
    {
        // The first in the map's name order, not the one that begins earliest.
        const auto& animation = skill.Animations.begin()->second;
        m_skillAnimSystem.AddUpperAnimation(animation.Name, info.Loops < 1, info.Speed, info.StartTime,
                                            animation.AnimBlendBones);
    }
    queueUpperEffects(skill, info);
    playUpperCameraAnimations(skill);
}

void SkillSystem::StopSkill(bool resetActor)
{
    // Without the reset only the queue and its state go: the running animation, the colour and the
    // effects are left alone.
    if (resetActor)
    {
        // Keeps Update from moving the animations until the next PlaySkill or skill break sets it
        // again.
        m_bFrozen = true;
        if (m_pActor != nullptr)
        {
            m_pActor->SetDefaultColor(true, true);
            m_pActor->SetTimeScale(1.0f, true);
        }
        m_skillAnimSystem.Stop();
        stopEffects(true);
    }
    m_fSpeed = 1.0f;
    clear(false);
    m_nElapsed = 0;
    m_skillName.clear();
}

void SkillSystem::StopUpperAnim()
{
    // The queued elements of the whole-body skill are not touched.
    m_skillAnimSystem.StopUpperAnimation();
    releaseUpperCameraAnimations();
}

void SkillSystem::Reset()
{
    m_fSpeed = 1.0f;
    clear(false);
    m_nElapsed = 0;
    m_skillName.clear();
    m_skillAnimSystem.Reset();
    releaseEffects();
    // Needed after clear, which leaves the endless entries in the list.
    m_attEvents.clear();
}

void SkillSystem::PlayAnimation(const String& name, std::int32_t loops)
{
    // Played outside any skill: no skill name, actor or scale change goes with it, and the queue
    // is not involved.
    m_skillAnimSystem.AddAnimation(name, loops, 200, 1.0f, String(), nullptr, nullptr, 0);
}
}
