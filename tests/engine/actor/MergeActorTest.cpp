/*
 * Runs crowds of small actors through whole frames and checks how they are merged. An actor that
 * starts a skill waits under that skill; a frame puts waiting actors of the same template and
 * skill into a merge actor, up to 20 in each, and GetMergeIndex then gives its id instead of -1. A
 * merge actor has a host actor that plays the skill, and renders that draw the members' meshes.
 * CrowdWorld writes the files, makes the members and tears them down, so tests that destroy
 * members themselves first take them off its list.
 */
#include "tests/engine/actor/ActorBodyPartTestSupport.h"

#include "engine/actor/MergeActor.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/MergeActorSkinRender.h"
#include "engine/actor/MergeActorStaticMeshRender.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// A crowd figure of the project's own: the three-bone skeleton wearing one skin and a hat, with
// three skills over the walk.
class CrowdWorld : public BodyPartWorld
{
public:
    // The template refers to the skin and the hat by the names they are written under here. All
    // three skills play the same animation with the same length, so only the skill's name can keep
    // their actors apart.
    CrowdWorld()
    {
        writeSkin("crowd.skin", 3, {0, 1, 2});
        writeStaticMesh("hat.mesh");
        write("crowd.actor", R"(<Actor name="crowd" Skeleton="figure.skel">
  <BodyParts><BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Skin MeshName="crowd.skin"/></BodyPart>
    <BodyPart MasterName="head" SlaveName="hat" DefaultUse="true"><StaticMesh><FileName value="hat.mesh"/></StaticMesh></BodyPart></BodyParts>
  <Skills>
    <Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
    <Skill Name="march"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
    <Skill Name="wave"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
  </Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)");
    }
    // The merge actors' hosts go with the manager's release, before the meshes they draw.
    ~CrowdWorld()
    {
        // Each pointer left in m_actors must still be valid. The delayed destruction is carried
        // out here as well, so that no member is left when Release runs.
        for (ActorObject* actor : m_actors)
            ActorManager::Instance()->DestroyActor(actor);
        ActorManager::Instance()->preUpdateActors();
        ActorManager::Instance()->DestroyDelayActors(true);
        ActorManager::Instance()->Release();
    }

    // A prepared member of the crowd, merging.
    ActorObject* member()
    {
        ActorObject* actor = makeActor(true);
        actor->prepare(templateOf("crowd.actor"), false, false, false, false, true);
        actor->SetMergeActorEnabled(true);
        m_actors.push_back(actor);
        return actor;
    }
    static void play(ActorObject* actor, const char* skill)
    {
        SkillPlayInfo info;
        info.SkillName = skill;
        actor->PlaySkill(info);
    }
    static MergeActorManager& registry() { return *ActorManager::Instance()->getMergeActorManager(); }
    // Two members that started "march" together, merged by the frame; the merge actor.
    MergeActor* marchingPair(ActorObject*& first, ActorObject*& second)
    {
        // Both skills start before the one frame, as an actor alone would wait. The result is null
        // when the pair was not merged, so callers check it first.
        first = member();
        second = member();
        play(first, "march");
        play(second, "march");
        frame();
        return registry().FindMergeActor(first->GetMergeIndex());
    }
    static void frame(std::int32_t elapsedMs = 16)
    {
        // Grouping, visibility and the renders' slots are brought up to date by these three calls
        // in this order, so the tests look at them only after a frame.
        ActorManager& manager = *ActorManager::Instance();
        manager.preUpdateActors();
        manager.UpdateActors(elapsedMs);
        manager.RenderActors();
    }

    std::vector<ActorObject*> m_actors;
};

// The member counts of the merge actors the actors are in, by size; -1 for each waiting one.
std::vector<std::int32_t> placement(const std::vector<ActorObject*>& actors)
{
    // The map is ordered by merge index, so after the waiting actors the counts follow in the
    // order of their ids: the expected {20, 1} needs the full merge actor to have the lower id.
    std::map<std::int32_t, std::int32_t> counts;
    std::vector<std::int32_t> out;
    for (const ActorObject* actor : actors)
    {
        if (actor->GetMergeIndex() == -1)
            out.push_back(-1);
        else
            ++counts[actor->GetMergeIndex()];
    }
    for (const auto& [id, count] : counts)
        out.push_back(count);
    return out;
}
}

