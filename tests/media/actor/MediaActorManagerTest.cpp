/*
 * Creates actors through ActorManager from a game folder filled with the real media files, then
 * checks which template, skeleton and animations they ended up with. The fixture copies the files
 * before a test body runs, and create() is the shared way to ask for an actor. The tests cover
 * synchronous loading, loading without a running stream thread, switching skills, and the two
 * fallback actors. Where a stream thread runs, the actor is finished only after its requests have
 * been answered, so that test waits before looking at it.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZEPH
{
namespace
{
// The sample player, the engine's fallback actors and the skeletons and animations the build
// writes for them, in one game folder.
class MediaActorManager : public ::testing::Test
{
protected:
    MediaActorManager()
    {
        for (const char* file : {"player.actor", "player.skel", "player_idle.anim", "player_walk.anim"})
            copy(PELORIN_SAMPLE_ACTOR_DIR, PELORIN_SAMPLE_ACTOR_SOURCES, file);
        for (const char* file : {"empty.actor", "Error_actor_Bone_error.actor", "single_bone.skel"})
            copy(PELORIN_ENGINE_ACTOR_DIR, PELORIN_ENGINE_ACTOR_SOURCES, file);
    }
    // Templates from the sources, written files from the build.
    void copy(const std::string& written, const std::string& sources, const std::string& file)
    {
        // The length check keeps size() - 6 from wrapping around for short names. "player.actor"
        // has 12 characters, so the comparison starts at 6 and matches.
        const bool isTemplate = file.size() > 6 && file.compare(file.size() - 6, 6, ".actor") == 0;
        world.write(file, fileBytes((isTemplate ? sources : written) + "/" + file));
    }
    // Name, skill and syncLoad vary between the tests; the remaining arguments are held fixed.
    static ActorObject* create(const char* name, bool syncLoad, const char* skill = "")
    {
        return ActorManager::Instance()->CreateActor(name, skill, 0, false, true, syncLoad, false, false, true, true,
                                                     true, false);
    }

    ActorWorld world;
};

TEST_F(MediaActorManager, ThePlayerIsBuiltWithItsFigureAndPlaysItsSkill)
{
    ActorObject* player = create("player.actor", true, "idle");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsActorPrepared());
    EXPECT_EQ(player->GetSkeleton()->getNumBones(), 7);
    EXPECT_EQ(player->m_animations.size(), 2u);
    EXPECT_EQ(player->GetSkillSystem().GetSkillName(), "idle");
}

// The client switches its stream thread off (its requests then run on the caller): an actor asked
// for without synchronous loading is made at once all the same, as when no stream thread exists.
TEST_F(MediaActorManager, WithoutARunningStreamThreadThePlayerIsMadeAtOnce)
{
    for (const bool switchedOff : {false, true})
    {
        SCOPED_TRACE(switchedOff ? "stream thread switched off" : "the root's stream thread as it is");
        std::unique_ptr<StreamThread> stream;
        // A thread object is made only if none exists yet, and the unique_ptr removes it at the
        // end of this pass. Either way Instance() can be used in the next step.
        if (switchedOff && StreamThread::Instance() == nullptr)
            stream = std::make_unique<StreamThread>();
        if (switchedOff)
            StreamThread::Instance()->SetSynchronous(true);
        // Confirms the precondition of both passes: no thread would answer a queued request, so an
        // actor that waited for one would stay unprepared.
        ASSERT_TRUE(StreamThread::Instance() == nullptr || !StreamThread::Instance()->IsRunning());
        ActorObject* player = create("player.actor", false, "idle");
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->IsActorPrepared());
        ASSERT_NE(player->GetSkeleton(), nullptr);
        EXPECT_EQ(player->GetSkeleton()->getNumBones(), 7);
        EXPECT_EQ(player->GetSkillSystem().GetSkillName(), "idle");
    }
}

TEST_F(MediaActorManager, ThePlayerSwitchesBetweenIdleAndWalkWithItsFade)
{
    ActorObject* player = create("player.actor", true, "idle");
    ASSERT_NE(player, nullptr);
    SkillSystem& skills = player->GetSkillSystem();
    AnimBlender* blender = player->GetAnimBlender();
    // Kept so that the way back can be checked to use the same state object.
    AnimState* idle = skills.GetMainAnimState();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(blender->getMainState(), idle);
    EXPECT_EQ(idle->getAnimation()->getName(), "player_idle.anim");

    SkillPlayInfo walk;
    walk.SkillName = "walk";
    player->PlaySkill(walk);
    AnimState* walking = skills.GetMainAnimState();
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(walking->getAnimation()->getName(), "player_walk.anim");
    EXPECT_TRUE(walking->getLoop());
    // During the fade the blender holds the incoming state as its target.
    EXPECT_EQ(blender->getTargetState(), walking) << "the walk fades in over the idle";
    EXPECT_EQ(blender->getBlendTime(), 200u);

    SkillPlayInfo back;
    back.SkillName = "idle";
    player->PlaySkill(back);
    // Returning to idle takes up the existing state again. A new one per switch would make this
    // pointer differ and the count below three.
    EXPECT_EQ(skills.GetMainAnimState(), idle);
    EXPECT_EQ(skills.GetAnimStates().size(), 2u);
}

TEST_F(MediaActorManager, AMissingFileIsBuiltFromTheEmptyActor)
{
    // No file has this name, yet the caller gets a usable actor: the manager puts the "empty"
    // template in its place, whose skeleton has a single bone.
    ActorObject* actor = create("characters/nobody.actor", false);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetTemplateData()->Name, "empty");
    EXPECT_EQ(actor->GetSkeleton()->getNumBones(), 1);
    EXPECT_TRUE(ActorManager::Instance()->ValidActor(actor));
}

TEST_F(MediaActorManager, AThreadedTemplateWithoutSkeletonBecomesTheErrorActor)
{
    // The template itself parses, so the failure appears only when a skeleton is needed.
    world.write("boneless.actor", R"(<Actor name="boneless"/>)");
    RunningStreamThread stream;
    ActorObject* actor = create("boneless.actor", false);
    // The pointer is returned before loading has finished; responses are handled until the actor
    // is prepared, and the checks on its template make sense only after that.
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    EXPECT_EQ(actor->GetTemplateData()->Name, "Error_actor_Bone_error");
    EXPECT_EQ(actor->GetSkeleton()->getNumBones(), 1);
}
}
}
