/*
 * Plays one hand-filled skill through a SkillSystem without an actor and reads the outcome from
 * its getters: length, loop length, pending count, elapsed time and darkening. A test fills the
 * shared skill record, calls play, which queues the skill's elements, and then moves time on with
 * Update in milliseconds. The animations' times are milliseconds, while those of darkenings and
 * the user-defined time are seconds. The filling has to come before the play.
 */
#include "engine/actor/SkillSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// A template holding one skill, "s", that the test fills; no actor, so events that reach the
// actor are only counted by their place in the queue.
struct SkillFixture
{
    ActorTemplateData data;
    std::shared_ptr<Records::Skill> skill = std::make_shared<Records::Skill>();
    SkillSystem system;

    SkillFixture()
    {
        // The map and the fixture share one Skill object, so a test can go on filling it after
        // Init. The system receives the address of data, which is declared first and therefore
        // destroyed after it.
        data.Skills["s"] = skill;
        system.Init(&data, nullptr);
    }

    // Hands back the record so that a caller can set more fields, as the length test does with
    // TimeScale. A name used twice reaches the same record and overwrites it.
    Records::AnimationInfo& animation(const char* name, std::int32_t begin, std::int32_t times, std::int32_t length)
    {
        Records::AnimationInfo& info = skill->Animations[name];
        info.Name = name;
        info.BeginTime = begin;
        info.Times = times;
        info.Length = length;
        return info;
    }

    std::int32_t play(float speed = 1.0f, std::int32_t offset = 0, bool keep = false)
    {
        SkillPlayInfo info;
        info.SkillName = "s";
        info.Speed = speed;
        info.StartOffset = offset;
        info.KeepPreviousEvents = keep;
        return system.PlaySkill(info);
    }
};

TEST(SkillPlayInfo, DefaultsAndAnimOnly)
{
    SkillPlayInfo info;
    EXPECT_FLOAT_EQ(info.Speed, 1.0f);
    EXPECT_EQ(info.StartOffset, 0);
    EXPECT_EQ(info.PassValue1, -1);
    EXPECT_EQ(info.PassValue2, -1);
    EXPECT_TRUE(info.PlaySound);
    EXPECT_FALSE(info.KeepPreviousEvents || info.PlayOnChildren || info.KeepEffects || info.AnimOnly);
    info.StartOffset = 500;
    // Without the AnimOnly flag this call sets the offset to 0; with it the 500 below stays.
    info.ApplyAnimOnly();
    EXPECT_EQ(info.StartOffset, 0);
    info.StartOffset = 500;
    info.SetAnimOnly(true);
    info.ApplyAnimOnly();
    EXPECT_EQ(info.StartOffset, 500);
}

TEST(SkillSystem, LengthsOfAnimationsAndUserDefinedTime)
{
    // In these rows the length is the begin time plus times x length, the latter divided by time
    // scale or speed: 100 + 2 x 1000 / 2 = 1100 in the second. The begin time is not divided by
    // the time scale. A count of -1 is taken as one play, 300 + 1000 = 1300. A UserDefineTime of
    // -2 leaves the length to the animation, whereas 0 or 2.5 seconds replaces it.
    struct Case
    {
        std::int32_t begin, times, length;
        float timeScale, speed, userDefineTime;
        std::int32_t expected;
    } cases[] = {
        {100, 2, 1000, 1.0f, 1.0f, -2.0f, 2100},
        {100, 2, 1000, 2.0f, 1.0f, -2.0f, 1100},
        {0, 1, 1000, 1.0f, 2.0f, -2.0f, 500},
        {300, 0, 1000, 1.0f, 1.0f, -2.0f, 300},  // endless: 0 x Length
        {300, -1, 1000, 1.0f, 1.0f, -2.0f, 1300},
        {0, 1, 1000, 1.0f, 1.0f, 0.0f, 0},      // a user time replaces the animation's
        {0, 1, 1000, 1.0f, 1.0f, 2.5f, 2500},
        // A speed or time scale that is not a positive number plays at 1.
        {100, 2, 1000, 1.0f, 0.0f, -2.0f, 2100},
        {100, 2, 1000, 1.0f, -2.0f, -2.0f, 2100},
        {100, 2, 1000, 1.0f, std::nanf(""), -2.0f, 2100},
        {100, 2, 1000, 0.0f, 1.0f, -2.0f, 2100},
        {300, -1, 1000, 0.0f, 0.0f, -2.0f, 1300},
        {300, 0, 1000, 1.0f, 0.0f, -2.0f, 300},
    };
    for (const Case& c : cases)
    {
        SkillFixture f;
        f.animation("a", c.begin, c.times, c.length).TimeScale = c.timeScale;
        f.skill->UserDefineTime = c.userDefineTime;
        EXPECT_EQ(f.play(c.speed), c.expected)
            << c.begin << " " << c.times << " " << c.userDefineTime << " " << c.speed << " " << c.timeScale;
        EXPECT_EQ(f.system.GetLastLength(), c.expected);
        EXPECT_GE(f.system.GetLoopLength(), -1000) << "a loop length that is a number";
    }
}

