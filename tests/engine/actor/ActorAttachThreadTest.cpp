/*
 * Drives actors that load through the stream thread and checks what they wear before, between and
 * after its answers. The tests play the frame loop themselves: attaches, unloads and destruction
 * are queued, and their answers are handled while a test calls respondOnce or respondUntil. Where
 * the steps between matter, the shared ThreadRespondLimits value is lowered to one event and later
 * put back to its default. With the stream running, destroying an actor also takes answers, so
 * each such test waits for the destroy callback before its stream and world go out of scope.
 */
#include "tests/engine/actor/ActorAttachmentTestSupport.h"

#include "engine/actor/ActorThreadEvent.h"
#include "engine/thread/ThreadRespondLimits.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// A threaded actor of the dress, prepared on the running stream thread with its defaults worn.
ActorObject* preparedThreaded(DressWorld& world, RunningStreamThread& stream)
{
    // False asks for a threaded actor, whose default parts arrive only with the stream's answers.
    // The wait is an EXPECT, so the actor is returned even when it fails.
    ActorObject* actor = world.dressed(false);
    EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    return actor;
}

// Through the manager's destroy pass and the two destroy events, until the actor is deleted.
void destroyAndWait(RunningStreamThread& stream, ActorObject* actor)
{
    bool destroyed = false;
    // The flag lives outside the actor, so the wait never reads an object that may already be
    // deleted. The callback holds it by reference, which is why the function waits for it before
    // returning.
    actor->m_destroyCallback = [&] { destroyed = true; };
    ActorWorld::destroyActor(actor);
    EXPECT_TRUE(stream.respondUntil([&] { return destroyed; }));
}

// Only looks the mesh up and never requests it: a name the manager does not hold and a mesh still
// loading both give false.
bool meshLoaded(const char* name)
{
    const Resource* mesh = MeshManager::Instance()->getByName(name);
    return mesh != nullptr && mesh->isLoaded();
}
}

TEST(ActorAttachThreads, AttachSlaveOnAPreparedActor)
{
    struct Case
    {
        const char* label;
        const char* master;
        const char* slave;
        // The value given to the actor's m_bDeAttachAll before the attach; it decides whether worn
        // suits leave at once.
        bool deAttachAll;
        // Worn directly after AttachSlave returns, before any answer is handled.
        std::vector<std::string> atOnce;
        // Worn once every event of the actor has been answered.
        std::vector<std::string> answered;
        std::size_t resourceLost;
    };
    // An unknown slave falls back to its master's default, so "custom_suits" with "bogus" ends
    // with suit a and no message. "hat" has no default, so the same name there logs one lost
    // resource and changes nothing.
    const Case cases[] = {
        {"another slave frees the worn one at once",
         "hair",
         "hair_02",
         false,
         {"custom_suits.a"},
         {"custom_suits.a", "hair.hair_02"},
         0},
        {"the worn slave again", "hair", "hair_01", false, {"custom_suits.a", "hair.hair_01"},
         {"custom_suits.a", "hair.hair_01"}, 0},
        {"an unknown slave takes the default one", "custom_suits", "bogus", false, {"custom_suits.a", "hair.hair_01"},
         {"custom_suits.a", "hair.hair_01"}, 0},
        {"a master without a default is lost", "hat", "bogus", false, {"custom_suits.a", "hair.hair_01"},
         {"custom_suits.a", "hair.hair_01"}, 1},
        {"suits go before the answer", "custom_suits", "b", false, {"hair.hair_01"},
         {"custom_suits.b", "hair.hair_01"}, 0},
        {"the answer keeps the worn suits", "custom_suits", "b", true, {"custom_suits.a", "hair.hair_01"},
         {"custom_suits.a", "custom_suits.b", "hair.hair_01"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DressWorld world;
        RunningStreamThread stream;
        ActorObject* actor = preparedThreaded(world, stream);
        ASSERT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a", "hair.hair_01"}));
        // Created before the attach, because it counts only the messages logged from here on.
        const LoggedSince lost(std::string("there is resource lost actor:dress, ") + c.master + "." + c.slave + ".0");
        // With false, suit a goes at once and only b is worn in the end. With true, a stays and b
        // joins it.
        actor->m_bDeAttachAll = c.deAttachAll;
        actor->AttachSlave(c.master, c.slave, 0);
        EXPECT_EQ(wornBodyParts(*actor), c.atOnce);
        // Both conditions are needed: the actor must be ready and its event list empty, so that no
        // late answer can still change what is worn.
        EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && actor->m_threadEvents.empty(); }));
        EXPECT_EQ(wornBodyParts(*actor), c.answered);
        EXPECT_EQ(lost.count(), c.resourceLost);
        // The flag was set by hand and no detach event will clear it, so it is put back before the
        // actor is destroyed.
        actor->m_bDeAttachAll = false;
        destroyAndWait(stream, actor);
    }
}

