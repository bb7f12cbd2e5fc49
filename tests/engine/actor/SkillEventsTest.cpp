/*
 * Checks the events a skill fires over time, namely attacks, slow-downs and breaks, and the
 * animation state it puts on the blender. EventFixture's actor overrides FireAttackEvent to store
 * its calls, so a test plays a skill, steps time with run() and compares the stored list. Records
 * give times in seconds, updates in milliseconds. Tests that set the break callback on the
 * ActorManager singleton clear it again at their end. The animation test needs a prepared actor
 * and builds its own instead of using the fixture.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/SkillSystem.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// An actor that records its attack callbacks: (skill name, total, index).
class EventRecordingActor : public ActorObject
{
public:
    EventRecordingActor() : ActorObject(false, true, 0, false, false) {}

    struct Call
    {
        std::string skill;
        std::int32_t total, index, pass1;
    };
    // Kept in firing order, so tests can check calls by position.
    std::vector<Call> attacks;

    void FireAttackEvent(const Records::AttackEvent& /*event*/, const String& skillName, std::int32_t pass1,
                         std::int32_t /*pass2*/, std::int32_t total, std::int32_t index) override
    {
        // The braces follow the field order of Call, with pass1 last, which differs from the
        // parameter order. The fields total, index and pass1 share one type, so a mix-up would
        // compile.
        attacks.push_back({skillName.c_str(), total, index, pass1});
    }
};

struct EventFixture
{
    // Destroyed in reverse order, so the actor goes before the data its skill system was given in
    // Init().
    ActorWorld world;
    ActorTemplateData data;
    EventRecordingActor actor;
    SkillSystem& system = actor.GetSkillSystem();

    EventFixture() { system.Init(&data, &actor); }

    Records::Skill& skill(const char* name)
    {
        auto& slot = data.Skills[name];
        if (!slot)
            slot = std::make_shared<Records::Skill>();
        return *slot;
    }

    // Builds a record that first fires after begin seconds and then repeats cycle seconds apart. A
    // times of 0 repeats without end.
    static Records::AttackEvent attack(float begin, std::int32_t times, float cycle, bool callBack = true)
    {
        Records::AttackEvent event;
        event.BeginTime = begin;
        event.Times = times;
        event.CycleTime = cycle;
        event.IsCallBack = callBack;
        return event;
    }

    std::int32_t play(const char* name)
    {
        SkillPlayInfo info;
        info.SkillName = name;
        // A value for the tests to find again as pass1 in the recorded call.
        info.PassValue1 = 7;
        return system.PlaySkill(info);
    }

    // Updates in equal steps. A step that doesn't divide ms overshoots: run(25) makes three
    // updates, 30 ms.
    void run(std::int32_t ms, std::int32_t step = 10)
    {
        for (std::int32_t t = 0; t < ms; t += step)
            system.Update(step);
    }
};

TEST(SkillEvents, AttackRepeatsCycleTimeApart)
{
    EventFixture f;
    // Quarter seconds add up exactly in the countdown's float seconds.
    f.skill("hit").AttackEvents.push_back(EventFixture::attack(0.25f, 3, 0.5f));
    f.play("hit");
    // The attacks are due at 0.25, 0.75 and 1.25 s. So 240 ms give none, 250 one, 500 still one,
    // 750 two and 1250 three, and 2000 ms more add nothing.
    f.run(240);
    EXPECT_TRUE(f.actor.attacks.empty());
    f.run(10);
    ASSERT_EQ(f.actor.attacks.size(), 1u);
    f.run(250, 250);
    EXPECT_EQ(f.actor.attacks.size(), 1u);
    f.run(250, 250);
    EXPECT_EQ(f.actor.attacks.size(), 2u);
    f.run(500, 250);
    ASSERT_EQ(f.actor.attacks.size(), 3u);
    f.run(2000);
    EXPECT_EQ(f.actor.attacks.size(), 3u);
    // An attack that has used up its count leaves the list of repeating ones.
    EXPECT_EQ(f.system.GetRepeatingAttackCount(), 0u);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        // The index counts from 1, while the list counts from 0.
        EXPECT_EQ(f.actor.attacks[std::size_t(i)].index, i + 1);
        EXPECT_EQ(f.actor.attacks[std::size_t(i)].total, 3);
        EXPECT_EQ(f.actor.attacks[std::size_t(i)].pass1, 7);
        EXPECT_EQ(f.actor.attacks[std::size_t(i)].skill, "hit");
    }
}

