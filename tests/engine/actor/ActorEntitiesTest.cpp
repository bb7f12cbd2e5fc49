/*
 * Drives real actors, most of them dressed in the suit of SuitWorld, through entity rebuilding,
 * drawing, template refresh, ray and box queries, timed changes and attacks. The entity tests
 * compare entity pointers before and after a call: a new pointer means a rebuild, an equal one
 * that the entity was kept. CreateActorFadeEntity leaves the actor in render mode 1,
 * CreateLocalTransparentActorEntity in mode 2 and ReserveActorEntity in mode 0. Entities that
 * ReserveActorEntity replaces wait in m_entities until ActorManager's RenderEnd, so tests that
 * count them call RenderEnd at fixed points.
 */
#include "tests/engine/actor/ActorEntitiesTestSupport.h"

#include "engine/actor/SkillAttack.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/animation/Animation.h"
#include "engine/math/Ray.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// Flips the deferred rendering setting instead of assigning a fixed value, so the render settings
// differ from before whatever they were. This is what makes a repeated ReserveActorEntity rebuild
// although the mode stays 0.
void bumpRenderWord()
{
    RenderSettings& settings = Root::Instance()->getRenderSettings();
    settings.setDeferredRendering(!settings.getDeferredRendering());
}
}

TEST(ActorEntities, TheFadeBuildsOnceAndLeavesTheVersionFourSkin)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // The see-through skin put the actor in local transparency when it was prepared.
    ASSERT_EQ(actor->m_nRenderMode, 2);
    // Order is coat, glass, old: index 0 is the opaque skin, 1 the skin with LocalAlpha 0.3, 2 the
    // version-4 skin.
    const std::vector<SkinedEntity*> before = suitSkins(*actor);
    ASSERT_EQ(before[1]->getRenderType(), 3);
    ASSERT_EQ(before[2]->getRenderType(), 1) << "the version-4 skin";
    actor->CreateActorFadeEntity();
    const std::vector<SkinedEntity*> faded = suitSkins(*actor);
    EXPECT_NE(faded[0], before[0]);
    EXPECT_EQ(faded[1], before[1]) << "translucent already";
    EXPECT_EQ(faded[2], before[2]) << "a skin of render type 1 is kept";
    EXPECT_EQ(faded[0]->getRenderType(), 3);
    EXPECT_EQ(hatOf(*actor)->getRenderType(), 3);
    EXPECT_EQ(actor->m_nRenderMode, 1);
    // The set has to follow the replacement exactly. A leftover pointer to the old coat would
    // dangle, because the fade deletes that entity at once.
    EXPECT_EQ(actor->m_skinnedEntities, (std::set<SkinedEntity*>(faded.begin(), faded.end())));
    ModelEntity* hat = hatOf(*actor);
    actor->CreateActorFadeEntity();
    EXPECT_EQ(suitSkins(*actor), faded) << "the second call builds nothing";
    EXPECT_EQ(hatOf(*actor), hat);
    EXPECT_TRUE(actor->m_entities.empty()) << "the fade deletes what it replaces at once";
    ActorWorld::destroyActor(actor);
}

TEST(ActorEntities, AChangedRenderWordRebuildsEveryEntityInModeZero)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    actor->ReserveActorEntity();
    ASSERT_EQ(actor->m_nRenderMode, 0);
    // Clears whatever the first change of mode retired, so the count further down covers the
    // second rebuild alone.
    ActorManager::Instance()->RenderEnd();
    const std::vector<SkinedEntity*> before = suitSkins(*actor);
    ModelEntity* hat = hatOf(*actor);
    actor->ReserveActorEntity();
    EXPECT_EQ(suitSkins(*actor), before) << "mode, kind and word unchanged: nothing to do";
    EXPECT_TRUE(actor->m_entities.empty());

    bumpRenderWord();
    actor->ReserveActorEntity();
    const std::vector<SkinedEntity*> rebuilt = suitSkins(*actor);
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
    {
        EXPECT_NE(rebuilt[i], before[i]);
        EXPECT_EQ(rebuilt[i]->getRenderType(), 0) << "never the version-4 type again";
        // A rebuild swaps the entity only; scene node and mesh are carried over, so the new one
        // stands where the old one stood.
        EXPECT_EQ(rebuilt[i]->getSceneNode(), before[i]->getSceneNode());
        EXPECT_EQ(rebuilt[i]->getMesh(0), before[i]->getMesh(0));
    }
    EXPECT_NE(hatOf(*actor), hat);
    // The old entities wait for the end of the frame.
    EXPECT_EQ(actor->m_entities.size(), before.size() + 2);
    ActorManager::Instance()->RenderEnd();
    EXPECT_TRUE(actor->m_entities.empty());
    ActorWorld::destroyActor(actor);
}