TEST(ActorAttachThreads, OneSkinAnAnswerAndTheCounterFalls)
{
    DressWorld world;
    // The coat has three skins and coat2.skin is left unwritten, so the middle load is the one
    // that fails.
    world.writeSkin("coat1.skin", 3, {0});
    world.writeSkin("coat3.skin", 3, {0});
    RunningStreamThread stream;
    ActorObject* actor = preparedThreaded(world, stream);
    const std::size_t boxesBefore = world.errorBoxes().size();
    const LoggedSince failed("load mesh error : coat2.skin");
    // With one event handled at a time, the waits below can stop between the skins of a single
    // attach.
    ThreadRespondLimits::setMaxEventCount(1);
    ASSERT_TRUE(actor->AttachSlave("coat", "long", 0));
    // The count is of attaches, not of skins: three skins still make one.
    EXPECT_EQ(actor->GetPendingAttachCount(), 1);
    EXPECT_FALSE(actor->IsActorPrepared());
    // One answer a frame, and this event the only one: each step is one answer.
    ASSERT_TRUE(stream.respondUntil([&] { return meshLoaded("coat1.skin"); }));
    EXPECT_EQ(failed.count(), 0u);
    ASSERT_TRUE(stream.respondUntil([&] { return failed.count() == 1; })) << "the missing skin fails its load";
    EXPECT_FALSE(meshLoaded("coat3.skin"));
    ASSERT_TRUE(stream.respondUntil([&] { return meshLoaded("coat3.skin"); }));
    // All the loads have ended here, yet the part is not worn and the count stays at 1 until a
    // further answer finishes the attach.
    EXPECT_EQ(actor->m_bodyParts.count("coat"), 0u);
    EXPECT_EQ(actor->GetPendingAttachCount(), 1);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->GetPendingAttachCount() == 0; }));
    // The limit is static and would outlast this test, and the two attaches below need no single
    // steps.
    ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);

    const ActorObject::Body_Part_Info* coat = actor->FindBodyPart("coat");
    ASSERT_NE(coat, nullptr) << "the rest still attach";
    EXPECT_NE(coat->skins[0].entity, nullptr);
    // The failed skin keeps its place with a null entity, so the indices still follow the
    // template, and code walking the skins must expect null.
    EXPECT_EQ(coat->skins[1].entity, nullptr);
    EXPECT_NE(coat->skins[2].entity, nullptr);
    const std::vector<std::string> boxes = world.errorBoxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back(), "Error: load mesh error : [coat2.skin].");
    EXPECT_TRUE(actor->IsActorPrepared());

    actor->AttachSlave("hair", "hair_02", 0);
    actor->AttachSlave("custom_suits", "b", 0);
    EXPECT_EQ(actor->GetPendingAttachCount(), 2);
    EXPECT_TRUE(stream.respondUntil([&] { return actor->GetPendingAttachCount() == 0; }));
    // Hair and suit were replaced by their own attaches, while the coat stays, as neither touches
    // its master.
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"coat.long", "custom_suits.b", "hair.hair_02"}));
    destroyAndWait(stream, actor);
}

