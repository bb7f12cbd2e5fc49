/*
 * Exercises one actor at a time on the main thread, with no stream thread running. Each case
 * builds an ActorWorld first, because the managers and the game folder that preparation reads live
 * only as long as that object. Most actors take the synchronous path, so prepare() has finished or
 * failed by the time it returns and its results can be read on the next line. The later cases
 * construct thread events and delayed calls directly and ask for their flags, their levels and who
 * deletes them, without queueing any of them on a worker.
 */
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManagerEvents.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/SkillAttack.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Animation.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
// Sets the name alone, so a case that uses this plays with the default speed, offset and sound.
SkillPlayInfo play(const char* name)
{
    SkillPlayInfo info;
    info.SkillName = name;
    return info;
}
}

TEST(ActorObject, ConstructionSetsTheDefaultsAndHangsTheNodeOnTheActorRoot)
{
    ActorWorld world;
    // The first flag makes a UI actor, the second asks for synchronous loading, then come the tag
    // and the hidden flag.
    ActorObject actor(true, false, 7, true, false);
    EXPECT_EQ(actor.m_nTag, 7);
    EXPECT_TRUE(actor.m_bUIActor);
    EXPECT_TRUE(actor.m_bHidden);
    EXPECT_FALSE(actor.IsPrepared());
    EXPECT_EQ(actor.m_position, Vector3(0.0f, 10000.0f, 0.0f));
    EXPECT_EQ(actor.m_fCameraDistance, -1.0f);
    // A negative time means that no hit fly is running; SetHitFly leaves this value in place when
    // it refuses one.
    EXPECT_EQ(actor.m_fHitFlyTime, -1.0f);
    EXPECT_EQ(actor.m_nMergeIndex, -1);
    EXPECT_TRUE(actor.m_bUseSceneLight);
    EXPECT_EQ(actor.GetSceneNode()->getParent(), ActorManager::Instance()->getActorRootNode());
    EXPECT_EQ(actor.GetThreadPriority(), 1);
}

// The root's switch and the actor's own flag both take the synchronous path.
TEST(ActorObject, SynchronousPreparationMakesSkeletonBlenderAndSkillSystem)
{
    // Each pass turns on exactly one of the two switches: the root's with an actor flag of false,
    // then the reverse. Either has to be enough alone.
    for (const bool rootSwitch : {true, false})
    {
        SCOPED_TRACE(rootSwitch ? "root switch" : "actor flag");
        ActorWorld world;
        // The root is made by ActorWorld, so the switch can only be set after the world exists,
        // and before the first prepare() reads it.
        Root::Instance()->setSynchronous(rootSwitch);
        ActorObject* first = ActorWorld::makeActor(!rootSwitch);
        ActorObject* second = ActorWorld::makeActor(!rootSwitch);
        first->prepare(world.templateOf("figure.actor"), true, false, true, true, true);
        second->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
        ASSERT_TRUE(first->IsPrepared());
        // Fatal, because the next lines dereference the skeleton; the blender is guarded in the
        // same way.
        ASSERT_NE(first->GetSkeleton(), nullptr);
        EXPECT_TRUE(first->GetSkeleton()->isLoaded());
        ASSERT_NE(first->GetAnimBlender(), nullptr);
        EXPECT_EQ(first->GetAnimBlender()->getSkeleton(), first->GetSkeleton());
        EXPECT_TRUE(first->GetSkillSystem().IsInitialised());
        EXPECT_TRUE(first->GetSkillSystem().IsMainActor());
        EXPECT_EQ(first->m_animations.size(), 1u);
        // One slot for each bone of the three-bone figure.skel.
        EXPECT_EQ(first->m_nBoneNodeSlots, 3u);
        EXPECT_TRUE(first->m_boneNodes.empty()) << "the slots come with the first bone node";
        EXPECT_TRUE(first->m_bCastShadow);
        // The digits after "Actor" are read rather than fixed, since the count may already have
        // moved on in the other pass or in another case. Only the step of one between two
        // successive preparations is promised.
        const int number = std::stoi(first->GetSceneName().substr(5).c_str());
        EXPECT_EQ(first->GetSceneName().substr(0, 5), "Actor");
        EXPECT_EQ(second->GetSceneName(), ("Actor" + std::to_string(number + 1)).c_str());
        // The default body parts in the template's order, nothing queued.
        EXPECT_EQ(wornBodyParts(*first), (std::vector<std::string>{"body.coat", "head.cap"}));
        EXPECT_EQ(first->m_defaultBodyParts.size(), 2u);
        // Both lists are empty because a synchronous preparation attaches the body parts itself;
        // the asynchronous one would leave them here as calls to replay.
        EXPECT_TRUE(first->m_delayedProcesses.empty());
        EXPECT_TRUE(first->m_threadEvents.empty());
        // The UserDefineTime of 1.2 s gives 1200 ms and wins over the animation, which would give
        // 1 x 0.5 s = 500 ms.
        EXPECT_EQ(first->PlaySkill(play("wave")), 1200) << "the skill's user-defined time";
        // A prepared actor answers -1 for a skill it lacks. That differs from the -3 of an actor
        // that refuses to play and from the 0 of TemplateSkillLength.
        EXPECT_EQ(first->PlaySkill(play("missing")), -1);
        Root::Instance()->setSynchronous(false);
    }
}