TEST(ActorEntities, ReplacedEntitiesLiveUntilTheEndOfTheFrame)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    ActorObject::Skin_Mesh& coat = partOf(*actor, "body").skins[0];
    int deleted = 0;
    // Stands in for the coat's entity and reports its own deletion through the counter, which is
    // declared first and outlives the actor. It takes over the coat's scene node and mesh so that
    // the actor can rebuild from it like from the real one.
    auto* counting = new CountingSkinEntity(&deleted);
    counting->setSceneNode(coat.entity->getSceneNode());
    counting->setSkinMeshes(coat.entity->getMesh(0), nullptr, nullptr);
    counting->setRenderType(3);
    // Erased before the delete and inserted again after the swap, so the set does not keep a
    // pointer to a deleted entity.
    actor->m_skinnedEntities.erase(coat.entity);
    delete coat.entity;
    coat.entity = counting;
    actor->m_skinnedEntities.insert(counting);
    // Mode 1 with a coat of render type 3 is the state a fade leaves, so the following
    // ReserveActorEntity has a coat to replace.
    actor->m_nRenderMode = 1;

    actor->ReserveActorEntity();
    EXPECT_NE(coat.entity, counting);
    EXPECT_EQ(deleted, 0);
    actor->Render();
    EXPECT_EQ(deleted, 0) << "the frame may still draw it";
    ActorManager::Instance()->RenderEnd();
    EXPECT_EQ(deleted, 1);
    ActorWorld::destroyActor(actor);
}

TEST(ActorEntities, LocalTransparencyTouchesOnlyTheSeeThroughSkins)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // Brings the glass skin down to render type 0 first. Straight after preparation it is
    // translucent already, and the call under test would have nothing to show.
    actor->ReserveActorEntity();
    const std::vector<SkinedEntity*> before = suitSkins(*actor);
    ASSERT_EQ(before[1]->getRenderType(), 0);
    ModelEntity* hat = hatOf(*actor);
    actor->CreateLocalTransparentActorEntity();
    const std::vector<SkinedEntity*> after = suitSkins(*actor);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1]->getRenderType(), 3);
    // The alpha comes from the LocalAlpha of 0.3 that the suit's template gives to glass.skin.
    EXPECT_FLOAT_EQ(after[1]->getAlphaColor().w, 0.3f);
    EXPECT_EQ(hatOf(*actor), hat) << "static meshes keep their materials";
    EXPECT_EQ(actor->m_nRenderMode, 2);
    ActorWorld::destroyActor(actor);
}