TEST(ActorAttachThreads, TheAlphaIsAppliedAgainWhenTheLastAttachEnds)
{
    DressWorld world;
    // Neither part has DefaultUse, so the actor is prepared wearing no hair and both attaches
    // below are its first.
    world.write("glass.actor", R"(<Actor Skeleton="rig.skel" Alpha="0.5"><BodyParts>
      <BodyPart MasterName="hair" SlaveName="hair_01"><Skin MeshName="hair1.skin"/></BodyPart>
      <BodyPart MasterName="hair" SlaveName="hair_02"><Skin MeshName="hair2.skin"/></BodyPart></BodyParts></Actor>)");
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(false);
    actor->prepare(world.templateOf("glass.actor"), false, false, false, false, true);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    actor->AttachSlave("hair", "hair_01", 0);
    actor->AttachSlave("hair", "hair_02", 0);
    // The actor stops being prepared while attaches are pending, so this wait ends only when both
    // are done. They share a master, so one hair remains.
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    // The template's alpha reached the hair worn last: a faded entity at half alpha.
    ASSERT_EQ(actor->m_skinnedEntities.size(), 1u);
    for (const SkinedEntity* entity : actor->m_skinnedEntities)
    {
        EXPECT_EQ(entity->getRenderType(), 3);
        EXPECT_FLOAT_EQ(entity->getAlphaColor().w, 0.5f);
    }
    destroyAndWait(stream, actor);
}

TEST(ActorAttachThreads, AnActorDestroyedWhileAttachingGoesCleanly)
{
    DressWorld world;
    world.writeSkin("coat1.skin", 3, {0});
    world.writeSkin("coat2.skin", 3, {0});
    world.writeSkin("coat3.skin", 3, {0});
    RunningStreamThread stream;
    // The number of answers handled before the destroy, so that the attach is interrupted at three
    // different points.
    for (const int answers : {0, 1, 2})
    {
        SCOPED_TRACE(answers);
        ActorObject* actor = preparedThreaded(world, stream);
        bool destroyed = false;
        actor->m_destroyCallback = [&] { destroyed = true; };
        ThreadRespondLimits::setMaxEventCount(1);
        actor->AttachSlave("coat", "long", 0);
        for (int i = 0; i < answers; ++i)
            stream.respondOnce();
        // Raised before the destroy, so that its events and those left of the attach are not held
        // to one at a time.
        ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);
        ActorWorld::destroyActor(actor);
        EXPECT_TRUE(stream.respondUntil([&] { return destroyed; }));
    }
    stream.respondOnce();
    // All three files exist in this test, so a reference kept by any interrupted attach would
    // leave its mesh in the manager.
    for (const char* name : {"coat1.skin", "coat2.skin", "coat3.skin"})
        EXPECT_EQ(MeshManager::Instance()->getByName(name), nullptr) << name << " went back";
}

TEST(ActorAttachThreads, AnEffectAddedBeforePreparationStartsAfterIt)
{
    DressWorld world;
    RunningStreamThread stream;
    // Deliberately not waited for: the calls below must meet an actor that is still preparing.
    ActorObject* actor = world.dressed(false);
    ActorObject::PluginEffectArgs args;
    args.name = "glow";
    args.effectFile = "2000.effect";
    args.loops = 3;
    // A queued effect has no total time yet, so the answer is 0, although three loops of this
    // effect last 6000 once it is started.
    EXPECT_EQ(actor->AddPluginEffect(args, 0), 0.0f);
    actor->DelPluginEffect("nothing", false);
    // The removal is queued even though no effect has that name: 2 parts, 1 effect and 1 removal
    // make 4.
    EXPECT_EQ(actor->m_delayedProcesses.size(), 4u) << "two default parts, the effect and its removal";
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    ASSERT_EQ(actor->m_pluginEffects.count("glow"), 1u);
    EXPECT_EQ(actor->m_pluginEffects.at("glow").effect->getState(), EffectSystem::ES_PLAYING);
    destroyAndWait(stream, actor);
}

