/*
 * Starts skill attacks from an actor's attack events and runs timed scale changes and slow-downs.
 * Firing an event creates one attack for each usable entry of m_attackEvents and hands it to the
 * target, or to the attacker if the entry has none. The actor that receives an attack updates it
 * from then on and frees it when it finishes. Scale changes and slow-downs are only set up here,
 * as fields, and a new one is refused while another is running.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillAttackManager.h"

namespace ZEPH
{
namespace
{
SkillAttack* createAttack(const String& name)
{
    SkillAttackManager* table = SkillAttackManager::Instance();
    return table != nullptr ? table->createSkillAttack(name) : nullptr;
}

// Pairs with createAttack: the manager takes the attack back if it still exists, otherwise it is
// deleted directly.
void freeAttack(SkillAttack* attack)
{
    if (SkillAttackManager* table = SkillAttackManager::Instance())
        table->destroySkillAttack(attack);
    else
        delete attack;
}

// The attack of the manager's replacement table for its id, when it asks for one and the id is
// below the table's size; null when that id has no entry.
SkillAttack* replacedAttack(SkillAttack* attack)
{
    const ActorManager* manager = ActorManager::Instance();
    if (!attack->replace || manager == nullptr)
        return attack;
    const std::map<std::int32_t, String>& table = manager->m_attackReplacements;
    if (attack->replaceId < 0 || static_cast<std::size_t>(attack->replaceId) >= table.size())
        return attack;
    const auto entry = table.find(attack->replaceId);
    // The attack passed in is gone from here on, so the caller must go on with the returned
    // pointer, which may be null.
    freeAttack(attack);
    return entry != table.end() ? createAttack(entry->second) : nullptr;
}
}

void ActorObject::ClearAttackTargets()
{
    m_attackEvents.clear();
}

void ActorObject::GetAttackTargets(std::vector<ActorObject*>& targets)
{
    // Appends without clearing the list, and entries without a target come through as null.
    for (const Attack_Event_Info& info : m_attackEvents)
        targets.push_back(info.target);
}

void ActorObject::AddSkillAttack(SkillAttack* attack)
{
    m_skillAttacks.push_back(attack);
}

// Attacks run on their target, or on the attacker without one, and go once finished.
void ActorObject::UpdateSkillAttacks(std::uint32_t elapsedMs)
{
    // Walks by index, so that an attack appended during an update does not invalidate the
    // position.
    for (std::size_t i = 0; i < m_skillAttacks.size();)
    {
        SkillAttack* attack = m_skillAttacks[i];
        attack->update(elapsedMs);
        if (!attack->isFinished())
        {
            ++i;
            continue;
        }
        // Removed from the list before it is freed. The next attack moves into place i, so the
        // index stays.
        m_skillAttacks.erase(m_skillAttacks.begin() + static_cast<std::ptrdiff_t>(i));
        freeAttack(attack);
    }
}

void ActorObject::FireAttackEvent(const ActorTemplateData::AttackEvent& event, const String& skillName,
                                  std::int32_t passThrough1, std::int32_t passThrough2, std::int32_t total,
                                  std::int32_t index)
{
    for (auto it = m_attackEvents.begin(); it != m_attackEvents.end();)
    {
        ActorObject* target = it->target;
        // A target the manager no longer knows is dropped for good, while an unprepared one below
        // is skipped but stays for the next event.
        if (target != nullptr && !ActorManager::ValidActorOfInstance(target))
        {
            it = m_attackEvents.erase(it);
            continue;
        }
        // Kind is copied and the iterator moved on here, so each continue below can leave the loop
        // body freely.
        const std::int32_t kind = it->kind;
        ++it;
        if (target != nullptr && !target->IsPrepared())
            continue;
        SkillAttack* attack = createAttack(event.FileName);
        // The replacement table is consulted for attacks on a target; one that runs on the
        // attacker keeps its own file.
        if (attack != nullptr && target != nullptr)
            attack = replacedAttack(attack);
        if (attack == nullptr)
            continue;
        // Target and parameters are set before prepare and start, so that both can read them.
        attack->setTarget(target);
        attack->hasTarget = target != nullptr;
        attack->marked = target != nullptr && kind == 1;
        attack->extra1 = passThrough1;
        attack->extra2 = passThrough2;
        attack->firstName = event.FileName;
        attack->secondName = skillName;
        attack->wantsWoundAction = event.IsCallBack;
        if (event.IsCallBack)
        {
            attack->attackIndex = index;
            attack->attackCount = total;
        }
        attack->prepare(this);
        attack->start();
        (target != nullptr ? target : this)->AddSkillAttack(attack);
    }
}

void ActorObject::BeginScaleChange(const ActorTemplateData::ActorScale& scale)
{
    if (m_bScaleChanging)
        return;
    // A template's duration of 0 (or less) jumps to the end scale at the next update.
    const bool timed = scale.durationTime > 0.0f;
    m_fScaleChangeDuration = timed ? scale.durationTime : 0.0f;
    m_fScaleChangeFrom = scale.beginScale;
    m_fScaleChangeTo = scale.endScale;
    m_fScaleChangeElapsed = 0.0f;
    m_bScaleChanging = true;
    // Change per unit of time: from 1 to 2 over 4 gives 0.25. An untimed change has no rate, which
    // also avoids dividing by zero.
    m_fScaleChangeRate = timed ? (scale.endScale - scale.beginScale) / scale.durationTime : 0.0f;
}

// The factor divides by the equalize time, which skill attacks pass straight from their files:
// without a positive one there is no slow-down to even out.
float ActorObject::BeginSlowDownWithDelay(float delay, float factor, float slowTime, float equalizeTime)
{
    // Returns 0 when refused, either because a slow-down is already set or because the equalize
    // time is unusable. The negated comparison turns away NaN as well.
    if (m_fSlowTime != 0.0f || m_fEqualizeTime != 0.0f || !(equalizeTime > 0.0f))
        return 0.0f;
    m_fSlowDelay = delay;
    m_fSlowFactor = factor;
    m_fSlowTime = slowTime;
    m_fEqualizeTime = equalizeTime;
    // Speeds up afterwards to win back the lost time. Factor 0.5 for 2 and an equalize time of 4
    // give (1 + 4) / 4 = 1.25, and 2 * 0.5 + 4 * 1.25 is again 6.
    m_fEqualizeFactor = ((1.0f - factor) * slowTime + equalizeTime) / equalizeTime;
    return m_fEqualizeFactor;
}

void ActorObject::BeginSlowDown(const ActorTemplateData::SlowDown& slowDown)
{
    BeginSlowDownWithDelay(0.0f, slowDown.timeScale, slowDown.durationTime, slowDown.equalizeTime);
}

void ActorObject::BeginSlowDownOnTargets(const ActorTemplateData::SlowDown& slowDown)
{
    // A target listed twice is slowed once, since the first start sets the fields tested here.
    for (const Attack_Event_Info& info : m_attackEvents)
        if (info.target != nullptr && info.target->m_fSlowTime == 0.0f && info.target->m_fEqualizeTime == 0.0f)
            info.target->BeginSlowDown(slowDown);
}
}