// The template pointer is stored before the loaded check, so it is the one thing that changes. The
// scene name, the main-actor flag and the skeleton all belong to later steps and must keep their
// initial state.
TEST(ActorObject, AnUnloadedTemplateStopsPreparationAtItsFirstStep)
{
    ActorWorld world;
    ActorTemplateData unloaded;
    // Named so that the missing skeleton below can only come from the template being unloaded, not
    // from an empty skeleton name.
    unloaded.Skeleton = "figure.skel";
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(&unloaded, true, false, false, false, true);
    EXPECT_EQ(actor.GetTemplateData(), &unloaded);
    EXPECT_EQ(actor.GetSkeleton(), nullptr);
    EXPECT_TRUE(actor.GetSceneName().empty());
    EXPECT_FALSE(actor.m_bMainActor);
    EXPECT_FALSE(actor.IsPrepared());
}

// Tells two failures apart that look alike from outside: both leave no skeleton, but only the
// second writes to the log and opens a message box.
TEST(ActorObject, AMissingSkeletonIsLoggedAndShownAndLeavesNoSkeleton)
{
    ActorWorld world;
    // Never read: the first preparation fails with the skeleton still unloaded, and stops quietly.
    world.write("lost.actor", R"(<Actor Skeleton="lost.skel"/>)");
    ActorObject lost(false, true, 0, false, false);
    lost.prepare(world.templateOf("lost.actor"), false, false, false, false, true);
    EXPECT_EQ(lost.GetSkeleton(), nullptr);
    EXPECT_FALSE(lost.IsPrepared());
    EXPECT_TRUE(world.messageBoxes.empty());

    // Read, then not loadable: the load's failure branch.
    registerSkeleton<UnloadableSkeleton>("gone.skel");
    world.write("gone.actor", R"(<Actor Skeleton="gone.skel"/>)");
    ActorObject gone(false, true, 0, false, false);
    gone.prepare(world.templateOf("gone.actor"), false, false, false, false, true);
    EXPECT_EQ(gone.GetSkeleton(), nullptr);
    EXPECT_EQ(gone.GetAnimBlender(), nullptr);
    EXPECT_FALSE(gone.GetSkillSystem().IsInitialised());
    // The log line carries the prefix "Skeleton: ", while the box has the bare text; its "Error: "
    // is the caption that ActorWorld puts in front when it records a box.
    EXPECT_EQ(LogCapture::countContaining("Skeleton: Skeleton file isn't exist. [gone.skel]"), 1u);
    EXPECT_EQ(world.messageBoxes, (std::vector<std::string>{"Error: Skeleton file isn't exist. [gone.skel]"}));
}

