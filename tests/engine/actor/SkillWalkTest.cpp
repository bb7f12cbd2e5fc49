/*
 * Checks in which order a SkillSystem fires attacks that fall due, and what happens when an
 * attack's callback plays another skill in the middle of that. OrderActor stores the addresses of
 * the attack records it is given, and firedIndices turns them into positions in the skill's list.
 * A skill has to be complete before it is played, because growing its list can move the records
 * and make stored addresses useless.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/SkillSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// Records which attack records fired, in order; the first callback may play another skill.
class OrderActor : public ActorObject
{
public:
    OrderActor() : ActorObject(false, true, 0, false, false) {}

    std::vector<const Records::AttackEvent*> fired;
    const char* playOnFirst = nullptr;

    void FireAttackEvent(const Records::AttackEvent& event, const String& /*skillName*/, std::int32_t /*pass1*/,
                         std::int32_t /*pass2*/, std::int32_t /*total*/, std::int32_t /*index*/) override
    {
        fired.push_back(&event);
        // The record is stored before the size is tested, so the size is 1 in the first callback
        // alone. Attacks fired inside the nested PlaySkill find a larger size and do not play
        // again, which ends the recursion after one level.
        if (playOnFirst != nullptr && fired.size() == 1)
        {
            SkillPlayInfo info;
            info.SkillName = playOnFirst;
            GetSkillSystem().PlaySkill(info);
        }
    }
};

struct WalkFixture
{
    // The order of the members matters: system refers to a part of actor and so comes after it,
    // and world and data outlive both.
    ActorWorld world;
    ActorTemplateData data;
    OrderActor actor;
    SkillSystem& system = actor.GetSkillSystem();

    WalkFixture() { system.Init(&data, &actor); }

    // Attacks at the given begin times, with colour changes and darkenings among them in the queue.
    Records::Skill& skill(const char* name, const std::vector<float>& attacks)
    {
        auto& slot = data.Skills[name];
        slot = std::make_shared<Records::Skill>();
        for (const float begin : attacks)
        {
            slot->AttackEvents.emplace_back();
            slot->AttackEvents.back().BeginTime = begin;
            slot->ColorChanges.emplace_back();
            slot->ColorChanges.back().BeginTime = begin;
            slot->ChangeDarks.emplace_back();
            slot->ChangeDarks.back().beginTime = begin;
        }
        return *slot;
    }

    std::vector<std::size_t> firedIndices(const Records::Skill& skill) const
    {
        std::vector<std::size_t> indices;
        // The window is four records wide, the longest list used here; an address outside it
        // becomes 99.
        for (const Records::AttackEvent* event : actor.fired)
            indices.push_back(event >= skill.AttackEvents.data() && event < skill.AttackEvents.data() + 4
                                  ? static_cast<std::size_t>(event - skill.AttackEvents.data())
                                  : 99);
        return indices;
    }
};

TEST(SkillWalk, ElementsDueInOneUpdateFireInQueueOrder)
{
    // With delays of 300, 100, 300 and 200 ms, steps of 100 fire record 1, then 3, then 0 and 2
    // together. One step of 300 makes all four due at once, and they go in queue order, not by
    // delay. Steps of 250 fire 1 and 3 first, 0 and 2 in the second.
    struct Case
    {
        std::int32_t step;
        std::vector<std::size_t> order;
    } cases[] = {
        {100, {1, 3, 0, 2}},
        {300, {0, 1, 2, 3}},
        {250, {1, 3, 0, 2}},
    };
    for (const Case& c : cases)
    {
        WalkFixture f;
        const Records::Skill& skill = f.skill("s", {0.3f, 0.1f, 0.3f, 0.2f});
        SkillPlayInfo info;
        info.SkillName = "s";
        f.system.PlaySkill(info);
        for (std::int32_t t = 0; t < 600; t += c.step)
            f.system.Update(c.step);
        EXPECT_EQ(f.firedIndices(skill), c.order) << c.step;
        EXPECT_EQ(f.system.GetPendingCount(), 0u);
    }
}

TEST(SkillWalk, ASkillPlayedFromAnAttackCallbackEndsTheWalkOfTheOldQueue)
{
    WalkFixture f;
    const Records::Skill& first = f.skill("s", {0.1f, 0.1f, 0.5f});
    const Records::Skill& other = f.skill("other", {0.2f});
    f.actor.playOnFirst = "other";
    SkillPlayInfo info;
    info.SkillName = "s";
    f.system.PlaySkill(info);
    // Record 0 fires here and its callback plays the other skill; that play's clear then fires 1
    // and also 2, which was not due before 500 ms.
    f.system.Update(100);
    // The new play's clear fires the old skill's pending attacks, each once.
    EXPECT_EQ(f.firedIndices(first), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(f.system.GetSkillName(), "other");
    EXPECT_EQ(f.system.GetPendingCount(), 3u);
    // The other skill's attack is due 200 ms after its play, not counted down by the update
    // that played it.
    f.system.Update(100);
    EXPECT_EQ(f.actor.fired.size(), 3u);
    f.system.Update(100);
    ASSERT_EQ(f.actor.fired.size(), 4u);
    EXPECT_EQ(f.actor.fired[3], &other.AttackEvents[0]);
    for (std::int32_t t = 0; t < 1000; t += 100)
        f.system.Update(100);
    EXPECT_EQ(f.actor.fired.size(), 4u);
}

TEST(SkillWalk, ASkillPlayedFromACallbackOfTheClearKeepsItsElements)
{
    WalkFixture f;
    const Records::Skill& first = f.skill("s", {0.5f});
    const Records::Skill& other = f.skill("other", {0.2f});
    f.skill("third", {});
    f.actor.playOnFirst = "other";
    SkillPlayInfo info;
    info.SkillName = "s";
    f.system.PlaySkill(info);
    info.SkillName = "third";
    f.system.PlaySkill(info);
    // The clear of the third play fired the pending attack, whose callback played the other skill.
    ASSERT_EQ(f.actor.fired.size(), 1u);
    EXPECT_EQ(f.actor.fired[0], &first.AttackEvents[0]);
    EXPECT_EQ(f.system.GetSkillName(), "third");
    // The third skill has no elements, so what is pending came from the play nested in the clear,
    // and its 200 ms run in full.
    f.system.Update(199);
    EXPECT_EQ(f.actor.fired.size(), 1u) << "the other skill's attack waits for its own time";
    f.system.Update(1);
    ASSERT_EQ(f.actor.fired.size(), 2u);
    EXPECT_EQ(f.actor.fired[1], &other.AttackEvents[0]);
}
}
}
