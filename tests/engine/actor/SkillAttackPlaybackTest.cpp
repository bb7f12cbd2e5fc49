/*
 * Plays skill attacks through flight, hit, colour change and release, and checks phases, effects
 * and wound notifications at chosen times. AttackStage supplies the actors and owns one attack,
 * which a test gets from make, fills in, starts with play and then moves on by calling update
 * itself. A table of cases covers single attacks this way. Another test goes through the attack
 * manager and lets the target own and update the attack, and the last one checks what happens to
 * the effect nodes under a real scene root. Notifications are counted in one global, which must be
 * reset before each count.
 */
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/SkillAttack.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace ZEPH;

namespace
{
int g_woundActions = 0;

void countWoundAction(ActorObject*, const String&, const String&, std::int32_t, std::int32_t, std::int32_t,
                      const void*, std::int32_t, std::int32_t)
{
    ++g_woundActions;
}

// An attacker at the origin and a target 10 units along X, both live scene actors without
// skeletons, so every socket is the actor's own node.
class AttackStage
{
public:
    // The callback goes in before any attack can start, and the count restarts so that
    // notifications from an earlier stage are not included.
    AttackStage()
    {
        ActorManager::Instance()->m_woundActionCallback = &countWoundAction;
        g_woundActions = 0;
        attacker = ActorWorld::makeActor(true);
        target = ActorWorld::makeActor(true);
        attacker->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        target->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    }
    // The attack holds a pointer to the target, so it is destroyed first. The actors follow while
    // world and effects still exist, since members are destroyed only after this body.
    ~AttackStage()
    {
        attack.reset();
        ActorWorld::destroyActor(attacker);
        ActorWorld::destroyActor(target);
    }

    // Calling this again replaces the previous attack, so a reference from an earlier call is dead
    // afterwards. The fields have to be filled in between make and play.
    SkillAttack& make(bool withTarget = true)
    {
        attack = std::make_unique<SkillAttack>();
        if (withTarget)
            attack->setTarget(target);
        attack->hasTarget = withTarget;
        return *attack;
    }
    void play()
    {
        attack->prepare(attacker);
        attack->start();
    }

    // The order matters: world and effects are built before the constructor makes the actors, and
    // they are destroyed in reverse, effects before world.
    ActorWorld world;
    ActorTestEffects effects;
    ActorObject* attacker = nullptr;
    ActorObject* target = nullptr;
    std::unique_ptr<SkillAttack> attack;
};

// A missing effect counts as not playing, so callers can pass the attack's pointer unchecked.
bool effectPlays(const EffectSystem* effect)
{
    return effect != nullptr && effect->getState() == EffectSystem::ES_PLAYING;
}
}