TEST(SkillSystem, TheSameEndlessSkillAgainChangesNothing)
{
    // An endless animation is one whose Times is 0. Its 800 ms become the loop length, while the
    // play returns 0 + 0 x 800 = 0.
    SkillFixture f;
    f.animation("loop", 0, 0, 800);
    f.skill->ColorChanges.push_back({});
    f.skill->ColorChanges.back().BeginTime = 1.0f;
    EXPECT_EQ(f.play(), 0);
    EXPECT_EQ(f.system.GetLoopLength(), 800);
    f.system.Update(300);
    const std::size_t pending = f.system.GetPendingCount();
    EXPECT_EQ(f.play(2.0f), 0);
    EXPECT_EQ(f.system.GetPendingCount(), pending);
    // The speed shows that the second play was not taken up: a restart would have set it to 2.
    EXPECT_FLOAT_EQ(f.system.GetSpeed(), 1.0f);

    // Without an endless animation the same skill restarts.
    SkillFixture once;
    once.animation("a", 0, 1, 800);
    EXPECT_EQ(once.play(), 800);
    EXPECT_EQ(once.system.GetLoopLength(), -1000);
    EXPECT_EQ(once.play(2.0f), 400);
}

TEST(SkillSystem, StartOffsetFiresEarlyAnimationsAndShiftsLaterOnes)
{
    SkillFixture f;
    // An animation that begins before the offset of 500 is not skipped but fires at once; for the
    // later one 800 - 500 leaves 300 ms.
    f.animation("early", 200, 1, 100);
    f.animation("late", 800, 1, 100);
    f.play(1.0f, 500);
    // The early animation fired in the play; the late one waits 300 ms.
    EXPECT_EQ(f.system.GetPendingCount(), 1u);
    f.system.Update(299);
    EXPECT_EQ(f.system.GetPendingCount(), 1u);
    f.system.Update(1);
    EXPECT_EQ(f.system.GetPendingCount(), 0u);
}

TEST(SkillSystem, ElementsFireWhenTheirDelayRunsOut)
{
    SkillFixture f;
    f.skill->ChangeDarks.push_back({});
    f.skill->ChangeDarks.back().beginTime = 0.3f;
    f.play(2.0f);  // 300 ms at speed 2 is 150 ms
    f.system.Update(149);
    EXPECT_FALSE(f.system.IsDarkActive());
    f.system.Update(1);
    EXPECT_TRUE(f.system.IsDarkActive());
    EXPECT_EQ(f.system.GetElapsed(), 150);
}

