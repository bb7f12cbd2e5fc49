/*
 * Plays skills whose records start effects on a real SkillSystem and checks when those effects are
 * made, restarted, faded, stopped and destroyed. A test fills template records through the
 * fixture's skill() and effect(), starts them with play() or PlayUpperAnim(), then moves time on
 * by hand with run() or Update(), so results don't depend on a real clock. Records hold times in
 * seconds while updates take milliseconds. The checks read the system's effect entries and the
 * static counters of ActorTestEffects.
 */
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/SkillSystem.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// An actor, not prepared, whose skill system plays the test's skills; its effects come from
// ActorTestEffects ("forever.effect" never ends, "<n>.effect" plays n ms).
struct EffectFixture
{
    // Members are built in this order and destroyed in reverse: the actor goes before the data its
    // skill system was given in Init(), and before the effects and the world.
    ActorWorld world;
    ActorTestEffects effects;
    ActorTemplateData data;
    ActorObject actor{false, true, 0, false, false};
    // A reference into the actor, so it has to stay below it.
    SkillSystem& system = actor.GetSkillSystem();
    // The counters are static and shared between fixtures, so their values at the start are saved
    // and made() and destroyed() return differences.
    int madeBefore = ActorTestEffects::made;
    int destroyedBefore = ActorTestEffects::destroyed;

    EffectFixture() { system.Init(&data, &actor); }

    // Makes the skill on first use and returns the same record later, so a bare f.skill("next") is
    // enough to register a skill without effects.
    Records::Skill& skill(const char* name)
    {
        auto& slot = data.Skills[name];
        if (!slot)
            slot = std::make_shared<Records::Skill>();
        return *slot;
    }

    // Appends a record that begins after the given seconds. The returned reference stays good when
    // more effects are added, because the list holds pointers and not the records themselves.
    Records::ActorEffect& effect(const char* skillName, float begin, const char* file = "forever.effect")
    {
        auto& list = skill(skillName).Effects;
        list.push_back(std::make_unique<Records::ActorEffect>());
        list.back()->BeginTime = begin;
        list.back()->FileName = file;
        return *list.back();
    }

    std::int32_t play(const char* name, bool keepPrevious = false, bool keepEffects = false, bool animOnly = false)
    {
        SkillPlayInfo info;
        info.SkillName = name;
        info.KeepPreviousEvents = keepPrevious;
        info.KeepEffects = keepEffects;
        info.AnimOnly = animOnly;
        return system.PlaySkill(info);
    }

    // Makes ms / step updates, rounded up: run(1000, 100) makes ten. The step must be above 0 or
    // the loop would not end.
    void run(std::int32_t ms, std::int32_t step)
    {
        for (std::int32_t t = 0; t < ms; t += step)
            system.Update(step);
    }

    int made() const { return ActorTestEffects::made - madeBefore; }
    int destroyed() const { return ActorTestEffects::destroyed - destroyedBefore; }
    const SkillSystem::ActorEffect& entry(std::size_t i = 0) const { return system.GetEffects().at(i); }
};

TEST(SkillEffects, EffectCyclesRestartAndEnd)
{
    EffectFixture f;
    // Two cycles of 1.5 s last 3250 ms here. A cycle ends when its time is past 1.5 s, not at it,
    // so the seventh update of 250 ms restarts the effect, and six more bring the second cycle to
    // 1500 ms; the one after that ends it.
    auto& twice = f.effect("s", 0.0f);
    twice.Times = 2;
    twice.CycleTime = 1.5f;
    f.play("s");
    ASSERT_EQ(f.system.GetEffects().size(), 1u);
    EffectSystem* effect = f.entry().m_pEffect;
    EXPECT_EQ(effect->getState(), EffectSystem::ES_PLAYING);
    // Quarter seconds add up exactly in the entry's float seconds.
    f.run(1500, 250);
    EXPECT_EQ(effect->getElapsed(), 1500) << "1.5 s is not past the cycle yet";
    f.run(250, 250);
    EXPECT_EQ(effect->getElapsed(), 250) << "restarted once the cycle was over";
    EXPECT_EQ(f.entry().m_nTimesLeft, 1);
    f.run(1250, 250);
    EXPECT_EQ(f.system.GetEffects().size(), 1u);
    EXPECT_EQ(f.destroyed(), 0);
    f.run(250, 250);
    // The end of the last cycle removes the entry within that update. A stopped effect would still
    // be fading after 250 ms.
    EXPECT_TRUE(f.system.GetEffects().empty()) << "gone after its second cycle";
    EXPECT_EQ(f.destroyed(), 1);
}