// A name from a template file has no length limit, so the message made from it must be cut instead
// of running past its buffer.
TEST(ActorObject, SkeletonNamesFromTheTemplateAreCutToTheMessageBuffer)
{
    ActorWorld world;
    const std::string longName(400, 'k');
    registerSkeleton<UnloadableSkeleton>(longName.c_str());
    world.write("long.actor", "<Actor Skeleton=\"" + longName + "\"/>");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("long.actor"), false, false, false, false, true);
    ASSERT_EQ(world.messageBoxes.size(), 1u);
    // 259 characters of text survive. The opening "Skeleton file isn't exist. [" takes 28 of them,
    // which leaves 231 of the 400 letters and no closing bracket. The caption is added by the
    // recorder and does not count towards the cut.
    EXPECT_EQ(world.messageBoxes[0].size(), std::string("Error: ").size() + 259);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(world.messageBoxes[0].rfind("Error: Skeleton file isn't exist. [kkk", 0), 0u);
}

// Unlike a missing skeleton, a missing animation does not fail the preparation: it is logged,
// taken out of the actor's set, and the rest goes on.
TEST(ActorObject, AMissingAnimationIsDroppedWithItsLine)
{
    ActorWorld world;
    world.write("gap.actor", R"(<Actor Skeleton="figure.skel"><Anims><Anim Name="walk.anim"/><Anim Name="gone.anim"/>
        </Anims></Actor>)");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("gap.actor"), false, false, false, false, true);
    ASSERT_TRUE(actor.IsPrepared());
    ASSERT_EQ(actor.m_animations.size(), 1u);
    EXPECT_EQ((*actor.m_animations.begin())->getName(), "walk.anim");
    EXPECT_EQ(LogCapture::countContaining("Animation: Animation file isn't exist. [gone.anim]"), 1u);
}

// The drop runs only while an unnamed animation may be held: both ways of taking the template's
// animations in must tell it.
TEST(ActorObject, AnAnimationWithoutANameIsDroppedAtPreparationAndAfterARefresh)
{
    ActorWorld world;
    world.write("unnamed.actor", R"(<Actor Skeleton="figure.skel"><Anims><Anim Name=""/><Anim Name="walk.anim"/>
        </Anims></Actor>)");
    // Reads the names afresh from the actor at each call, as the refreshes below replace what it
    // holds.
    const auto names = [](const ActorObject& actor) {
        std::vector<std::string> list;
        for (const Animation* animation : actor.m_animations)
            list.push_back(animation->getName().c_str());
        return list;
    };
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("unnamed.actor"), false, false, false, false, true);
    ASSERT_TRUE(actor.IsPrepared());
    EXPECT_EQ(names(actor), std::vector<std::string>{"walk.anim"});
    // Going to another template and back makes the second unnamed animation come in through the
    // refresh; otherwise the result could be left over from the first preparation.
    ASSERT_TRUE(actor.RefreshTemplateData(world.templateOf("figure.actor")));
    EXPECT_EQ(names(actor), std::vector<std::string>{"walk.anim"});
    ASSERT_TRUE(actor.RefreshTemplateData(world.templateOf("unnamed.actor")));
    ASSERT_TRUE(actor.IsPrepared());
    EXPECT_EQ(names(actor), std::vector<std::string>{"walk.anim"}) << "taken in again by the refresh";
    // Dropped before the loads, not lost as a file that is missing.
    EXPECT_EQ(LogCapture::countContaining("Animation file isn't exist. []"), 0u);
}