TEST(ActorAttachThreads, UnloadAndDetachAllGoBehindTheAttaches)
{
    DressWorld world;
    RunningStreamThread stream;
    ActorObject* actor = preparedThreaded(world, stream);
    actor->AttachSlave("hair", "hair_02", 0);
    // Asked for while hair_02 is still in flight. If the unload ran ahead of the attach, the hair
    // would arrive afterwards and stay worn.
    actor->UnloadSlave("hair", "");
    EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && actor->m_threadEvents.empty(); }));
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a"}));
    actor->DeAttachAll();
    EXPECT_TRUE(actor->m_bDeAttachAll);
    // The flag stays set from the call until the detach has been answered, so it serves as the
    // sign of completion.
    EXPECT_TRUE(stream.respondUntil([&] { return !actor->m_bDeAttachAll; }));
    EXPECT_TRUE(actor->m_bodyParts.empty());
    destroyAndWait(stream, actor);
}

// The destroy event's detach-all step queues no event of its own: the destructor takes the body
// parts off after the destroy callback, and their skins go back.
TEST(ActorAttachThreads, TheDestroyEventLeavesTheBodyPartsToTheDestructor)
{
    DressWorld world;
    RunningStreamThread stream;
    ActorObject* actor = preparedThreaded(world, stream);
    ASSERT_TRUE(meshLoaded("hair1.skin"));
    std::vector<std::string> wornAtCallback;
    bool destroyed = false;
    actor->m_destroyCallback = [&] {
        // The callback is the last moment at which the actor can be read, so the list is copied
        // out here and compared later.
        wornAtCallback = wornBodyParts(*actor);
        destroyed = true;
    };
    ActorWorld::destroyActor(actor);
    ASSERT_TRUE(stream.respondUntil([&] { return destroyed; }));
    EXPECT_EQ(wornAtCallback, (std::vector<std::string>{"custom_suits.a", "hair.hair_01"}));
    // A detach-all event queued by the destroy step would still be counted in one of these two.
    EXPECT_EQ(stream.thread().GetRequestCount(), 0);
    EXPECT_EQ(stream.thread().GetRespondCount(), 0);
    EXPECT_EQ(MeshManager::Instance()->getByName("hair1.skin"), nullptr);
}

TEST(ActorAttachThreads, WithoutARunningStreamThreadTheChangesAreMadeAtOnce)
{
    DressWorld world;
    ActorObject* actor = nullptr;
    {
        // The inner scope ends the stream thread before the changes below, while the actor
        // prepared on it lives on.
        RunningStreamThread stream;
        actor = preparedThreaded(world, stream);
    }
    EXPECT_TRUE(actor->AttachSlave("hair", "hair_02", 0));
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a", "hair.hair_02"}));
    // Nothing was queued, so the count never has an answer to wait for.
    EXPECT_EQ(actor->GetPendingAttachCount(), 0);
    actor->UnloadSlave("hair", "");
    actor->DeAttachAll();
    EXPECT_TRUE(actor->m_bodyParts.empty());
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachThreads, ARefreshedTemplateForgetsTheAttachesInFlight)
{
    DressWorld world;
    RunningStreamThread stream;
    ActorObject* actor = preparedThreaded(world, stream);
    actor->AttachSlave("hair", "hair_02", 0);
    ASSERT_EQ(actor->GetPendingAttachCount(), 1);
    ASSERT_TRUE(actor->RefreshTemplateData(world.templateOf("dress.actor")));
    // The count falls with the refresh itself, not with the answer to the old attach.
    EXPECT_EQ(actor->GetPendingAttachCount(), 0);
    EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    // The result is the template's defaults: the hair_02 asked for before the refresh does not
    // come back.
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a", "hair.hair_01"}));
    destroyAndWait(stream, actor);
}
}