TEST(SkillEffects, EndlessEffectCyclesUntilStoppedThenFadesInAQuarterSecond)
{
    EffectFixture f;
    auto& endless = f.effect("s", 0.0f, "100.effect");
    // A count of -1 means no end, and it is not counted down: it still reads -1 after ten finished
    // cycles.
    endless.Times = -1;
    f.skill("next");
    f.play("s");
    // Without a cycle time a cycle ends at the first update that finds the effect stopped: the
    // 100 ms effect ends in every second update of 50 ms and starts again in the next.
    f.run(1050, 50);
    ASSERT_EQ(f.system.GetEffects().size(), 1u);
    EXPECT_EQ(f.entry().m_pEffect->getState(), EffectSystem::ES_PLAYING);
    // 1050 ms are 21 updates: ten pairs that play and end the 100 ms effect, then the first update
    // of the next cycle, which leaves 50 ms.
    EXPECT_EQ(f.entry().m_pEffect->getElapsed(), 50);
    EXPECT_EQ(f.entry().m_nTimesLeft, -1);

    f.play("next");
    EXPECT_TRUE(f.entry().m_bStopping);
    // The fade falls from 1 to 0 in 250 ms, so half of that gives 0.5. Removal needs a value below
    // 0, hence the extra update of 1 ms further down.
    f.run(125, 125);
    EXPECT_FLOAT_EQ(f.entry().m_fFade, 0.5f);
    f.run(125, 125);
    ASSERT_EQ(f.system.GetEffects().size(), 1u) << "a fade of exactly 0 is not gone yet";
    f.run(1, 1);
    EXPECT_TRUE(f.system.GetEffects().empty());
    EXPECT_EQ(f.destroyed(), 1);
}

TEST(SkillEffects, ANewSkillStopsThePreviousEffectsUnlessKeptOrPersistent)
{
    struct Case
    {
        // The last column is the expected m_bStopping of the old entry. The first row sets no flag
        // and is the one that stops; the other rows set one flag each, so each flag is shown to be
        // enough by itself.
        bool persist, keepEffects, animOnly, stopping;
    } cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
    };
    for (const Case& c : cases)
    {
        EffectFixture f;
        f.effect("s", 0.0f).Persist = c.persist;
        f.skill("next");
        f.play("s");
        f.play("next", false, c.keepEffects, c.animOnly);
        ASSERT_EQ(f.system.GetEffects().size(), 1u);
        EXPECT_EQ(f.entry().m_bStopping, c.stopping) << c.persist << c.keepEffects << c.animOnly;
    }
}

TEST(SkillEffects, StopSkillWithResetStopsEveryEffectAndResetDestroysThem)
{
    EffectFixture f;
    // One persistent and one plain effect: StopSkill(true) has to stop both, although Persist
    // protects an effect from a new skill.
    f.effect("s", 0.0f).Persist = true;
    f.effect("s", 0.0f);
    f.play("s");
    f.system.StopSkill(false);
    EXPECT_FALSE(f.entry(0).m_bStopping || f.entry(1).m_bStopping);
    f.system.StopSkill(true);
    EXPECT_TRUE(f.entry(0).m_bStopping && f.entry(1).m_bStopping);
    // Counted after the stop, while both entries still exist because no update has faded them.
    // Reset() then removes them at once, without a fade.
    const std::size_t nodes = f.actor.GetSceneNode()->getChildren().size();
    f.system.Reset();
    EXPECT_TRUE(f.system.GetEffects().empty());
    EXPECT_EQ(f.destroyed(), 2);
    EXPECT_EQ(f.actor.GetSceneNode()->getChildren().size(), nodes - 2) << "their nodes went with them";
}