// Each case changes one field of a shown actor and expects the draw count to fall from 3 to 0. The
// render lists have to be emptied in both outcomes, otherwise entries of a hidden frame would be
// drawn later or point to entities that are gone.
TEST(ActorRender, WhatIsNotShownDrawsNothingAndEmptiesItsLists)
{
    struct Case
    {
        const char* label;
        // A plain function pointer is enough because the case lambdas capture nothing.
        void (*setUp)(ActorObject&);
        int drawn;
    };
    const Case cases[] = {
        {"shown", [](ActorObject&) {}, 3},
        {"hidden", [](ActorObject& a) { a.m_bHidden = true; }, 0},
        {"hide state 1", [](ActorObject& a) { a.m_nHideState = 1; }, 0},
        {"another view", [](ActorObject& a) { a.m_nViewId = 4; }, 0},
        {"not seen this frame", [](ActorObject& a) { a.m_bVisibleThisFrame = false; }, 0},
        {"a merge member", [](ActorObject& a) { a.m_nMergeIndex = 0; }, 0},
    };
    SuitWorld world;
    SceneQueueScope scene;
    ActorObject* actor = world.suited();
    MarkedSkinEntity skin;
    MarkedSkinEntity child;
    MarkedSkinEntity mesh;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Emptied for each case so that timesIn counts the submissions of this case alone.
        scene.queue().clearRenderables();
        // Puts back every field a case may have changed, so that a case does not inherit the
        // hiding reason of the one before it.
        actor->m_bHidden = false;
        actor->m_nHideState = 0;
        actor->m_nViewId = -1;
        actor->m_bVisibleThisFrame = true;
        actor->m_nMergeIndex = -1;
        c.setUp(*actor);
        // One entity in each of the three lists, so a shown actor gives 1 + 1 + 1 = 3. The lists
        // hold raw pointers to entities on the stack.
        actor->m_renderLists.skins.push_back({&skin, false});
        actor->m_renderLists.childMeshes.push_back(&child);
        actor->m_renderLists.staticMeshes.push_back({&mesh, false});
        actor->Render();
        EXPECT_EQ(skin.timesIn(scene.queue()) + child.timesIn(scene.queue()) + mesh.timesIn(scene.queue()), c.drawn);
        EXPECT_TRUE(actor->m_renderLists.skins.empty());
        EXPECT_TRUE(actor->m_renderLists.childMeshes.empty());
        EXPECT_TRUE(actor->m_renderLists.staticMeshes.empty());
    }
    // The last case leaves merge index 0, so the actor is taken out of the merge before it is
    // destroyed.
    actor->m_nMergeIndex = -1;
    ActorWorld::destroyActor(actor);
}

TEST(ActorRender, TheManagerDrawsItsSceneActorsOnlyWhileRenderingIsOn)
{
    SuitWorld world;
    SceneQueueScope scene;
    ActorObject* actor = world.suited();
    actor->m_bVisibleThisFrame = true;
    // Both entries go to the scene queue: in render mode 2 a drawable transparent one would go to
    // the nearest-slice queue instead.
    actor->m_nRenderMode = 0;
    MarkedSkinEntity skin;
    // Off comes first, so the loop ends with the manager's rendering switched on.
    for (const bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled ? "on" : "off");
        ActorManager::Instance()->m_bRenderEnabled = enabled;
        scene.queue().clearRenderables();
        // The same entity goes into two lists, so one counter covers both: 2 when rendering is on,
        // 0 when it is off.
        actor->m_renderLists.skins.push_back({&skin, false});
        actor->m_renderLists.staticMeshes.push_back({&skin, true});
        ActorManager::Instance()->RenderActors();
        EXPECT_EQ(skin.timesIn(scene.queue()), enabled ? 2 : 0);
        // Checked with rendering off as well: the lists are emptied even when nothing is
        // submitted, so entries do not pile up until rendering returns.
        EXPECT_TRUE(actor->m_renderLists.skins.empty());
        EXPECT_TRUE(actor->m_renderLists.staticMeshes.empty());
    }
    ActorWorld::destroyActor(actor);
}

TEST(ActorEntities, ARefreshedTemplatePlaysTheSkillAgain)
{
    SuitWorld world;
    // Same content under a second file name, which gives a different template object while the
    // worn parts and skills stay comparable.
    world.write("suit2.actor", SuitWorld::suit(""));
    ActorObject* actor = world.suited();
    SkillPlayInfo idle;
    idle.SkillName = "idle";
    actor->PlaySkill(idle);
    // Taken after the first play, so the refresh has to add exactly one more.
    const std::int32_t plays = actor->GetSkillSystem().GetPlayCount();
    // A null template is refused, and the play count below shows that the refusal started no
    // skill.
    EXPECT_FALSE(actor->RefreshTemplateData(nullptr));
    ActorTemplateData* fresh = world.templateOf("suit2.actor");
    ASSERT_TRUE(actor->RefreshTemplateData(fresh));
    EXPECT_TRUE(actor->IsPrepared());
    EXPECT_EQ(actor->GetTemplateData(), fresh);
    EXPECT_EQ(actor->GetSkillSystem().GetPlayCount(), plays + 1);
    EXPECT_EQ(actor->GetSkillSystem().GetLastPlay().SkillName, "idle");
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"arm.sleeve", "body.suit"}));
    // Three skins again: the entities of the old template must not remain in the set beside the
    // new ones.
    EXPECT_EQ(actor->m_skinnedEntities.size(), 3u);
    ActorWorld::destroyActor(actor);
}