// The length is worked out from the template alone, without an actor, which is what lets an actor
// that is not prepared yet answer PlaySkill.
TEST(ActorObject, SkillLengthsAsTheTemplateGivesThem)
{
    ActorWorld world;
    const ActorTemplateData* figure = world.templateOf("figure.actor");
    struct Case
    {
        const char* skill;
        std::int32_t length;
    };
    // Times="0" is endless and gives the fixed 99999999. For "hop" the begin time counts too: 0.1
    // s + 2 x 0.1 s = 300 ms. A skill the template lacks has length 0.
    for (const Case& c : {Case{"idle", 99999999}, Case{"wave", 1200}, Case{"hop", 300}, Case{"missing", 0}})
    {
        SCOPED_TRACE(c.skill);
        EXPECT_EQ(ActorObject::TemplateSkillLength(figure, c.skill), c.length);
    }
    // A downloaded actor's own length past the int range of milliseconds is held at its end, as is
    // one its animations' times and scales make.
    world.write("far.actor", R"(<Actor Skeleton="figure.skel"><Skills>
        <Skill Name="far" UserDefineTime="1e30"/><Skill Name="long" UserDefineTime="2147484"/>
        <Skill Name="still"><Animation Name="walk.anim" Times="1" Length="0.5" TimeScale="0"/></Skill>
        <Skill Name="slow"><Animation Name="walk.anim" Times="2000" Length="2000" TimeScale="1e-6"/></Skill>
        </Skills></Actor>)");
    // Each skill overflows in its own way. "long" is 2147484000 ms, only 353 past the largest
    // 32-bit value; "far" is past it by many orders of magnitude; "still" has a time scale of
    // zero; "slow" multiplies large times and has a tiny scale. Converting such a floating-point
    // value to an integer without a bound is undefined in C++.
    const ActorTemplateData* far = world.templateOf("far.actor");
    for (const char* skill : {"far", "long", "still", "slow"})
    {
        SCOPED_TRACE(skill);
        // The limit itself is expected, not the endless 99999999: a length that is too long is not
        // the same answer as an endless skill.
        EXPECT_EQ(ActorObject::TemplateSkillLength(far, skill), std::numeric_limits<std::int32_t>::max());
    }
}

// -3 is the refusal, given whatever the skill name is. Three states lead to it: hidden by the
// constructor, hidden by the hide state, and synchronous with a failed preparation.
TEST(ActorObject, HiddenActorsAndUnpreparedSynchronousActorsRefuseSkills)
{
    ActorWorld world;
    ActorObject hidden(false, false, 0, true, false);
    EXPECT_EQ(hidden.PlaySkill(play("idle")), -3);
    ActorObject stateHidden(false, false, 0, false, false);
    stateHidden.m_nHideState = 1;
    EXPECT_EQ(stateHidden.PlaySkill(play("idle")), -3);
    // The template does contain "idle", so the refusal below comes from the failed preparation and
    // not from an unknown skill.
    world.write("lost.actor", R"(<Actor Skeleton="lost.skel"><Skills><Skill Name="idle"/></Skills></Actor>)");
    ActorObject failed(false, true, 0, false, false);
    failed.prepare(world.templateOf("lost.actor"), false, false, false, false, true);
    EXPECT_EQ(failed.PlaySkill(play("idle")), -3);
    // The call must not be kept for a replay either, as an actor on the asynchronous path would
    // keep it.
    EXPECT_TRUE(failed.m_delayedProcesses.empty());
}

// The flag passes the skill on to attached children. A child without the skill is skipped, and the
// parent's own length is what the call returns.
TEST(ActorObject, PlayOnChildrenPlaysOnEveryChildThatHasTheSkill)
{
    ActorWorld world;
    world.write("plain.actor", R"(<Actor Skeleton="figure.skel"/>)");
    ActorObject parent(false, true, 0, false, false);
    ActorObject withSkill(false, true, 0, false, false);
    ActorObject without(false, true, 0, false, false);
    parent.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    withSkill.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    without.prepare(world.templateOf("plain.actor"), false, false, false, false, true);
    ASSERT_TRUE(parent.AttachChild(&withSkill, {}, {}));
    ASSERT_TRUE(parent.AttachChild(&without, {}, {}));
    SkillPlayInfo info = play("wave");
    info.PlayOnChildren = true;
    EXPECT_EQ(parent.PlaySkill(info), 1200);
    EXPECT_EQ(withSkill.GetSkillSystem().GetPlayCount(), 1);
    EXPECT_EQ(without.GetSkillSystem().GetPlayCount(), 0);
    EXPECT_EQ(parent.GetSkillSystem().GetPlayCount(), 1);
    // The children are locals declared after the parent and are destroyed before it, so they are
    // taken off while all three still exist.
    parent.DetachChild(&withSkill);
    parent.DetachChild(&without);
}