TEST(SkillEffects, EffectsThatDoNotFollowStayWhereTheyStarted)
{
    struct Case
    {
        // The actor stands at x = 1 and the record adds y = 2, so effects start at (1, 2, 0).
        // After the actor moves to x = 11, the follower is at (11, 2, 0) and the others are where
        // they were.
        bool follow, keepSocketTransform;
        Vector3 afterMove;
    } cases[] = {
        {true, false, Vector3(11.0f, 2.0f, 0.0f)},
        {false, false, Vector3(1.0f, 2.0f, 0.0f)},
        {false, true, Vector3(1.0f, 2.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        EffectFixture f;
        f.actor.m_bKeepSocketTransform = c.keepSocketTransform;
        SceneNode* actorNode = f.actor.GetSceneNode();
        actorNode->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
        // Brings the node up to date before the play, which takes the effect's start place from
        // it.
        actorNode->update(false);
        auto& record = f.effect("s", 0.0f);
        record.FollowActor = c.follow;
        record.Position = Vector3(0.0f, 2.0f, 0.0f);
        f.play("s");
        const SkillSystem::ActorEffect& entry = f.entry();
        EXPECT_EQ(entry.m_pNode->getWorldPosition(), Vector3(1.0f, 2.0f, 0.0f));
        // A follower hangs from the actor's node. The others get a parent of their own under the
        // actor root, which is what keeps them from moving along.
        EXPECT_EQ(entry.m_pParentNode != actorNode, !c.follow);
        if (c.keepSocketTransform)
        {
            // The parent holds (1, 0, 0) and the entry keeps the record's offset (0, 2, 0), which
            // together give the world position checked above.
            EXPECT_EQ(entry.m_pNode->getLocalPosition(), record.Position) << "the world node took the socket's place";
        }

        actorNode->setLocalPosition(Vector3(11.0f, 0.0f, 0.0f));
        f.system.Update(10);
        f.system.RefreshEffects();
        EXPECT_EQ(entry.m_pNode->getWorldPosition(), c.afterMove) << c.follow << c.keepSocketTransform;
        Box box;
        ASSERT_TRUE(f.system.GetEffectsBoundingBox(box));
        // The box is the effect's own box shifted by its world position, so it must move with a
        // follower and stay put for the others.
        EXPECT_EQ(box.vMin, ActorTestEffects::kEffectBox.vMin + c.afterMove);
        EXPECT_EQ(box.vMax, ActorTestEffects::kEffectBox.vMax + c.afterMove);

        // The world node made for the effect goes with it.
        SceneNode* actorRoot = ActorManager::Instance()->getActorRootNode();
        // Counted before Reset(), which must take away one node for an effect that does not follow
        // and none for a follower.
        const std::size_t worldNodes = actorRoot->getChildren().size();
        f.system.Reset();
        EXPECT_EQ(actorRoot->getChildren().size(), worldNodes - (c.follow ? 0 : 1));
    }
}

TEST(SkillEffects, NoBoxWhileNoEffectRuns)
{
    EffectFixture f;
    Box box;
    // Filled first, so the test sees that the call clears the box and doesn't just leave an empty
    // one alone.
    box.merge(ActorTestEffects::kEffectBox);
    EXPECT_FALSE(f.system.GetEffectsBoundingBox(box));
    EXPECT_FALSE(box.isValid);
}

TEST(SkillEffects, AMissingEffectFileIsLoggedAndShownAndTheSkillGoesOn)
{
    EffectFixture f;
    f.effect("s", 0.0f, "missing.effect");
    // Each failing record reports for itself: two records give two messages, in the order they
    // were added, and neither leaves an entry.
    f.effect("s", 0.0f, "");
    f.skill("s").ColorChanges.push_back({});
    EXPECT_EQ(f.play("s"), 0);
    EXPECT_TRUE(f.system.GetEffects().empty());
    EXPECT_EQ(f.world.messageBoxes, (std::vector<std::string>{
                                        "Error: SkillSystem::_addEffect: file isn't exist. [missing.effect]",
                                        "Error: SkillSystem::_addEffect: file isn't exist. []",
                                    }));
    EXPECT_EQ(f.system.GetPendingCount(), 0u) << "the colour change fired after them";
}

TEST(SkillEffects, EffectsNotSlowedWithTheActorKeepNormalSpeed)
{
    for (const bool slowed : {true, false})
    {
        EffectFixture f;
        auto& record = f.effect("s", 0.0f);
        record.isSlowdownValuable = slowed;
        // A cycle of 1 s is not over at 0.1 s or 0.2 s, so no restart disturbs the readings.
        record.CycleTime = 1.0f;
        f.play("s");
        // A slow-down to half speed: the actor hands the skill half its frame time.
        f.actor.m_fSkillTimeScale = 0.5f;
        // These 100 ms count as already halved. The slowed effect takes them as they are; the
        // other gets 100 / 0.5 = 200 ms back.
        f.system.Update(100);
        EXPECT_EQ(f.entry().m_pEffect->getElapsed(), slowed ? 100 : 200) << slowed;
        EXPECT_FLOAT_EQ(f.entry().m_fElapsed, slowed ? 0.1f : 0.2f);
    }
}

TEST(SkillEffects, TimeScaleSetsTheSkillSpeedAndEveryRunningEffect)
{
    EffectFixture f;
    f.effect("s", 0.0f).TimeScale = 2.0f;
    f.play("s");
    // Set after the play, so the new speed has to reach an effect that is already running.
    f.system.SetTimeScale(1.5f);
    EXPECT_FLOAT_EQ(f.system.GetSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(f.entry().m_fSpeed, 1.5f);
    f.system.Update(100);
    // 100 ms * 2.0 * 1.5 = 300 ms.
    EXPECT_EQ(f.entry().m_pEffect->getElapsed(), 300) << "the record's time scale times the effect speed";
}

TEST(SkillEffects, RewindRunsTheCycleTimeBackwardsFromTheEffectsLength)
{
    EffectFixture f;
    // The length of 1 s and the cycle of 5 s differ on purpose: counting back from the length
    // gives 0.75 after 250 ms, while counting back from the cycle would give 4.75.
    f.effect("s", 0.0f, "1000.effect").CycleTime = 5.0f;
    f.play("s");
    f.actor.m_bEffectRewind = true;
    f.system.Update(250);
    EXPECT_FLOAT_EQ(f.entry().m_fElapsed, 0.75f);
    f.system.Update(250);
    EXPECT_FLOAT_EQ(f.entry().m_fElapsed, 0.5f);
}

TEST(SkillEffects, VisibilityAndFade)
{
    EffectFixture f;
    f.effect("s", 0.0f);
    f.effect("s", 0.0f);
    f.play("s");
    f.system.SetElementsVisible(false);
    for (const auto& entry : f.system.GetEffects())
        EXPECT_FALSE(entry.m_pEffect->isVisible() || entry.m_pNode->isVisible());
    EXPECT_TRUE(f.actor.GetSceneNode()->isVisible()) << "the socket the effects hang from stays shown";
    f.system.SetEffectsVisible(true);
    for (const auto& entry : f.system.GetEffects())
        EXPECT_TRUE(entry.m_pEffect->isVisible() && entry.m_pNode->isVisible());

    // A fade of -1 makes stopping effects go at the next update; the others play on.
    const_cast<SkillSystem::ActorEffect&>(f.entry(0)).m_bStopping = true;
    f.system.SetEffectFade(-1.0f);
    // No time has to pass: the fade is already below 0, which is the condition for removal.
    f.system.Update(0);
    ASSERT_EQ(f.system.GetEffects().size(), 1u);
    EXPECT_FALSE(f.entry().m_bStopping);
    f.system.SetEffectFade(1.0f);
    EXPECT_FLOAT_EQ(f.entry().m_fFade, 1.0f);
}

TEST(SkillEffects, UpperBodyEffectsAreCutAtEndMinusStart)
{
    EffectFixture f;
    f.effect("upper", 0.25f);
    f.effect("upper", 0.1f);  // before the start time: skipped
    UpperAnimPlayInfo info;
    // StartTime and EndTime are milliseconds and BeginTime is seconds, so the effect at 0.25 s
    // lies after the start of 200 ms and the one at 0.1 s before it.
    info.SkillName = "upper";
    info.StartTime = 200;
    info.EndTime = 700;
    f.system.PlayUpperAnim(info);
    EXPECT_EQ(f.system.GetPendingCount(), 1u);
    f.system.Update(250);
    ASSERT_EQ(f.system.GetEffects().size(), 1u);
    EXPECT_TRUE(f.entry().m_bLimited);
    // (700 - 200) / 1000 = 0.5 s. The update that starts the effect takes nothing off its limit.
    EXPECT_FLOAT_EQ(f.entry().m_fLimitLeft, 0.5f);
    f.run(500, 250);
    EXPECT_FALSE(f.entry().m_bStopping) << "exactly at the limit it still plays";
    f.system.Update(1);
    EXPECT_TRUE(f.entry().m_bStopping);
    // Two updates of 250 ms outlast the quarter-second fade, so the entry is gone afterwards.
    f.run(500, 250);
    EXPECT_TRUE(f.system.GetEffects().empty());

    // The same skill played whole is not cut by the upper-body play's limit.
    f.play("upper");
    // Played from 0, both effects are due by now: the one at 0.1 s and the one at exactly 0.25 s.
    f.system.Update(250);
    ASSERT_EQ(f.system.GetEffects().size(), 2u);
    EXPECT_FALSE(f.entry(0).m_bLimited || f.entry(1).m_bLimited);
}

TEST(SkillEffects, AFreshSkillDropsAPendingEffectUnlessPreviousEventsAreKept)
{
    for (const bool keep : {false, true})
    {
        EffectFixture f;
        f.effect("s", 0.5f);
        f.skill("next");
        f.play("s");
        f.play("next", keep);
        // Runs past 0.5 s, so a kept effect has had its time to fire and a dropped one would show
        // if it were still queued.
        f.run(1000, 100);
        EXPECT_EQ(f.made(), keep ? 1 : 0) << keep;
    }
}

TEST(SkillEffects, TheCameraPauseHoldsAnEffectDueAt300Ms)
{
    EffectFixture f;
    f.effect("s", 0.3f);
    f.play("s");
    f.system.SetCameraPause(true);
    f.run(1000, 100);
    EXPECT_EQ(f.made(), 0);
    EXPECT_EQ(f.system.GetElapsed(), 1000) << "the skill's clock runs on";
    f.system.SetCameraPause(false);
    // The pause took nothing off the wait, so the full 300 ms are still to go after 1000 ms of
    // updates: 299 ms are not enough and one more is.
    f.system.Update(299);
    EXPECT_EQ(f.made(), 0);
    f.system.Update(1);
    EXPECT_EQ(f.made(), 1);
}

TEST(SkillEffects, DisabledSkillsAreDroppedAtTheNextUpdate)
{
    EffectFixture f;
    f.effect("s", 0.5f);
    f.skill("s").Animations["a"].Times = 0;
    SkillPlayInfo info;
    info.SkillName = "s";
    // The doubled speed, the animation and the queued effect give the skill state that the drop
    // has to reset.
    info.Speed = 2.0f;
    f.system.PlaySkill(info);
    // Setting the flag changes nothing yet; the drop comes with the next update.
    f.actor.m_bSkillsDisabled = true;
    f.system.Update(100);
    EXPECT_EQ(f.system.GetSkillName(), "");
    EXPECT_EQ(f.system.GetPendingCount(), 0u);
    EXPECT_FLOAT_EQ(f.system.GetSpeed(), 1.0f);
    EXPECT_EQ(f.system.GetLoopLength(), -1000);
    EXPECT_EQ(f.system.GetElapsed(), 100) << "counted from 0 again, then this update";
    f.run(1000, 100);
    EXPECT_EQ(f.made(), 0);
}

// Plays "after" from inside the break: once from an update, once from the play itself.
void playAfterOnBreak(const String& /*skillName*/, ActorObject* actor)
{
    // This play starts while the outer play or update is still firing events, so the system's
    // lists change under that outer call.
    SkillPlayInfo info;
    info.SkillName = "after";
    actor->GetSkillSystem().PlaySkill(info);
}

TEST(SkillEffects, ABreakThatPlaysAnotherSkillFiresEveryEffectOnce)
{
    // At 0.1 s the break fires in an update, at 0.0 s within play() itself.
    for (const float breakAt : {0.1f, 0.0f})
    {
        EffectFixture f;
        ActorManager::Instance()->m_skillBreakCallback = playAfterOnBreak;
        Records::SkillBreak skillBreak;
        skillBreak.beginTime = breakAt;
        skillBreak.isCallBlack = true;
        f.skill("broken").SkillBreaks.push_back(skillBreak);
        f.effect("broken", breakAt);  // queued before the break: fires, then is stopped by "after"
        f.effect("broken", 0.2f);     // cleared with the broken skill: never fires
        f.effect("after", 0.0f);
        f.effect("after", 0.0f);
        f.effect("after", 0.15f);
        f.play("broken");
        f.run(1000, 50);
        EXPECT_EQ(f.system.GetSkillName(), "after");
        // One effect of "broken" fires ahead of the break and three come from "after"; the one at
        // 0.2 s would make it five.
        EXPECT_EQ(f.made(), 4) << breakAt;
        ASSERT_EQ(f.system.GetEffects().size(), 3u) << "the broken skill's effect faded out";
        for (const auto& entry : f.system.GetEffects())
            EXPECT_EQ(entry.m_pRecord->FileName, "forever.effect");
        f.system.Reset();
        // Three live effects destroyed by Reset() and one that faded out earlier: as many as were
        // made.
        EXPECT_EQ(f.destroyed(), 4);
        // The callback sits on the shared manager and not in the fixture, so it is taken off
        // before the next round.
        ActorManager::Instance()->m_skillBreakCallback = nullptr;
    }
}
}
}