// Without a running stream thread no prepare event would be answered: the refresh prepares the
// actor at once, as its first preparation did.
TEST(ActorEntities, AThreadedActorIsPreparedAgainByARefreshWhenNoStreamThreadRuns)
{
    SuitWorld world;
    world.write("suit2.actor", SuitWorld::suit(""));
    // Built with false where suited() passes true, so this actor is not a synchronous one.
    ActorObject* actor = ActorWorld::makeActor(false);
    actor->prepare(world.templateOf("suit.actor"), false, false, false, false, true);
    ASSERT_TRUE(actor->IsPrepared());
    ASSERT_TRUE(actor->RefreshTemplateData(world.templateOf("suit2.actor")));
    EXPECT_TRUE(actor->IsPrepared());
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"arm.sleeve", "body.suit"}));
    // Nothing may stay queued, since no thread would come to finish it.
    EXPECT_TRUE(actor->HasNoDelayedProcesses());
    ActorWorld::destroyActor(actor);
}

// Unprepare has to release live entities and those still waiting for the end of the frame.
TEST(ActorEntities, UnprepareGivesBackEveryResource)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // Fading and then going back to mode 0 leaves replaced entities in m_entities, with no
    // RenderEnd to clear them.
    actor->CreateActorFadeEntity();
    actor->ReserveActorEntity();
    ASSERT_FALSE(actor->m_entities.empty());
    actor->unprepare();
    EXPECT_FALSE(actor->IsPrepared());
    EXPECT_TRUE(actor->m_entities.empty());
    EXPECT_TRUE(actor->m_skinnedEntities.empty());
    EXPECT_TRUE(actor->m_bodyParts.empty());
    EXPECT_TRUE(actor->m_animations.empty());
    EXPECT_EQ(actor->GetSkeleton(), nullptr);
    EXPECT_EQ(actor->GetAnimBlender(), nullptr);
    // A resource that is still found by name here would show that something kept it after
    // unprepare.
    for (const char* mesh : {"coat.skin", "glass.skin", "old.skin", "hat.mesh", "cuff.mesh"})
        EXPECT_EQ(MeshManager::Instance()->getByName(mesh), nullptr) << mesh;
    EXPECT_EQ(SkeletonManager::Instance()->getByName("chain.skel"), nullptr);
    EXPECT_EQ(AnimManager::Instance()->getByName("walk.anim"), nullptr);
    ActorWorld::destroyActor(actor);
}

TEST(ActorQueries, SkillLengthsAndChannels)
{
    ActorWorld world;
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    // A skill the template lacks answers length 0 and an empty channel, so callers have to use
    // HasSkill to tell it from a real skill of no length.
    const std::pair<const char*, std::int32_t> lengths[] = {
        {"wave", 1200}, {"idle", 99999999}, {"hop", 300}, {"missing", 0}};
    for (const auto& [skill, length] : lengths)
        EXPECT_EQ(actor.GetSkillTimeLength(skill), length) << skill;
    EXPECT_TRUE(actor.HasSkill("wave"));
    EXPECT_FALSE(actor.HasSkill("missing"));
    EXPECT_EQ(actor.GetActionChannel("missing"), "");
}