TEST(SkillAttackPlayback, EdgeCases)
{
    struct Case
    {
        const char* label;
        std::function<void(AttackStage&)> run;
    };
    const Case cases[] = {
        {"a hit-only attack notifies and starts its hit effect before the first update",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasHit = true;
             a.hit.effect = "500.effect";
             a.wantsWoundAction = true;
             stage.play();
             // No update has run yet, so the notification and the effect both come from play
             // itself.
             EXPECT_EQ(g_woundActions, 1);
             EXPECT_TRUE(effectPlays(a.m_pHitEffect));
             EXPECT_EQ(a.m_nPhase, SkillAttack::Hitting);
         }},
        {"path mode 0 at speed 20 over 10 units flies for 0.5 s",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasFly = true;
             a.hasHit = true;
             stage.play();
             // The distance of 10 units divided by the speed of 20 gives 0.5 s. At 250 ms the node
             // is halfway, at x = 5; 490 ms is still in flight, and 510 ms is past the end.
             EXPECT_FLOAT_EQ(a.m_fFlyTime, 0.5f);
             a.update(250);
             EXPECT_EQ(a.m_nPhase, SkillAttack::Flying);
             EXPECT_NEAR(a.m_pFlyNode->getWorldPosition().x, 5.0f, 1e-4f);
             a.update(240);
             EXPECT_EQ(a.m_nPhase, SkillAttack::Flying);
             a.update(20);
             EXPECT_TRUE(a.isFinished()) << "hit, and nothing left to play";
         }},
        {"a miss ends beside the target without notification or hit effects",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasFly = true;
             a.hasHit = true;
             a.hit.effect = "500.effect";
             a.wantsWoundAction = true;
             a.marked = true;
             stage.play();
             EXPECT_EQ(a.m_pHitEffect, nullptr);
             // The distance is read just before the 10 ms update that finishes the attack, so it
             // is close to the end point of the miss. The limits leave room for a random offset
             // but exclude the target's own place.
             a.update(499);
             const float away = a.m_pFlyNode->getWorldPosition().distance(Vector3(10.0f, 0.0f, 0.0f));
             EXPECT_GT(away, 0.5f);
             EXPECT_LT(away, 2.5f);
             a.update(10);
             EXPECT_TRUE(a.isFinished());
             EXPECT_EQ(g_woundActions, 0);
         }},
        {"kind 7 with a keep time of 2 s notifies at start and stops its fly effect at 2 s",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasFly = true;
             a.fly.effect = "forever.effect";
             a.fly.motionKind = 7;
             a.fly.keepTime = 2.0f;
             a.hasHit = true;
             a.hit.effect = "5000.effect";
             a.wantsWoundAction = true;
             stage.play();
             EXPECT_EQ(g_woundActions, 1);
             // The updates add up to 600, 1900 and 2100 ms: past the hit, just short of the 2 s
             // keep time, and just past it.
             a.update(600);
             EXPECT_EQ(a.m_nPhase, SkillAttack::Hitting);
             EXPECT_EQ(g_woundActions, 1) << "once";
             EXPECT_TRUE(effectPlays(a.m_pFlyEffect)) << "kept past the hit";
             a.update(1300);
             EXPECT_TRUE(effectPlays(a.m_pFlyEffect));
             a.update(200);
             EXPECT_FALSE(effectPlays(a.m_pFlyEffect));
         }},
        {"two colour keys of 100 ms set colours for 200 ms, then none",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasHit = true;
             a.hasColour = true;
             a.colour.keyCount = 2;
             a.colour.keys[0] = Color(1.0f, 0.0f, 0.0f, 1.0f);
             a.colour.keys[1] = Color(0.0f, 1.0f, 0.0f, 1.0f);
             a.colour.durations[0] = a.colour.durations[1] = 100.0f;
             a.colour.factors[1] = 0.5f;
             stage.play();
             // Each update sets the colour for the time before its own step is added. The four
             // updates therefore sample 0, 50, 100 and 150 ms: red is 0, then 0.5 halfway to key
             // 1, then 1 × 0.5 at the start of key 2. At 150 ms green is halfway, 0.5 × 0.5 =
             // 0.25.
             a.update(50);
             EXPECT_FLOAT_EQ(stage.target->m_colorChangeTarget.r, 0.0f) << "the base colour at 0 ms";
             // The time given for the change is the length of the update, so the target blends
             // over the same 50 ms.
             EXPECT_EQ(stage.target->m_nColorChangeInTime, 50);
             a.update(50);
             EXPECT_FLOAT_EQ(stage.target->m_colorChangeTarget.r, 0.5f);
             a.update(50);
             EXPECT_FLOAT_EQ(stage.target->m_colorChangeTarget.r, 0.5f) << "key 2 from key 1, halved";
             a.update(50);
             EXPECT_FLOAT_EQ(stage.target->m_colorChangeTarget.g, 0.25f);
             EXPECT_FALSE(a.isFinished());
             // These values cannot come from the keys, so finding them unchanged after the next
             // update proves that it wrote no colour.
             stage.target->m_colorChangeTarget = Color(9.0f, 9.0f, 9.0f, 9.0f);
             a.update(50);
             EXPECT_TRUE(a.isFinished());
             EXPECT_FLOAT_EQ(stage.target->m_colorChangeTarget.r, 9.0f) << "nothing set past the keys";
         }},
        {"a hit effect stays in place without follow and keeps up with it",
         [](AttackStage& stage) {
             for (const bool follow : {false, true})
             {
                 SkillAttack& a = stage.make();
                 a.hasHit = true;
                 a.hit.effect = "500.effect";
                 a.hit.follow = follow;
                 // The second pass reuses the same target, which the first pass left at z = 4.
                 stage.target->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
                 stage.play();
                 stage.target->SetPosition(Vector3(10.0f, 0.0f, 4.0f));
                 stage.target->UpdateTransform();
                 stage.target->getSceneNode()->update(false);
                 a.update(20);
                 EXPECT_FLOAT_EQ(a.m_pHitEffectNode->getWorldPosition().z, follow ? 4.0f : 0.0f) << follow;
             }
         }},
        {"without a target the attack ends in the update in which it hits",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make(false);
             a.hasHit = true;
             a.hit.effect = "500.effect";
             stage.play();
             ASSERT_NE(a.m_pHitEffectNode, nullptr);
             EXPECT_FLOAT_EQ(a.m_pHitEffectNode->getWorldPosition().z, 25.0f) << "at the aim node";
             // The hit has already happened in play, but the attack is marked finished only by an
             // update.
             EXPECT_FALSE(a.isFinished());
             a.update(20);
             EXPECT_TRUE(a.isFinished());
         }},
        {"a fly speed of 0 hits at the first update",
         [](AttackStage& stage) {
             SkillAttack& a = stage.make();
             a.hasFly = true;
             a.fly.speed = 0.0f;
             a.hasHit = true;
             a.hit.effect = "500.effect";
             stage.play();
             // A speed of 0 gives a flight time of 0 rather than an endless flight, so an update
             // of any length reaches the hit.
             EXPECT_EQ(a.m_fFlyTime, 0.0f);
             a.update(16);
             EXPECT_EQ(a.m_nPhase, SkillAttack::Hitting);
             EXPECT_TRUE(effectPlays(a.m_pHitEffect));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case gets its own stage, so neither actors nor counts carry over to the next one.
        AttackStage stage;
        c.run(stage);
    }
}