TEST(SkillEvents, EndlessAttackRepeatsUntilTheClearWhichFiresItOnceMore)
{
    EventFixture f;
    f.skill("loop").AttackEvents.push_back(EventFixture::attack(0.0f, 0, 0.25f));
    f.skill("other");
    f.play("loop");
    f.run(1000, 250);
    const std::size_t fired = f.actor.attacks.size();
    EXPECT_EQ(fired, 5u);  // in the play, then every 250 ms
    EXPECT_EQ(f.system.GetRepeatingAttackCount(), 1u);
    // Playing another skill clears the old one, and the clear fires the endless attack once more
    // although no time has passed: 5 calls become 6.
    f.play("other");
    EXPECT_EQ(f.actor.attacks.size(), fired + 1);
    EXPECT_EQ(f.system.GetRepeatingAttackCount(), 1u) << "an endless attack outlives the clear";
    // Reset() is what drops an endless attack for good.
    f.system.Reset();
    EXPECT_EQ(f.system.GetRepeatingAttackCount(), 0u);
}

TEST(SkillEvents, AttackIndexCountsOnlyCallBackEvents)
{
    EventFixture f;
    auto& hit = f.skill("hit");
    hit.AttackEvents.push_back(EventFixture::attack(0.0f, 1, 0.0f, false));
    hit.AttackEvents.push_back(EventFixture::attack(0.1f, 1, 0.0f));
    hit.AttackEvents.push_back(EventFixture::attack(0.2f, 1, 0.0f, false));
    hit.AttackEvents.push_back(EventFixture::attack(0.3f, 1, 0.0f));
    // Otherwise like the attacks at 0.1 s and 0.3 s. Being disabled it makes no call, so four
    // calls are expected from five records.
    Records::AttackEvent disabled = EventFixture::attack(0.0f, 1, 0.0f);
    disabled.Enabled = false;
    hit.AttackEvents.push_back(disabled);
    f.play("hit");
    f.run(400);
    std::vector<std::int32_t> indices;
    for (const auto& call : f.actor.attacks)
        indices.push_back(call.index);
    // The index is one more than the number of call-back attacks before it. At 0.0 and 0.1 s none
    // came before, giving 1 and 1; at 0.2 and 0.3 s the one from 0.1 s did, giving 2 and 2.
    EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 1, 2, 2}));
    // The total adds up the Times of the call-back records: 0.1 s, 0.3 s and the disabled one, 1 +
    // 1 + 1 = 3.
    EXPECT_EQ(f.actor.attacks.front().total, 3) << "the disabled record still counts toward the total";
}

TEST(SkillEvents, TheAttackTotalOfAFilesHugeTimesHoldsAtTheIntRange)
{
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    struct Case
    {
        // The total is first + second, held at the ends of the int range. Most + Most stays Most
        // and Least - 1 stays Least, while Most + Least is -1 and fits, so it must not be clamped.
        std::int32_t first, second, total;
    } cases[] = {{2, 3, 5}, {Most, Most, Most}, {Least, -1, Least}, {Most, Least, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
        EventFixture f;
        auto& hit = f.skill("hit");
        hit.AttackEvents.push_back(EventFixture::attack(0.0f, c.first, 1.0f));
        hit.AttackEvents.push_back(EventFixture::attack(0.5f, c.second, 1.0f));
        f.play("hit");
        // The first attack is due at 0 s and fires within the play, so no update is needed; its
        // total already includes the record due at 0.5 s.
        ASSERT_FALSE(f.actor.attacks.empty());
        EXPECT_EQ(f.actor.attacks.front().total, c.total);
    }
}

TEST(SkillEvents, SlowDownWithoutDurationOrEqualizeTimeNeverHappens)
{
    struct Case
    {
        // Both times have to be above 0: the last two rows each set one of them to 0 and expect
        // nothing to happen.
        float duration, equalize;
        bool happens;
    } cases[] = {{0.5f, 0.5f, true}, {0.0f, 0.5f, false}, {0.5f, 0.0f, false}};
    for (const Case& c : cases)
    {
        EventFixture f;
        Records::SlowDown slow;
        slow.timeScale = 0.5f;
        slow.durationTime = c.duration;
        slow.equalizeTime = c.equalize;
        // Takes chance out of the test, so that the two times alone decide.
        slow.ShowRate = 1.0f;
        f.skill("slow").SlowDowns.push_back(slow);
        f.play("slow");
        EXPECT_EQ(f.actor.m_fSlowTime > 0.0f, c.happens) << c.duration << " " << c.equalize;
    }
}

// Lives outside the fixture so the free function below can reach it; it outlasts a test, hence the
// clear() before each check.
std::vector<std::string> breakPlays;

void playOnBreak(const String& skillName, ActorObject* actor)
{
    breakPlays.emplace_back(skillName.c_str());
    SkillPlayInfo info;
    info.SkillName = "after";
    // Asks for speed 3, yet the test expects 1 once the break is over, so the speed given here
    // must not last.
    info.Speed = 3.0f;
    actor->GetSkillSystem().PlaySkill(info);
}

TEST(SkillEvents, BreakCallbackPlaysAnotherSkillAtSpeedOne)
{
    EventFixture f;
    ActorManager::Instance()->m_skillBreakCallback = playOnBreak;
    breakPlays.clear();
    // The reference stays good when "after" is added, since the map holds shared pointers; the
    // second half uses it to change the break time.
    auto& broken = f.skill("broken");
    Records::SkillBreak skillBreak;
    skillBreak.beginTime = 0.1f;
    skillBreak.isCallBlack = true;
    broken.SkillBreaks.push_back(skillBreak);
    // An attack due in the same update as the break must not fire after its skill was cleared.
    broken.AttackEvents.push_back(EventFixture::attack(0.1f, 1, 0.0f));
    auto& after = f.skill("after");
    after.AttackEvents.push_back(EventFixture::attack(0.2f, 1, 0.0f));
    f.play("broken");
    f.run(100);
    EXPECT_EQ(breakPlays, (std::vector<std::string>{"broken"}));
    EXPECT_EQ(f.system.GetSkillName(), "after");
    EXPECT_FLOAT_EQ(f.system.GetSpeed(), 1.0f);
    f.run(1000);
    // The one attack comes from "after", 200 ms into it. A second would mean that the attack of
    // "broken" outlived the clear.
    ASSERT_EQ(f.actor.attacks.size(), 1u);
    EXPECT_EQ(f.actor.attacks[0].skill, "after");

    // From inside the play: the break is due at once.
    breakPlays.clear();
    f.actor.attacks.clear();
    broken.SkillBreaks[0].beginTime = 0.0f;
    f.play("broken");
    EXPECT_EQ(breakPlays, (std::vector<std::string>{"broken"}));
    // When the outer play() returns, the current skill is the one started inside it, not the one
    // it was asked for.
    EXPECT_EQ(f.system.GetSkillName(), "after");
    f.run(1000);
    ASSERT_EQ(f.actor.attacks.size(), 1u);
    EXPECT_EQ(f.actor.attacks[0].skill, "after");
    // The manager is shared, so a callback left here could fire in later tests.
    ActorManager::Instance()->m_skillBreakCallback = nullptr;
}

TEST(SkillEvents, BreakFreezesAndHidesUntilTheNextPlay)
{
    EventFixture f;
    Records::SkillBreak skillBreak;
    skillBreak.isFrozen = true;
    skillBreak.isHide = true;
    f.skill("freeze").SkillBreaks.push_back(skillBreak);
    f.skill("other");
    // The break is due at once, so both flags are checked right after the play, without an update.
    f.play("freeze");
    EXPECT_TRUE(f.system.IsFrozen());
    EXPECT_TRUE(f.actor.m_bHiddenBySkill);
    f.play("other");
    EXPECT_FALSE(f.system.IsFrozen());
    EXPECT_FALSE(f.actor.m_bHiddenBySkill);
}
}
}