// Covers how the push and the hit fly turn template times into running values, and that each
// refuses to start again while one is under way.
TEST(ActorObject, CameraPushAndHitFly)
{
    ActorWorld world;
    ActorObject actor(false, true, 0, false, false);
    ActorTemplateData::CameraPush push;
    push.closeTime = 0.5f;
    push.farawayTime = 0.25f;
    push.durationTime = 2.0f;
    push.scale = 1.0f;
    push.upWeight = 0.5f;
    actor.BeginCameraPush(push);
    EXPECT_FLOAT_EQ(actor.m_fCameraPushTime, 2.0f);
    // A step shrinks as its time grows: 0.5 s here gives half the step that 0.25 s gives on the
    // next line.
    EXPECT_NEAR(actor.m_fCameraPushCloseStep, 0.0084034f, 1e-7f);
    EXPECT_NEAR(actor.m_fCameraPushFarawayStep, 0.0168068f, 1e-7f);
    EXPECT_FLOAT_EQ(actor.m_fCameraPushCloseTime, 0.25f);
    EXPECT_FLOAT_EQ(actor.m_fCameraPushCloseLeft, 0.25f);
    // The hold is what the two moves leave of the duration: 2.0 - 0.5 - 0.25 = 1.25.
    EXPECT_FLOAT_EQ(actor.m_fCameraPushHoldTime, 1.25f);
    EXPECT_FLOAT_EQ(actor.m_fCameraPushUpWeight, 0.5f);
    ActorTemplateData::CameraPush second = push;
    // A clearly different duration, so that an accepted second push would show in the time below.
    second.durationTime = 9.0f;
    actor.BeginCameraPush(second);
    EXPECT_FLOAT_EQ(actor.m_fCameraPushTime, 2.0f) << "a second push while one runs is ignored";

    // A fresh actor for each variant, because the first one still has its push running and would
    // ignore another.
    ActorObject inverted(false, true, 0, false, false);
    push.isInversion = true;
    inverted.BeginCameraPush(push);
    // Inversion swaps the two moves and turns the sign: this is the faraway step from above,
    // negated.
    EXPECT_NEAR(inverted.m_fCameraPushCloseStep, -0.0168068f, 1e-7f);
    EXPECT_FLOAT_EQ(inverted.m_fCameraPushFarawayTime, 0.5f);
    ActorObject switchedOff(false, true, 0, false, false);
    // The switch belongs to the manager and stays off for the rest of the case; the hit fly below
    // does not depend on it.
    ActorManager::Instance()->m_bCameraEffects = false;
    switchedOff.BeginCameraPush(push);
    EXPECT_EQ(switchedOff.m_fCameraPushTime, 0.0f);

    ActorTemplateData::HitFly hit;
    hit.high = 1.0f;
    hit.durationTime = 0.5f;
    // The returned speed agrees with the square root of 2 x 9.8 x 1.0, the launch speed that
    // reaches a height of 1.
    EXPECT_NEAR(actor.SetHitFly(hit), 4.427f, 1e-3f);
    // Half of the 0.5 s duration.
    EXPECT_FLOAT_EQ(actor.m_fHitFlyTime, 0.25f);
    EXPECT_FLOAT_EQ(actor.m_fHitFlyElapsed, 0.0f);
    hit.high = 5.0f;
    EXPECT_EQ(actor.SetHitFly(hit), 0.0f) << "a second hit fly while one runs is ignored";
    // The height still holds the first call's 1.0, so the refused call wrote nothing before it
    // returned.
    EXPECT_FLOAT_EQ(actor.m_fHitFlyHeight, 1.0f);
}

// A height that is zero, negative or not a number must be refused before the speed is computed.
// NaN needs its own row because every ordered comparison with it is false, so a test for "at most
// zero" lets it through. The time stays at -1 and the stored speed must be a real number.
TEST(ActorObject, AHitFlyWithoutHeightStartsNothing)
{
    ActorWorld world;
    for (const float height : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(height);
        ActorObject actor(false, true, 0, false, false);
        ActorTemplateData::HitFly hit;
        hit.high = height;
        EXPECT_EQ(actor.SetHitFly(hit), 0.0f);
        EXPECT_EQ(actor.m_fHitFlyTime, -1.0f);
        EXPECT_FALSE(std::isnan(actor.m_fHitFlySpeed));
    }
}