TEST(SkillAttackPlayback, TargetsRunTheirAttacksAndFreeThemOnceFinished)
{
    ActorWorld world;
    ActorTestEffects effects;
    ActorManager::Instance()->m_woundActionCallback = &countWoundAction;
    g_woundActions = 0;
    ActorObject* attacker = ActorWorld::makeActor(true);
    ActorObject* target = ActorWorld::makeActor(true);
    attacker->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    target->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    // Attack events skip targets that are not ready.
    target->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    ASSERT_TRUE(target->IsPrepared());
    SkillAttack bolt;
    bolt.hasFly = true;
    bolt.hasHit = true;
    bolt.hit.effect = "1000.effect";
    // The attack is defined under the name that the event's FileName refers to, and this must be
    // done before the event fires.
    SkillAttackManager::Instance()->defineSkillAttack("bolt", bolt);
    ActorTemplateData::AttackEvent event;
    event.FileName = "bolt";
    event.IsCallBack = true;

    // The order of the passes is fixed: the second destroys the attacker, which is why only the
    // target is destroyed at the end.
    for (const bool attackerStays : {true, false})
    {
        SCOPED_TRACE(attackerStays ? "the attacker stays" : "the attacker goes during the flight");
        g_woundActions = 0;
        // The attacker keeps its targets between passes. Clearing them leaves one entry, and so
        // one new attack per event.
        attacker->ClearAttackTargets();
        attacker->AddAttackTarget(target, 0);
        attacker->FireAttackEvent(event, "shoot", 0, 0, 1, 0);
        ASSERT_EQ(target->m_skillAttacks.size(), 1u);
        EXPECT_EQ(target->m_skillAttacks[0]->m_nPhase, SkillAttack::Flying);
        if (!attackerStays)
        {
            ActorWorld::destroyActor(attacker);
            attacker = nullptr;
        }
        // The fired attack sits in the target's list and is run from there, so it flies on and
        // hits even when the attacker is gone. 600 ms is past the 0.5 s that 10 units take at
        // speed 20.
        target->UpdateSkillAttacks(600);
        ASSERT_EQ(target->m_skillAttacks.size(), 1u);
        EXPECT_EQ(target->m_skillAttacks[0]->m_nPhase, SkillAttack::Hitting);
        EXPECT_EQ(g_woundActions, attackerStays ? 1 : 0) << "no notification from a gone attacker";
        target->UpdateSkillAttacks(1000);
        EXPECT_TRUE(target->m_skillAttacks.empty()) << "finished and freed";
    }
    ActorWorld::destroyActor(target);
}

TEST(SkillAttackPlayback, EffectNodesHangUnderTheSceneRootAndGoWithIt)
{
    AttackStage stage;
    // The scene manager has to exist before play, because the attack's nodes are expected under
    // its root.
    Singleton<SceneManager>::create()->initialize();
    SceneNode* root = SceneManager::Instance()->getRootSceneNode();
    ASSERT_NE(root, nullptr);
    SkillAttack& a = stage.make();
    a.hasFly = true;
    a.hasHit = true;
    a.hit.effect = "500.effect";
    stage.play();
    EXPECT_EQ(a.m_pFlyNode->getParent(), root);
    EXPECT_EQ(a.m_pHitEffectNode->getParent(), root);
    const std::size_t withAttack = root->getChildren().size();
    a.releaseEffects();
    // Two children go: the fly node and the hit effect node checked above.
    EXPECT_EQ(root->getChildren().size(), withAttack - 2) << "its nodes leave the root";

    // Playing again creates new nodes after the release. The scene is then destroyed first, so the
    // attack must be able to go without touching nodes that no longer exist.
    stage.play();
    Singleton<SceneManager>::destroy();
    Singleton<CameraManager>::destroy();
    stage.attack.reset();  // its nodes went with the root
}