TEST(SkillSystem, CameraPauseHoldsTheQueueButCountsElapsed)
{
    SkillFixture f;
    f.skill->ChangeDarks.push_back({});
    f.skill->ChangeDarks.back().beginTime = 0.3f;
    f.play();
    f.system.SetCameraPause(true);
    // The pause stops the countdown of the delays, not the elapsed time, so the full 300 ms are
    // still to run afterwards.
    f.system.Update(1000);
    EXPECT_FALSE(f.system.IsDarkActive());
    EXPECT_EQ(f.system.GetElapsed(), 1000);
    f.system.SetCameraPause(false);
    f.system.Update(299);
    EXPECT_FALSE(f.system.IsDarkActive());
    f.system.Update(1);
    EXPECT_TRUE(f.system.IsDarkActive());
}

TEST(SkillSystem, TheElapsedTimeOfALongPlayHoldsAtTheIntRange)
{
    // A played skill counts every frame it runs (sped up by the actors' time scale) until the
    // next play; a looping one may run for days.
    SkillFixture f;
    f.animation("loop", 0, 0, 1000);
    f.play();
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    f.system.Update(Most - 10);
    // Ten below the maximum, a plain addition of 16000 would overflow the signed integer, which is
    // undefined behaviour in C++; the count stops at the maximum instead.
    f.system.Update(16000);
    EXPECT_EQ(f.system.GetElapsed(), Most);
}

TEST(SkillSystem, KeepPreviousEventsKeepsTheQueue)
{
    SkillFixture f;
    f.animation("a", 5000, 1, 100);
    f.skill->ChangeDarks.push_back({});
    f.skill->ChangeDarks.back().beginTime = 5.0f;
    f.play();
    EXPECT_EQ(f.system.GetPendingCount(), 2u);
    f.play(1.0f, 0, true);
    EXPECT_EQ(f.system.GetPendingCount(), 4u);
    // Without it the previous skill's pending animation and darkening are dropped.
    f.play();
    EXPECT_EQ(f.system.GetPendingCount(), 2u);
}

TEST(SkillSystem, MissingSkillClearsAndReturnsMinusOne)
{
    SkillFixture f;
    f.skill->ChangeDarks.push_back({});
    f.skill->ChangeDarks.back().beginTime = 5.0f;
    f.play();
    SkillPlayInfo missing;
    missing.SkillName = "nope";
    // An unknown name still ends the old skill: its queue is emptied, and -1 is both returned and
    // stored as the last length.
    EXPECT_EQ(f.system.PlaySkill(missing), -1);
    EXPECT_EQ(f.system.GetLastLength(), -1);
    EXPECT_EQ(f.system.GetPendingCount(), 0u);
    EXPECT_FALSE(f.system.HasSkill("nope"));
    EXPECT_TRUE(f.system.HasSkill("s"));
}

TEST(SkillSystem, StopAndResetEmptyTheQueue)
{
    SkillFixture f;
    f.animation("loop", 0, 0, 800);
    f.skill->ChangeDarks.push_back({});
    f.skill->ChangeDarks.back().beginTime = 5.0f;
    f.play(2.0f);
    // Stopping brings the speed back from 2 to 1 and the loop length to -1000, the value for a
    // skill without an endless animation.
    f.system.StopSkill(false);
    EXPECT_EQ(f.system.GetPendingCount(), 0u);
    EXPECT_TRUE(f.system.GetSkillName().empty());
    EXPECT_FLOAT_EQ(f.system.GetSpeed(), 1.0f);
    EXPECT_EQ(f.system.GetLoopLength(), -1000);
    EXPECT_EQ(f.system.GetElapsed(), 0);
    f.play();
    f.system.Reset();
    EXPECT_EQ(f.system.GetPendingCount(), 0u);
    EXPECT_TRUE(f.system.GetAnimStates().empty());
}

TEST(SkillSystem, UpdateBeforeInitDoesNothing)
{
    SkillSystem system;
    system.Update(16);
    EXPECT_EQ(system.GetElapsed(), 0);
    EXPECT_FALSE(system.IsInitialised());
}
}
}