TEST(ActorObject, WoundActionsReachTheHookAndAreLogged)
{
    ActorWorld world;
    // Static so that the callback can reach it without a capture, and cleared because it outlives
    // a repeated run of the case.
    static std::vector<std::string> hits;
    hits.clear();
    ActorManager::Instance()->m_woundActionCallback = [](ActorObject*, const String& first, const String&,
                                                         std::int32_t, std::int32_t index, std::int32_t count,
                                                         const void*, std::int32_t, std::int32_t) {
        hits.push_back(std::string(first.c_str()) + std::to_string(index) + "/" + std::to_string(count));
    };
    ActorObject actor(false, true, 0, false, false);
    SkillAttack attack;
    attack.firstName = "slash";
    attack.attackIndex = 2;
    attack.attackCount = 3;
    // Without the wish for a wound action the attack is still logged, but the hook is not called.
    // The second call sets the wish, hence two log lines and a single hit.
    actor.PlayWoundAction(attack);
    attack.wantsWoundAction = true;
    actor.PlayWoundAction(attack);
    EXPECT_EQ(hits, (std::vector<std::string>{"slash2/3"}));
    EXPECT_EQ(LogCapture::countContaining("attack events: index[2] num[3]"), 2u);

    ActorObject target(false, true, 0, false, false);
    actor.AddAttackTarget(&target, 4);
    std::vector<ActorObject*> targets;
    actor.GetAttackTargets(targets);
    ASSERT_EQ(actor.m_attackEvents.size(), 1u);
    EXPECT_EQ(actor.m_attackEvents[0].kind, 4);
    // The target comes back as the same pointer that was added, with its kind stored beside it in
    // the event.
    EXPECT_EQ(targets, (std::vector<ActorObject*>{&target}));
}

// Pins how the stream thread is told to treat each event kind. All of them are destroyed
// automatically once done. The kinds that retry after a failure are the same ones that go to the
// back of the queue, and only the two destroy events answer just once.
TEST(ActorThreadEvent, FlagsOfEveryKind)
{
    ActorWorld world;
    ActorObject actor(false, false, 0, false, false);
    ActorObject::PluginEffectArgs args;
    struct Case
    {
        const char* kind;
        ThreadEvent* event;
        // In the order of the checks below: IsRespondOnce, IsAutoDestroy, IsRequeueToBack and
        // IsRetryOnFail.
        bool forceFinish, autoDestroy, respondAtBack, retry;
    };
    // The plug-in effect needs a cast because its type serves both as a delayed call and as a
    // thread event, and the table wants the event side.
    const Case cases[] = {
        {"prepare", new ActorPrepareEvent(&actor), false, true, true, true},
        {"pre-destroy", new ActorPreDestoryEvent(&actor), true, true, false, false},
        {"destroy", new ActorDestoryEvent(&actor), true, true, false, false},
        {"detach all", new ActorDeAttachAllEvent(&actor), false, true, false, false},
        {"equip effect", new ActorLoadEquipEffectEvent(&actor, nullptr, nullptr), false, true, true, true},
        {"overlay", new ActorSetOverlayColorEvent(&actor, "coat", Color{}), false, true, true, true},
        {"unload", new ActorUnloadBodyPartEvent(&actor, "body", "coat"), false, true, true, true},
        {"plug-in effect", static_cast<ActorThreadEvent*>(new EffectDelayedAddProcess(&actor, args)), false, true, true,
         true},
        {"create actor", new CreateActorEvent(nullptr, &actor, "a.actor", "", {}, 1), false, true, true, true},
        {"load actor file", new LoadActorFileEvent(&actor, "a.actor", "", {}), false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.event->IsRespondOnce(), c.forceFinish);
        EXPECT_EQ(c.event->IsAutoDestroy(), c.autoDestroy);
        EXPECT_EQ(c.event->IsRequeueToBack(), c.respondAtBack);
        EXPECT_EQ(c.event->IsRetryOnFail(), c.retry);
        // Automatic destruction is the work of the queue. These events were never queued, so the
        // case deletes them itself.
        delete c.event;
    }
}