// The hat spans x 0 to 2 and the cuff, moved by 5, x 5 to 7. Rays fall along negative z from z =
// 10, so x = 1 meets the hat, x = 6 the cuff and x = 20 neither.
TEST(ActorQueries, RaysFindTheNearestShownMeshAndBoxesTheirMesh)
{
    SuitWorld world;
    world.write("rack.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
      <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><StaticMesh><FileName value="hat.mesh"/></StaticMesh>
      </BodyPart>
      <BodyPart MasterName="arm" SlaveName="sleeve" DefaultUse="true">
        <StaticMesh><FileName value="cuff.mesh"/><Position_X value="5"/></StaticMesh></BodyPart>
    </BodyParts></Actor>)");
    ActorObject* actor = world.suited("rack.actor");
    // The test meshes' box is (0, 0, -2) to (2, 2.5, 0).
    struct Case
    {
        const char* label;
        Vector3 origin;
        const char* filter;
        const char* bodyPart;
        // Null when the ray is expected to hit nothing; the loop then skips the output values.
        const char* mesh;
    };
    const Case cases[] = {
        {"the hat", {1.0f, 1.0f, 10.0f}, "", "body.suit", "hat.mesh"},
        {"the cuff", {6.0f, 1.0f, 10.0f}, "", "arm.sleeve", "cuff.mesh"},
        {"a filter the hat fails", {1.0f, 1.0f, 10.0f}, "cu", nullptr, nullptr},
        {"a one-letter filter is none", {1.0f, 1.0f, 10.0f}, "c", "body.suit", "hat.mesh"},
        {"nothing there", {20.0f, 1.0f, 10.0f}, "", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Ray ray;
        ray.origin = c.origin;
        ray.direction = Vector3(0.0f, 0.0f, -1.0f);
        String bodyPart;
        String mesh;
        Vector3 hit;
        Vector3 boxMin;
        Vector3 boxMax;
        ASSERT_EQ(actor->RayTestMeshes(ray, bodyPart, mesh, hit, boxMin, boxMax, c.filter), c.mesh != nullptr);
        if (c.mesh == nullptr)
            continue;
        EXPECT_EQ(bodyPart, c.bodyPart);
        EXPECT_EQ(mesh, c.mesh);
        // The ray enters through the face of the box at z = 0, its nearest side to an origin at z
        // = 10.
        EXPECT_NEAR(hit.z, 0.0f, 1e-4f);
    }
    // A see-through mesh is not hit.
    actor->SetTransparentPureColorMode("body.suit", "hat.mesh", 0.5f);
    Ray ray;
    ray.origin = Vector3(1.0f, 1.0f, 10.0f);
    ray.direction = Vector3(0.0f, 0.0f, -1.0f);
    String bodyPart;
    String mesh;
    Vector3 hit;
    Vector3 boxMin;
    Vector3 boxMax;
    // The ray that hit the hat in the first case now misses, with the mesh at alpha 0.5.
    EXPECT_FALSE(actor->RayTestMeshes(ray, bodyPart, mesh, hit, boxMin, boxMax, ""));

    Box box;
    // The box is asked for by mesh file name, not by body part, and includes the mesh's offset: x
    // from 0 + 5 to 2 + 5.
    ASSERT_TRUE(actor->GetBodyPartAABB("cuff.mesh", box));
    EXPECT_NEAR(box.vMin.x, 5.0f, 1e-4f);
    EXPECT_NEAR(box.vMax.x, 7.0f, 1e-4f);
    EXPECT_NEAR(box.vMax.y, 2.5f, 1e-4f);
    EXPECT_FALSE(actor->GetBodyPartAABB("missing.mesh", box));
    ActorWorld::destroyActor(actor);
}

// A refused slow-down answers 0 and leaves the actor's slow-down fields at 0. An accepted one
// answers the factor for the equalize phase: one second at speed 0.5 falls 0.5 behind, and one
// second at 1.5 makes that up.
TEST(ActorTimedSetUps, SlowDownsNeedAPositiveEqualizeTimeAndNoneRunning)
{
    struct Case
    {
        float equalizeTime;
        float answer;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{1.0f, 1.5f}})
    {
        SCOPED_TRACE(c.equalizeTime);
        ActorObject actor(false, true, 0, false, false);
        EXPECT_FLOAT_EQ(actor.BeginSlowDownWithDelay(0.2f, 0.5f, 1.0f, c.equalizeTime), c.answer);
        EXPECT_EQ(actor.m_fEqualizeTime, c.answer != 0.0f ? c.equalizeTime : 0.0f);
        EXPECT_EQ(actor.m_fSlowTime, c.answer != 0.0f ? 1.0f : 0.0f);
    }
    ActorObject running(false, true, 0, false, false);
    ActorTemplateData::SlowDown record;
    record.timeScale = 0.5f;
    record.durationTime = 1.0f;
    record.equalizeTime = 1.0f;
    running.BeginSlowDown(record);
    EXPECT_FLOAT_EQ(running.m_fEqualizeFactor, 1.5f);
    // Refused although its equalize time is positive, and the running factor of 0.5 is not
    // overwritten by 0.1.
    EXPECT_EQ(running.BeginSlowDownWithDelay(0.0f, 0.1f, 2.0f, 2.0f), 0.0f) << "one runs already";
    EXPECT_FLOAT_EQ(running.m_fSlowFactor, 0.5f);

    ActorTemplateData::ActorScale scale;
    scale.durationTime = 0.5f;
    scale.beginScale = 1.0f;
    scale.endScale = 2.0f;
    running.BeginScaleChange(scale);
    EXPECT_TRUE(running.m_bScaleChanging);
    // The rate is the change of scale per unit of time: (2 - 1) / 0.5 = 2.
    EXPECT_FLOAT_EQ(running.m_fScaleChangeRate, 2.0f);
    scale.endScale = 3.0f;
    running.BeginScaleChange(scale);
    EXPECT_FLOAT_EQ(running.m_fScaleChangeTo, 2.0f) << "ignored while one runs";
}