namespace ZEPH
{
namespace
{
TEST(SkillAnimations, SkillsPutTheirAnimationOnTheBlender)
{
    ActorWorld world;
    ActorObject actor(false, true, 0, false, false);
    // The fixtures' actors are not prepared; this one is, because the test needs its blender and
    // animation states.
    actor.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    ASSERT_TRUE(actor.IsPrepared());
    SkillSystem& system = actor.GetSkillSystem();
    AnimBlender* blender = actor.GetAnimBlender();

    SkillPlayInfo idle;
    idle.SkillName = "idle";
    idle.Speed = 2.0f;
    EXPECT_EQ(system.PlaySkill(idle), 0);
    // Kept to compare with later: getting the same pointer after "wave" shows that the state was
    // reused and not made anew.
    AnimState* state = system.GetMainAnimState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(blender->getMainState(), state);
    EXPECT_TRUE(state->getLoop()) << "Times 0 loops";
    EXPECT_EQ(system.GetAnimStates().size(), 1u);
    system.Update(10);
    // 10 ms * 2.0 = 20.
    EXPECT_EQ(state->getTimePosition(), 20u) << "elapsed times the speed";

    // The one-shot skill reuses the cached state from the start offset, without looping.
    SkillPlayInfo wave;
    wave.SkillName = "wave";
    wave.StartOffset = 15;
    // The one-shot skill returns its length of 1200, while the looping "idle" returned 0.
    EXPECT_EQ(system.PlaySkill(wave), 1200);
    EXPECT_EQ(system.GetMainAnimState(), state);
    EXPECT_FALSE(state->getLoop());
    EXPECT_EQ(state->getTimePosition(), 15u);
    EXPECT_EQ(system.GetAnimStates().size(), 1u);

    // A count of 0 loops again, and the same state starts over at 0, so the offset of 15 from
    // "wave" is gone.
    system.PlayAnimation("walk.anim", 0);
    EXPECT_TRUE(state->getLoop());
    EXPECT_EQ(state->getTimePosition(), 0u);
    EXPECT_EQ(blender->getBlendTime(), 200u);

    system.StopSkill(true);
    EXPECT_EQ(system.GetMainAnimState(), nullptr);
    EXPECT_EQ(blender->getMainState(), nullptr);
    actor.unprepare();
    // Unpreparing empties the state cache, so the pointer in state must not be used from here on.
    EXPECT_TRUE(system.GetAnimStates().empty());
}
}
}