// The level is the template's ThreadPriority held to a top of 2, so 7 becomes 2. It is 1 when the
// attribute is absent, when the actor has no template and when the event has no actor.
TEST(ActorThreadEvent, AnswerLevelsComeFromTheTemplate)
{
    ActorWorld world;
    world.write("low.actor", R"(<Actor Skeleton="figure.skel" ThreadPriority="0"/>)");
    world.write("plain.actor", R"(<Actor Skeleton="figure.skel"/>)");
    world.write("odd.actor", R"(<Actor Skeleton="figure.skel" ThreadPriority="7"/>)");
    struct Case
    {
        const char* file;
        std::int32_t level;
    };
    for (const Case& c : {Case{"low.actor", 0}, Case{"plain.actor", 1}, Case{"figure.actor", 2}, Case{"odd.actor", 2},
                          Case{"", 1}})
    {
        SCOPED_TRACE(c.file);
        ActorObject actor(false, false, 0, false, false);
        // Set directly instead of through prepare(): the level is read from this pointer alone,
        // and a row without a file stands for an actor that has no template yet.
        actor.m_pTemplateData = *c.file != '\0' ? world.templateOf(c.file) : nullptr;
        ActorPrepareEvent event(&actor);
        EXPECT_EQ(event.GetLevel(), c.level);
    }
    ActorPrepareEvent orphan(nullptr);
    EXPECT_EQ(orphan.GetLevel(), 1);
}

// The two lists have different lifetimes. Unpreparing and refreshing both empty the first and
// leave the second for the next preparation, so only the actor's destructor deletes what is left
// there. Nothing is run in any of these paths.
TEST(ActorDelayedProcess, UnprepareDeletesOnlyTheFirstListAndTheDestructorBoth)
{
    ActorWorld world;
    // Static for the local class to reach; counted from zero at each run of the case.
    static int runs;
    static int deleted;
    runs = 0;
    deleted = 0;
    struct Counted : ActorDelayedProcess
    {
        ~Counted() override { ++deleted; }
        void Run(ActorObject*) override { ++runs; }
    };
    {
        // Kept in its own block so that the destructor runs before the count of 2 is checked.
        ActorObject actor(false, false, 0, false, false);
        actor.m_delayedProcesses.push(new Counted());
        actor.m_delayedProcesses2.push(new Counted());
        actor.unprepare();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(actor.m_delayedProcesses2.size(), 1u);
    }
    EXPECT_EQ(deleted, 2);

    // A template refresh, too, drops only the first list: overlay colours outlive it.
    ActorObject refreshed(false, true, 0, false, false);
    refreshed.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    refreshed.m_delayedProcesses.push(new Counted());
    refreshed.m_delayedProcesses2.push(new Counted());
    EXPECT_TRUE(refreshed.RefreshTemplateData(world.templateOf("figure.actor")));
    EXPECT_TRUE(refreshed.IsPrepared());
    // Two from the first actor and one from this refresh; the fourth process is still held and
    // goes with the actor at the end of the case.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(refreshed.m_delayedProcesses2.size(), 1u);
    EXPECT_EQ(runs, 0);
}

TEST(ActorDelayedProcess, AnEffectWaitingAsAProcessIsReplayedFromItsStart)
{
    ActorWorld world;
    ActorTestEffects effects;
    ActorObject::PluginEffectArgs args;
    args.name = "glow";
    args.socket = "hand";
    args.effectFile = "2000.effect";
    // Made without an actor: as a delayed call it works on the one passed to Run, not on the one
    // given here.
    EffectDelayedAddProcess process(nullptr, args);
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    process.Run(&actor);
    // Checked first because operator[] below would add an empty entry under a missing name instead
    // of failing.
    ASSERT_EQ(actor.m_pluginEffects.count("glow"), 1u);
    EXPECT_EQ(actor.m_pluginEffects["glow"].socket, "hand");
    EXPECT_EQ(actor.m_pluginEffects["glow"].elapsed, 0);
}
}
