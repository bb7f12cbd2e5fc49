#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/actor/SkillAnimTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/actor/ActorTemplateRecords.h"
#include "engine/actor/SkillAnimSystem.h"
#include "engine/animation/AnimState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
std::vector<std::string>& loopCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void recordLoop(const String& skillName, ActorObject*)
{
    loopCalls().push_back(skillName.c_str());
}

// A skill animation system bound to a recording blender, with the actor manager's loop callback
// recording the skill names it is called with.
class SkillAnimSystemTest : public ::testing::Test
{
protected:
    SkillAnimSystemTest()
    {
        loopCalls().clear();
        ActorManager::Instance()->m_animLoopCallback = &recordLoop;
        system.Init(&skeleton, &blender);
    }

    ActorWorld world;
    Skeleton skeleton{"rig.skel", Resource::Manual};
    RecordingBlender blender;
    SkillAnimSystem system;
};

TEST_F(SkillAnimSystemTest, UpdatesFollowTheClockOfThePlayRecord)
{
    struct Case
    {
        const char* name;
        std::uint32_t length;
        std::uint32_t frames;
        std::int32_t loops;
        float speed;
        std::int32_t start;
        bool rewind;
        // Frame window of the skill; first < 0 for none.
        std::int32_t first;
        std::int32_t last;
        bool scaled;
        std::vector<std::int32_t> updates;
        // After each update.
        std::vector<std::uint32_t> times;
        std::vector<std::size_t> loopCallbacks;
        bool finished;
    };
    const Case cases[] = {
        {"two loops", 1000, 10, 2, 1.0f, 0, false, -1, 0, false, {600, 600, 600, 600}, {600, 200, 800, 999},
         {0, 1, 1, 2}, true},
        {"loops 0 is endless", 1000, 10, 0, 1.0f, 0, false, -1, 0, false, {600, 600, 600, 600},
         {600, 200, 800, 400}, {0, 0, 0, 0}, false},
        {"speed 2", 1000, 10, -1, 2.0f, 0, false, -1, 0, false, {100, 100, 400}, {200, 400, 200}, {0, 0, 0}, false},
        {"scale range", 1000, 10, 1, 1.0f, 0, false, -1, 0, true, {500, 600}, {500, 999}, {0, 1}, true},
        {"reverse wraps below 0", 1000, 10, -1, 1.0f, 300, true, -1, 0, false, {200, 200}, {100, 900}, {0, 0}, false},
        {"window forwards", 1000, 10, -1, 1.0f, 0, false, 2, 5, false, {550, 100}, {550, 200}, {0, 0}, false},
        {"window backwards", 1000, 10, -1, 1.0f, 300, true, 2, 5, false, {50, 100}, {250, 500}, {0, 0}, false},
        {"zero length endless", 0, 0, -1, 1.0f, 0, false, 2, 5, true, {100, 100}, {0, 0}, {0, 0}, false},
        {"zero length counted", 0, 0, 3, 1.0f, 0, false, 2, 5, false, {100, 100}, {0, 0}, {1, 1}, true},
    };
    const ActorTemplateRecords::ActorScaleChange range{1.0f, 2.0f};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(n++) + ".anim";
        addFixedAnimation(name.c_str(), c.length, c.frames);
        RecordingActor actor;
        actor.rewind = c.rewind;
        if (c.first >= 0)
            actor.windows["skill"] = {c.first, c.last};
        loopCalls().clear();
        system.AddAnimation(name.c_str(), c.loops, 150, c.speed, "skill", &actor, c.scaled ? &range : nullptr,
                            c.start);
        AnimState* state = system.GetMainAnimState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(blender.played.back(), std::make_pair(state, 150u));
        EXPECT_EQ(blender.wraps.back(), c.loops < 1);
        EXPECT_EQ(state->getTimePosition(), std::uint32_t(c.start));
        for (std::size_t i = 0; i < c.updates.size(); ++i)
        {
            system.Update(c.updates[i]);
            EXPECT_EQ(state->getTimePosition(), c.times[i]) << "update " << i;
            EXPECT_EQ(loopCalls().size(), c.loopCallbacks[i]) << "update " << i;
        }
        EXPECT_EQ(system.GetPlayRecord().finished, c.finished);
        for (const std::string& skill : loopCalls())
            EXPECT_EQ(skill, "skill");
        if (c.scaled && c.length == 1000)
        {
            ASSERT_EQ(actor.scales.size(), 3u);
            EXPECT_FLOAT_EQ(actor.scales[0], 1.0f);
            EXPECT_FLOAT_EQ(actor.scales[1], 1.5f);
            EXPECT_FLOAT_EQ(actor.scales[2], 1.999f);
        }
        else if (c.scaled)
        {
            EXPECT_EQ(actor.scales, std::vector<float>(3, 1.0f)) << "no length, no growth";
        }
        system.Stop();
    }
}

TEST_F(SkillAnimSystemTest, AFinishedPlayStaysWhereItEnded)
{
    addFixedAnimation("once.anim", 1000, 10);
    system.AddAnimation("once.anim", 1, 0, 1.0f, "skill", nullptr, nullptr, 900);
    system.Update(200);
    system.Update(500);
    EXPECT_EQ(system.GetMainAnimState()->getTimePosition(), 999u);
    EXPECT_EQ(loopCalls(), std::vector<std::string>{"skill"});
}