// An attack marked for replacement looks its id up in the manager's table. With two entries, ids 0
// and 2, id 0 starts "fire", id 1 is below the size but has no entry and starts nothing, and id 5
// lies beyond the table, so "arrow" starts itself.
TEST(ActorAttacks, ReplacementIdsAndTargets)
{
    struct Case
    {
        const char* label;
        std::int32_t replaceId;
        const char* started;
    };
    const Case cases[] = {
        {"an entry of the table", 0, "fire"},
        {"an id below the size without an entry", 1, nullptr},
        {"an id beyond the table", 5, "arrow"},
    };
    SuitWorld world;
    ActorManager::Instance()->m_attackReplacements = {{0, "fire"}, {2, "ice"}};
    SkillAttack fire;
    fire.firstName = "fire record";
    SkillAttackManager::Instance()->defineSkillAttack("fire", fire);
    ActorTemplateData::AttackEvent event;
    event.FileName = "arrow";
    event.IsCallBack = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SkillAttack arrow;
        arrow.replace = true;
        arrow.replaceId = c.replaceId;
        // Defined anew for each case, so the same event fires an attack with another replacement
        // id.
        SkillAttackManager::Instance()->defineSkillAttack("arrow", arrow);
        ActorObject* source = world.suited();
        ActorObject* target = world.suited();
        source->AddAttackTarget(target, 1);
        source->FireAttackEvent(event, "shoot", 7, 8, 3, 2);
        if (c.started == nullptr)
        {
            EXPECT_TRUE(target->m_skillAttacks.empty());
        }
        else
        {
            ASSERT_EQ(target->m_skillAttacks.size(), 1u);
            const SkillAttack& made = *target->m_skillAttacks[0];
            // Tells which definition was started: arrow has the flag set, while fire leaves it at
            // its default.
            EXPECT_EQ(made.replace, std::string(c.started) == "arrow");
            EXPECT_EQ(made.target, target);
            EXPECT_EQ(made.source, source);
            EXPECT_TRUE(made.marked && made.isRunning() && made.wantsWoundAction);
            EXPECT_EQ(made.secondName, "shoot");
            // The two extra values passed above are 7 and 8; only their sum is checked.
            EXPECT_EQ(made.extra1 + made.extra2, 15);
            EXPECT_EQ(made.attackIndex, 2);
            EXPECT_EQ(made.attackCount, 3);
        }
        // With a target given, the attack lives on the target and the source keeps none.
        EXPECT_TRUE(source->m_skillAttacks.empty());
        ActorWorld::destroyActor(source);
        ActorWorld::destroyActor(target);
    }

    // No target: the source keeps the attack, never replaced; a gone target leaves the list.
    ActorObject* source = world.suited();
    ActorObject* gone = world.suited();
    source->AddAttackTarget(nullptr, 0);
    source->AddAttackTarget(gone, 0);
    // Destroyed after it was added but before the attack fires, so the source must not reach it
    // through its list.
    ActorWorld::destroyActor(gone, true);
    source->FireAttackEvent(event, "shoot", 0, 0, 1, 0);
    ASSERT_EQ(source->m_skillAttacks.size(), 1u);
    EXPECT_TRUE(source->m_skillAttacks[0]->replace);
    // Of the two entries added, the one without a target remains.
    EXPECT_EQ(source->m_attackEvents.size(), 1u);
    ActorWorld::destroyActor(source);
}
}