TEST(MergeActorManager, AlikeActorsStartingOneSkillAreGroupedByTemplateAndSkill)
{
    struct Case
    {
        const char* name;
        int together;
        int later;
        const char* laterSkill;
        std::vector<std::int32_t> expected;
    };
    // A lone actor waits, yet the one left over from 21 that started together gets a merge actor
    // to itself.
    const Case cases[] = {
        {"two in one frame", 2, 0, "march", {2}},
        {"one alone waits", 1, 0, "march", {-1}},
        {"a third joins later", 2, 1, "march", {3}},
        {"another skill never joins", 2, 1, "wave", {-1, 2}},
        {"21 give 20 and 1", 21, 0, "march", {20, 1}},
        {"25 give 20 and 5", 25, 0, "march", {20, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrowdWorld world;
        std::vector<ActorObject*> actors;
        for (int i = 0; i < c.together; ++i)
        {
            actors.push_back(world.member());
            CrowdWorld::play(actors.back(), "march");
        }
        CrowdWorld::frame();
        for (int i = 0; i < c.later; ++i)
        {
            actors.push_back(world.member());
            CrowdWorld::play(actors.back(), c.laterSkill);
        }
        // Runs in the cases without later actors too, where it has to leave the groups as they
        // are.
        CrowdWorld::frame();
        EXPECT_EQ(placement(actors), c.expected);
        for (const ActorObject* actor : actors)
        {
            if (MergeActor* merged = CrowdWorld::registry().FindMergeActor(actor->GetMergeIndex()))
            {
                EXPECT_EQ(merged->getSkillName(), "march");
                EXPECT_EQ(ActorManager::Instance()->getMergeActorMembers(actor->GetMergeIndex()),
                          std::int32_t(merged->getMembers().size()));
            }
            else
                EXPECT_NE(CrowdWorld::registry().findWaitingSkill(actor), nullptr);
        }
    }
}

TEST(MergeActorManager, AMergedActorStartingAnotherSkillLeavesAndWaitsUnderIt)
{
    CrowdWorld world;
    ActorObject* first = nullptr;
    ActorObject* second = nullptr;
    MergeActor* merged = world.marchingPair(first, second);
    ASSERT_NE(merged, nullptr);
    // Kept now, since starting the other skill sets the index back to -1.
    const std::int32_t id = first->GetMergeIndex();
    ActorObject* host = merged->getHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsMergeHost());

    // No frame runs between this call and the checks: the actor leaves and is entered in the
    // waiting table inside PlaySkill.
    CrowdWorld::play(first, "wave");
    EXPECT_EQ(first->GetMergeIndex(), -1);
    ASSERT_NE(CrowdWorld::registry().findWaitingSkill(first), nullptr);
    EXPECT_EQ(*CrowdWorld::registry().findWaitingSkill(first), "wave");
    EXPECT_EQ(merged->getMembers(), std::vector<ActorObject*>{second});
    // The host plays the merge actor's skill again.
    EXPECT_EQ(host->GetSkillSystem().GetSkillName(), "march");
    EXPECT_EQ(ActorManager::Instance()->getMergeActorMembers(id), 1);
}

TEST(MergeActorManager, EmptiedMergeActorsOfATemplateKeepTwoSpares)
{
    CrowdWorld world;
    std::vector<ActorObject*> actors;
    for (int i = 0; i < 60; ++i)
    {
        actors.push_back(world.member());
        CrowdWorld::play(actors.back(), "march");
    }
    CrowdWorld::frame();
    // 60 actors fill three merge actors of 20.
    ASSERT_EQ(CrowdWorld::registry().getMergeActorCount(), 3u);
    for (ActorObject* actor : actors)
        actor->SetMergeActorEnabled(false);
    // All three have lost their members by now; the update removes one and keeps two.
    CrowdWorld::registry().UpdateAll(16);
    EXPECT_EQ(CrowdWorld::registry().getMergeActorCount(), 2u);
    EXPECT_EQ(ActorManager::Instance()->getMergeActorMembers(12345), 0);
}

TEST(MergeActorManager, ADestroyedMemberLeavesItsMergeActorAndTheWaitingTable)
{
    CrowdWorld world;
    ActorObject* first = nullptr;
    ActorObject* second = nullptr;
    ASSERT_NE(world.marchingPair(first, second), nullptr);
    ActorObject* waiting = world.member();
    CrowdWorld::play(waiting, "wave");
    const std::int32_t id = first->GetMergeIndex();
    // Set before the destruction, so that the world's destructor does not destroy the two actors a
    // second time.
    world.m_actors = {second};
    ActorWorld::destroyActor(first, true);
    ActorWorld::destroyActor(waiting, true);
    EXPECT_EQ(ActorManager::Instance()->getMergeActorMembers(id), 1);
    // Frames after the destruction touch neither.
    CrowdWorld::frame();
    CrowdWorld::frame();
}

TEST(MergeActor, WithoutAStreamThreadARenderIsReadyInTheFrameItWasMade)
{
    CrowdWorld world;
    ActorObject* first = nullptr;
    ActorObject* second = nullptr;
    MergeActor* merged = world.marchingPair(first, second);
    ASSERT_NE(merged, nullptr);
    // Members share a render for each mesh: two actors with the same skin and hat give one skin
    // render and one static render.
    ASSERT_EQ(merged->getSkinRenders().size(), 1u);
    const MergeActorSkinRender& render = *merged->getSkinRenders().begin()->second;
    EXPECT_TRUE(render.isPrepared());
    EXPECT_EQ(render.getMesh()->getName(), "crowd.skin");
    ASSERT_EQ(merged->getStaticMeshRenders().size(), 1u);
    EXPECT_TRUE(merged->getStaticMeshRenders().begin()->second->isPrepared());
    EXPECT_EQ(merged->getStaticMeshRenders().begin()->second->getMesh()->getName(), "hat.mesh");
}

// Each visible, loaded member takes the next slot; a hidden one takes none and the slots close up.
TEST(MergeActor, OnlyVisibleLoadedMembersTakeSlotsWhichCloseUp)
{
    CrowdWorld world;
    // The camera stands ten units back and looks along +z at the actors, which are 0.2 apart near
    // the origin. It is made active before the first frame, so that visibility is worked out with
    // it.
    CameraMain camera(Camera::Perspective, false);
    camera.setPosition(Vector3(0.0f, 1.0f, -10.0f));
    camera.setDirection(Vector3(0.0f, 0.0f, 1.0f));
    camera.update();
    camera.setActive();
    std::vector<ActorObject*> actors;
    for (int i = 0; i < 4; ++i)
    {
        actors.push_back(world.member());
        actors.back()->SetPosition(Vector3(0.2f * float(i), 0.0f, 0.0f));
        CrowdWorld::play(actors.back(), "march");
    }
    // The first frame forms the merge actor; the slots are checked after a further one.
    CrowdWorld::frame();
    MergeActor* merged = CrowdWorld::registry().FindMergeActor(actors[0]->GetMergeIndex());
    ASSERT_NE(merged, nullptr);
    const MergeActorSkinRender& render = *merged->getSkinRenders().begin()->second;
    ASSERT_EQ(merged->getStaticMeshRenders().size(), 1u);
    const MergeActorStaticMeshRender& hat = *merged->getStaticMeshRenders().begin()->second;
    // Compares both renders with the members marked visible, in the order of the list: with only
    // actor 1 out of sight, slots 0, 1 and 2 belong to actors 0, 2 and 3. EXPECT lets the check go
    // on after a wrong count, so the loop is bounded by both sizes to stay inside the matrices.
    const auto slotsOf = [&render, &hat](const std::vector<ActorObject*>& members) {
        std::vector<ActorObject*> visible;
        for (ActorObject* member : members)
            if (member->m_bVisibleThisFrame)
                visible.push_back(member);
        EXPECT_EQ(render.getInstanceCount(), visible.size());
        EXPECT_EQ(hat.getInstanceCount(), visible.size());
        for (std::size_t slot = 0; slot < visible.size() && slot < render.getInstanceCount(); ++slot)
            EXPECT_TRUE(render.getInstanceMatrices()[slot].equals(visible[slot]->FindSkinNodeByMesh("crowd.skin")->getWorldMatrix()))
                << "slot " << slot;
        return visible.size();
    };
    CrowdWorld::frame();
    ASSERT_GE(slotsOf(actors), 3u) << "the crowd stands in front of the camera";
    actors[1]->m_bHidden2 = true;
    CrowdWorld::frame();
    EXPECT_FALSE(actors[1]->m_bVisibleThisFrame);
    EXPECT_GE(slotsOf(actors), 2u);
    actors[1]->m_bHidden2 = false;
    // The camera is declared after the world and so is destroyed before it; the actors are
    // destroyed here while it still exists. The list is emptied first, or the destructor would
    // destroy them again.
    world.m_actors.clear();
    for (ActorObject* actor : actors)
        ActorManager::Instance()->DestroyActor(actor);
    ActorManager::Instance()->preUpdateActors();
    ActorManager::Instance()->DestroyDelayActors(true);
}

// The manager destroying the host on its own: the merge actor forgets it (sanitizer build).
TEST(MergeActor, AHostTheManagerDestroyedIsNeverTouched)
{
    CrowdWorld world;
    ActorObject* first = nullptr;
    ActorObject* second = nullptr;
    MergeActor* merged = world.marchingPair(first, second);
    ASSERT_NE(merged, nullptr);
    ActorObject* host = merged->getHost();
    ASSERT_NE(host, nullptr);
    const std::int32_t id = first->GetMergeIndex();
    ActorWorld::destroyActor(host, true);
    // Cleared during the destruction itself, so no later frame finds a dangling host.
    EXPECT_EQ(merged->getHost(), nullptr);
    // The merge actor goes; its members wait again and form a new one with a host of its own.
    CrowdWorld::frame();
    EXPECT_EQ(CrowdWorld::registry().FindMergeActor(id), nullptr);
    EXPECT_EQ(first->GetMergeIndex(), -1);
    ASSERT_NE(CrowdWorld::registry().findWaitingSkill(second), nullptr);
    EXPECT_EQ(*CrowdWorld::registry().findWaitingSkill(second), "march");
    // Regrouping takes a second frame: the first one dissolves the merge actor and puts the
    // members back to waiting.
    CrowdWorld::frame();
    EXPECT_NE(first->GetMergeIndex(), -1);
    EXPECT_EQ(first->GetMergeIndex(), second->GetMergeIndex());
    MergeActor* again = CrowdWorld::registry().FindMergeActor(first->GetMergeIndex());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getHost(), nullptr);
}