TEST_F(SkillAnimSystemTest, StateStaysDisabledSoTheBlenderNeverAdvancesIt)
{
    addFixedAnimation("walk1.anim", 1000, 10);
    system.AddAnimation("walk1.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    AnimState* state = system.GetMainAnimState();
    EXPECT_FALSE(state->getEnable());
    state->frameMove(100);
    EXPECT_EQ(state->getTimePosition(), 0u);
}

TEST_F(SkillAnimSystemTest, StopRewindsAndKeepsTheStatesResetFreesThem)
{
    addFixedAnimation("a.anim", 1000, 10);
    addFixedAnimation("b.anim", 1000, 10);
    system.AddAnimation("a.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    system.AddAnimation("b.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    AnimState* b = system.GetMainAnimState();
    system.Update(300);
    system.AddAnimation("a.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    EXPECT_EQ(system.GetAnimStates().size(), 2u) << "a state per animation, reused";

    system.Stop();
    EXPECT_EQ(blender.played.back().first, nullptr);
    EXPECT_EQ(system.GetMainAnimState(), nullptr);
    EXPECT_EQ(b->getTimePosition(), 300u) << "only the playing state rewinds";
    EXPECT_EQ(system.GetAnimStates().size(), 2u);
    system.Update(100); // nothing plays

    system.Reset();
    EXPECT_TRUE(system.GetAnimStates().empty());
    EXPECT_EQ(blender.upper.state, nullptr) << "the upper channel lets go of the freed states";
    const std::size_t plays = blender.played.size();
    system.AddAnimation("a.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    EXPECT_EQ(blender.played.size(), plays) << "without a blender nothing plays";
    EXPECT_EQ(system.GetMainAnimState(), nullptr);

    // The states start afresh: the first one made now is b's, at its start time.
    system.Init(&skeleton, &blender);
    system.AddAnimation("b.anim", -1, 0, 1.0f, "", nullptr, nullptr, 250);
    system.AddAnimation("a.anim", -1, 0, 1.0f, "", nullptr, nullptr, 0);
    ASSERT_EQ(system.GetAnimStates().size(), 2u);
    EXPECT_EQ(system.GetAnimStates()[0]->getAnimation()->getName(), "b.anim");
    EXPECT_EQ(system.GetAnimStates()[0]->getTimePosition(), 250u);
    EXPECT_EQ(system.GetMainAnimState(), system.GetAnimStates()[1]);
}

TEST_F(SkillAnimSystemTest, UpperAnimationsReachTheBlenderAndAMissingOneIsOnlyLogged)
{
    addFixedAnimation("wave.anim", 1000, 10);
    system.AddUpperAnimation("wave.anim", true, 0.5f, 250, {3, 4, 5});
    ASSERT_NE(blender.upper.state, nullptr);
    EXPECT_EQ(blender.upper.state->getAnimation()->getName(), "wave.anim");
    EXPECT_TRUE(blender.upper.loop);
    EXPECT_FLOAT_EQ(blender.upper.value, 0.5f);
    EXPECT_EQ(blender.upper.bones, (std::vector<std::int32_t>{3, 4, 5}));
    EXPECT_EQ(blender.upper.state->getTimePosition(), 250u);
    EXPECT_EQ(system.GetMainAnimState(), nullptr) << "the main channel is left alone";

    system.StopUpperAnimation();
    EXPECT_EQ(blender.upper.state, nullptr);
    EXPECT_FALSE(blender.upper.loop);
    EXPECT_FLOAT_EQ(blender.upper.value, 1.0f);
    EXPECT_TRUE(blender.upper.bones.empty());

    const int calls = blender.upperCalls;
    system.AddUpperAnimation("gone.anim", false, 1.0f, 0, {1});
    EXPECT_EQ(blender.upperCalls, calls);
    EXPECT_EQ(LogCapture::countContaining("unloaded Animation file gone.anim!"), 1u);
    EXPECT_TRUE(world.messageBoxes.empty());
    EXPECT_EQ(LogCapture::countContaining("gone.anim] "), 0u) << "not the whole-body message";
}

TEST_F(SkillAnimSystemTest, WithoutADownloadAMissingAnimationIsReportedWithBothNames)
{
    for (bool boxes : {true, false})
    {
        SCOPED_TRACE(boxes ? "boxes on" : "boxes off");
        world.messageBoxes.clear();
        Root::Instance()->getRenderSettings().switches().enableMessageBox = boxes;
        const char* line = "SkillAnimSystem::AddAnimation anim file isn't exist. [nowhere.anim], skillName [jump]";
        const std::size_t before = LogCapture::countContaining(line);
        system.AddAnimation("nowhere.anim", 1, 0, 1.0f, "jump", nullptr, nullptr, 0);
        EXPECT_EQ(LogCapture::countContaining(line), before + 1);
        if (boxes)
        {
            EXPECT_EQ(world.messageBoxes, std::vector<std::string>{"Error: 未载入动画文件 nowhere.anim !"});
        }
        else
        {
            EXPECT_TRUE(world.messageBoxes.empty());
        }
        EXPECT_EQ(system.GetMainAnimState(), nullptr);
        EXPECT_TRUE(blender.played.empty());
    }
}

// A full actor update runs the skill update and the blender's frame move: the time advances once.
TEST(SkillAnimActorUpdate, TheAnimationAdvancesOncePerFrame)
{
    ActorWorld world;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    SkillPlayInfo idle;
    idle.SkillName = "idle";
    actor->PlaySkill(idle);
    AnimState* state = actor->GetSkillSystem().GetMainAnimState();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(actor->GetAnimBlender()->getMainState(), state);
    for (std::uint32_t frame = 1; frame <= 3; ++frame)
    {
        actor->BeginFrame();
        actor->Update(10);
        EXPECT_EQ(state->getTimePosition(), 10u * frame) << "frame " << frame;
    }
    ActorWorld::destroyActor(actor, true);
}
}
}
