/*
 * Checks how ActorManager creates, registers, reloads and ends actors, from the choice of the
 * template file to the deletion. An actor is loaded either at once or by events on a stream
 * thread, whose answers the tests pump with respondOnce and respondUntil. A live actor ends in
 * steps: DestroyActor marks it and drops its loads, preUpdateActors takes it out of the live sets,
 * and DestroyDelayActors deletes it, through a last event if one can be answered. CreationWorld
 * supplies the files and properties, built anew for each test and for each case of the
 * ActorCreationTable tests.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/support/RecordingDownloads.h"

#include "engine/actor/ActorManagerEvents.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/config/GlobalProperty.h"
#include "engine/model/MergeMeshManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace ZEPH
{
namespace
{
// The figure world with the fallback actor "empty.actor" (the figure's skeleton, no body part)
// and the global property table.
struct CreationWorld
{
    // The member world is complete before this body runs, so files can be written here. In the
    // same way the property table is destroyed in the destructor body, while the world still
    // stands.
    CreationWorld()
    {
        Singleton<GlobalProperty>::create();
        world.write("empty.actor", R"(<Actor name="empty" Skeleton="figure.skel" IsShowShadow="false"/>)");
    }
    ~CreationWorld() { Singleton<GlobalProperty>::destroy(); }

    static ActorManager& manager() { return *ActorManager::Instance(); }
    // Fixes the flags these tests do not vary. By default the load is asynchronous and no skill is
    // asked for.
    static ActorObject* create(const char* name, bool syncLoad = false, const char* skill = "")
    {
        return manager().CreateActor(name, skill, 0, false, true, syncLoad, false, false, true, true, true, false);
    }
    // Looks the template up without parsing it: a test below finds IsLoaded still false through
    // this call. The results are compared as pointers, so a match means the very same cached
    // template.
    static ActorTemplateData* cached(const char* name)
    {
        return ActorTemplateDataManager::Instance()->GetActorTemplateData(name, false);
    }

    ActorWorld world;
};

// For tests that need one world. The table tests use plain TEST instead and make a CreationWorld
// inside their loop, so that neither files nor cached templates pass from one case to the next.
class ActorCreation : public ::testing::Test, protected CreationWorld
{
};

TEST(ActorCreationTable, TheFileLayoutChoosesTheTemplateAndTheActorKeepsTheNameAskedFor)
{
    struct Case
    {
        const char* label;
        std::vector<const char*> files;
        bool isChina;
        const char* requested;
        const char* builtFrom;
    };
    // The path asked for wins over its bare file name: "a/b.actor" is used if it exists, otherwise
    // "b.actor". With IsChina set, a "_china" variant goes before the plain file, and "x/d.actor"
    // finds "d_china.actor" even with no "d.actor" there. If nothing fits, "empty.actor" is used.
    const Case cases[] = {
        {"only the pure file name", {"b.actor"}, false, "a/b.actor", "b.actor"},
        {"the path itself", {"a/b.actor", "b.actor"}, false, "a/b.actor", "a/b.actor"},
        {"china with its variant", {"c.actor", "c_china.actor"}, true, "c.actor", "c_china.actor"},
        {"china without a variant", {"c.actor"}, true, "c.actor", "c.actor"},
        {"not china, a variant there", {"c.actor", "c_china.actor"}, false, "c.actor", "c.actor"},
        {"china, the variant of the pure name", {"d_china.actor"}, true, "x/d.actor", "d_china.actor"},
        {"missing and not downloadable", {}, false, "gone.actor", "empty.actor"},
        {"an empty name", {}, false, "", "empty.actor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CreationWorld fixture;
        RecordingDownloads downloads;
        GlobalProperty::Instance()->setBoolProperty("IsChina", c.isChina);
        for (const char* file : c.files)
            fixture.world.write(file, R"(<Actor Skeleton="figure.skel"/>)");
        ActorObject* actor = CreationWorld::create(c.requested);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->GetTemplateData(), CreationWorld::cached(c.builtFrom));
        // The actor remembers the name it was asked for, even when it was built from a variant or
        // the fallback.
        EXPECT_EQ(actor->m_actorFileName, c.requested);
        EXPECT_TRUE(CreationWorld::manager().ValidActor(actor)) << "registered at once";
        EXPECT_NE(actor->GetSkeleton(), nullptr) << "prepared with the template";
        EXPECT_FALSE(actor->IsSyncLoad()) << "prepared, then asynchronous";
        // Only a missing named file is asked for.
        const bool missing = std::string(c.builtFrom) == "empty.actor" && *c.requested != '\0';
        EXPECT_EQ(downloads.asked, missing ? std::vector<std::string>{c.requested} : std::vector<std::string>{});
    }
}

// Each creation looks at the files as they are then: a template cached by an earlier creation
// stands neither for its file nor against a variant that came since.
TEST(ActorCreationTable, TheFilesAtEachCreationChooseTheTemplateOverWhatIsCached)
{
    struct Case
    {
        const char* label;
        bool isChina;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // get the world as their argument.
        void (*change)(ActorWorld&);
        const char* builtFrom;
    };
    const Case cases[] = {
        {"removed since", false, [](ActorWorld& w) { std::remove(w.pathOf("c.actor").c_str()); }, "empty.actor"},
        {"emptied since", false, [](ActorWorld& w) { w.write("c.actor", ""); }, "empty.actor"},
        {"a variant since, china", true,
         [](ActorWorld& w) { w.write("c_china.actor", R"(<Actor Skeleton="figure.skel"/>)"); }, "c_china.actor"},
        {"unchanged", true, [](ActorWorld&) {}, "c.actor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CreationWorld fixture;
        RecordingDownloads downloads;
        GlobalProperty::Instance()->setBoolProperty("IsChina", c.isChina);
        fixture.world.write("c.actor", R"(<Actor Skeleton="figure.skel"/>)");
        ActorObject* first = CreationWorld::create("c.actor", true);
        ASSERT_NE(first, nullptr);
        // Makes sure the plain template really is in the cache; otherwise the second creation
        // would prove nothing about preferring the files to it.
        ASSERT_EQ(first->GetTemplateData(), CreationWorld::cached("c.actor"));
        c.change(fixture.world);
        ActorObject* second = CreationWorld::create("c.actor", true);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetTemplateData(), CreationWorld::cached(c.builtFrom));
        EXPECT_EQ(second->m_actorFileName, "c.actor");
    }
}

TEST_F(ActorCreation, WithoutTheFallbackFileNothingIsMadeAndTheLineNamesTheFileAskedFor)
{
    // Even the fallback is gone now, which is the case in which CreateActor returns null and
    // registers nothing.
    std::remove(world.pathOf("empty.actor").c_str());
    EXPECT_EQ(create("gone.actor"), nullptr);
    EXPECT_EQ(create(""), nullptr);
    EXPECT_EQ(LogCapture::countContaining(
                  "ActorManager::CreateActor: ActorTemplate gone.actor is not loaded when creating actor"),
              1u);
    // The two spaces are meant: the name between them is empty, as it was asked for.
    EXPECT_EQ(LogCapture::countContaining("ActorManager::CreateActor: ActorTemplate  is not loaded"), 1u);
    EXPECT_TRUE(manager().getSceneActors().empty());
}

TEST_F(ActorCreation, ASkillAskedForIsPlayedWithItsRequest)
{
    // Loaded synchronously, so the skill has been started by the time create returns and its
    // request can be read back without waiting.
    ActorObject* actor = create("figure.actor", true, "wave");
    const SkillPlayInfo& played = actor->GetSkillSystem().GetLastPlay();
    EXPECT_EQ(played.SkillName, "wave");
    EXPECT_EQ(played.Speed, 1.0f);
    EXPECT_EQ(played.StartOffset, 0);
    EXPECT_EQ(played.PassValue1, -1);
    EXPECT_EQ(played.PassValue2, -1);
    EXPECT_TRUE(played.PlaySound);
    EXPECT_FALSE(played.PlayOnChildren);
    EXPECT_FALSE(played.KeepPreviousEvents);
    EXPECT_TRUE(played.CameraObjectName.empty());
}

TEST_F(ActorCreation, UIActorsJoinTheirOwnSet)
{
    ActorObject* actor = manager().CreateActorWithDefaults("figure.actor", "", true, false, false, true, true, true);
    EXPECT_EQ(manager().getUIActors().count(actor), 1u);
    // The two sets are separate: a UI actor is never listed among the scene actors, yet ValidActor
    // accepts it, as later tests show.
    EXPECT_TRUE(manager().getSceneActors().empty());
    EXPECT_TRUE(actor->m_bUIActor);
    EXPECT_FALSE(actor->m_bCastShadow) << "a UI actor casts no shadow";
}

// The create event polls the working name, the fallback file, and rebuilds the actor from it;
// a fallback template still unparsed is loaded by the answer.
TEST_F(ActorCreation, ADownloadingFileIsLiveOnlyOnceItsCreateEventIsAnswered)
{
    RecordingDownloads downloads;
    // The download is reported as started, so the file may still come. That is what makes the
    // actor wait for a create event; with "gone.actor" in the table above no download started and
    // the actor was live at once.
    downloads.starts = true;
    RunningStreamThread stream;
    ActorObject* actor = create("far/away.actor");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(downloads.asked, std::vector<std::string>{"far/away.actor"});
    EXPECT_FALSE(manager().ValidActor(actor));
    // While it waits, the actor already carries the fallback template, so it is never without one.
    EXPECT_EQ(actor->GetTemplateData(), cached("empty.actor"));
    EXPECT_EQ(manager().getPendingLoadCount(actor), 0u) << "a downloading actor loads through its create event";
    ASSERT_TRUE(stream.respondUntil([&] { return manager().ValidActor(actor); }));
    EXPECT_EQ(actor->GetTemplateData(), cached("empty.actor"));
    EXPECT_EQ(actor->m_actorFileName, "far/away.actor");
    EXPECT_TRUE(cached("empty.actor")->IsLoaded.load());
    EXPECT_NE(actor->GetSkeleton(), nullptr);
}

// Destroyed before its create event is answered, the actor never becomes live and goes through
// the destroy pass; the sanitizer build shows any touch of it by the event's answer.
TEST_F(ActorCreation, DestroyActorOnAnActorWaitingForItsCreateEventEndsIt)
{
    RecordingDownloads downloads;
    downloads.starts = true;
    RunningStreamThread stream;
    ActorObject* actor = create("far/away.actor");
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(manager().getWaitingCreateCount(), 1u);
    bool destroyed = false;
    actor->m_destroyCallback = [&] { destroyed = true; };
    // A waiting actor is in no live set, so it goes straight to the delayed list without a
    // preUpdateActors call in between.
    manager().DestroyActor(actor);
    EXPECT_EQ(manager().getWaitingCreateCount(), 0u);
    EXPECT_EQ(manager().getDelayDestroyCount(), 1u);
    EXPECT_FALSE(manager().ValidActor(actor));
    manager().DestroyDelayActors(false);
    ASSERT_TRUE(stream.respondUntil([&] { return destroyed; }));
    // A few more rounds after the deletion, so that a create event wrongly left in the queue would
    // get its chance to act.
    for (int i = 0; i < 5; ++i)
        stream.respondOnce();
    EXPECT_FALSE(manager().ValidActor(actor)) << "the aborted create event made nothing live";
    EXPECT_TRUE(manager().getSceneActors().empty());
}

TEST_F(ActorCreation, AThreadedTemplateIsParsedInItsLoadEventsAnswer)
{
    RunningStreamThread stream;
    ActorObject* actor = create("figure.actor", false, "wave");
    // Being live and being prepared are separate: the actor is registered inside CreateActor but
    // has no parsed template until its load event is answered. Callers on this path have to check
    // IsActorPrepared.
    EXPECT_TRUE(manager().ValidActor(actor));
    EXPECT_FALSE(cached("figure.actor")->IsLoaded.load()) << "not parsed inside CreateActor";
    EXPECT_EQ(manager().getPendingLoadCount(actor), 1u);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    EXPECT_EQ(manager().getPendingLoadCount(actor), 0u);
    EXPECT_EQ(actor->GetTemplateData(), cached("figure.actor"));
    // The skill was asked for before there was anything to play it with. It is kept and started
    // once the load is answered.
    EXPECT_EQ(actor->GetSkillSystem().GetLastPlay().SkillName, "wave");
}

TEST_F(ActorCreation, ATemplateWithoutSkeletonSwitchesToTheErrorActor)
{
    // This file exists and parses, so it is not replaced by "empty.actor"; the missing skeleton is
    // noticed only after loading, and the error actor steps in then.
    world.write("boneless.actor", R"(<Actor name="boneless"/>)");
    world.write("Error_actor_Bone_error.actor", R"(<Actor name="error" Skeleton="figure.skel"/>)");
    RunningStreamThread stream;
    ActorObject* actor = create("boneless.actor");
    // Waits on the pending load, because it stays queued until the switch to the error actor is
    // done.
    ASSERT_TRUE(stream.respondUntil([&] { return manager().getPendingLoadCount(actor) == 0; }));
    EXPECT_EQ(actor->GetTemplateData(), cached("Error_actor_Bone_error.actor"));
    EXPECT_NE(actor->GetSkeleton(), nullptr);
    EXPECT_EQ(actor->m_actorFileName, "boneless.actor");
}

// A template whose file cannot be parsed keeps its load event answered until the actor goes.
TEST_F(ActorCreation, AFailingTemplateLoadIsAnsweredAgainUntilDestroyActorAbortsIt)
{
    // An unfinished tag: the file is there, so the template is chosen and its load queued, but
    // parsing fails at every answer.
    world.write("broken.actor", "<Actor");
    RunningStreamThread stream;
    ActorObject* actor = create("broken.actor");
    ASSERT_EQ(manager().getPendingLoadCount(actor), 1u);
    // Ten rounds give the failing load several answers, none of which may drop it or prepare the
    // actor.
    for (int i = 0; i < 10; ++i)
        stream.respondOnce();
    EXPECT_EQ(manager().getPendingLoadCount(actor), 1u) << "still queued";
    EXPECT_FALSE(actor->IsActorPrepared());

    manager().DestroyActor(actor);
    // DestroyActor cancels the load at once, while the actor itself stays valid until
    // preUpdateActors.
    EXPECT_EQ(manager().getPendingLoadCount(actor), 0u);
    EXPECT_TRUE(manager().ValidActor(actor)) << "valid until the next frame";
    manager().preUpdateActors();
    EXPECT_FALSE(manager().ValidActor(actor));
    // The aborted request goes without an answer; the actor is deleted through its events.
    bool destroyed = false;
    actor->m_destroyCallback = [&] { destroyed = true; };
    manager().DestroyDelayActors(false);
    EXPECT_TRUE(stream.respondUntil([&] { return destroyed; }));
    EXPECT_EQ(manager().getDelayDestroyCount(), 0u);
}

TEST_F(ActorCreation, ValidActorHoldsUntilTheFrameAfterDestroyActor)
{
    ActorObject* actor = create("figure.actor", true, "idle");
    // Null is allowed in both calls: it is not a valid actor, and destroying it changes nothing
    // for the real one.
    EXPECT_FALSE(manager().ValidActor(nullptr));
    manager().DestroyActor(nullptr);
    EXPECT_TRUE(manager().ValidActor(actor));
    manager().DestroyActor(actor);
    // Code that still holds the pointer in this frame may go on using it. The request is only
    // noted in m_bDestroyRequested, and the skill is stopped right away.
    EXPECT_TRUE(manager().ValidActor(actor));
    EXPECT_TRUE(actor->m_bDestroyRequested);
    EXPECT_FALSE(actor->GetSkillSystem().IsPlaying()) << "its skill stopped";
    manager().preUpdateActors();
    EXPECT_FALSE(manager().ValidActor(actor));
    // Out of the live sets but not deleted: the actor waits in the delayed list for
    // DestroyDelayActors.
    EXPECT_EQ(manager().getDelayDestroyCount(), 1u);
}

// Forced, synchronous, or with no stream thread running: nothing would answer a pre-destroy event.
TEST_F(ActorCreation, TheDestroyPassDeletesAtOnceWhenNoEventCouldFollow)
{
    struct Case
    {
        const char* label;
        bool syncLoad;
        bool force;
        bool streamRuns;
    };
    // Each case has one reason for deleting at once: the force flag, the actor's own sync mark, or
    // the lack of a stream thread.
    for (const Case& c : {Case{"forced threaded actor", false, true, true}, Case{"synchronous actor", true, false, true},
                          Case{"no stream thread", false, false, false}})
    {
        SCOPED_TRACE(c.label);
        std::optional<RunningStreamThread> stream;
        if (c.streamRuns)
            stream.emplace();
        ActorObject* actor = create("figure.actor", true);
        // Set after creation, because an actor created synchronously is asynchronous again once
        // prepared. The destroy pass goes by this later value.
        actor->SetSyncLoad(c.syncLoad);
        bool destroyed = false;
        actor->m_destroyCallback = [&] { destroyed = true; };
        manager().DestroyActor(actor);
        manager().preUpdateActors();
        manager().DestroyDelayActors(c.force);
        // No answer is pumped between the pass and this check, so the deletion must have happened
        // inside DestroyDelayActors.
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(manager().getDelayDestroyCount(), 0u);
    }
}

// The delayed actors of a reloaded template are left to the destroy pass, their events cancelled;
// the live ones move to the new template. The sanitizer build shows any touch of the old one.
TEST_F(ActorCreation, AReloadKeepsDelayedActorsOfTheOldTemplateForTheDestroyPass)
{
    // A skeleton that stays in download keeps the prepare event of the actor queued, so the reload
    // meets an actor with work still open.
    registerSkeleton<DownloadingSkeleton>("figure.skel");
    ActorTemplateData* old = world.templateOf("figure.actor");
    RunningStreamThread stream;
    ActorObject* live = create("figure.actor");
    ActorObject* leaving = create("figure.actor");
    ASSERT_FALSE(leaving->m_threadEvents.empty()) << "its prepare event waits for the skeleton";
    // Together with the next line this moves one of the two actors to the delayed list before the
    // reload; the other stays live. The reload has to treat them differently.
    manager().DestroyActor(leaving);
    manager().preUpdateActors();
    bool destroyed = false;
    leaving->m_destroyCallback = [&] { destroyed = true; };

    ASSERT_TRUE(ActorTemplateDataManager::Instance()->ReloadTemplate("figure.actor"));
    EXPECT_NE(cached("figure.actor"), old);
    EXPECT_EQ(live->GetTemplateData(), cached("figure.actor"));
    EXPECT_FALSE(destroyed) << "not deleted by the reload";
    // The old template goes with the reload, so the delayed actor must let go of it and of the
    // events that would read it.
    EXPECT_EQ(leaving->GetTemplateData(), nullptr);
    EXPECT_TRUE(leaving->m_threadEvents.empty());
    manager().DestroyDelayActors(false);
    ASSERT_TRUE(stream.respondUntil([&] { return destroyed; }));
}

TEST_F(ActorCreation, RefreshRefusesANullTemplate)
{
    ActorTemplateData* figure = world.templateOf("figure.actor");
    // Either side may be null and must be refused, the old template as well as the new one.
    EXPECT_FALSE(manager().RefreshActors(nullptr, figure));
    EXPECT_FALSE(manager().RefreshActors(figure, nullptr));
}

// An unloaded template takes its live actors out of the sets, with their queued events and loads.
TEST_F(ActorCreation, AnUnloadedTemplateSendsItsActorsToTheDestroyPass)
{
    RunningStreamThread stream;
    // Three actors for three questions: one with its load still queued, one in the UI set, and one
    // of another template that has to stay untouched.
    ActorObject* threaded = create("figure.actor");
    ActorObject* ui = manager().CreateActorWithDefaults("figure.actor", "", true, false, false, true, true, true);
    ActorObject* other = create("empty.actor", true);
    ASSERT_EQ(manager().getPendingLoadCount(threaded), 1u);
    std::vector<bool> destroyed(2, false);
    threaded->m_destroyCallback = [&] { destroyed[0] = true; };
    ui->m_destroyCallback = [&] { destroyed[1] = true; };

    ASSERT_TRUE(ActorTemplateDataManager::Instance()->UnloadByFile("figure.actor"));
    EXPECT_FALSE(manager().ValidActor(threaded));
    EXPECT_FALSE(manager().ValidActor(ui));
    EXPECT_TRUE(manager().ValidActor(other));
    EXPECT_EQ(threaded->GetTemplateData(), nullptr);
    EXPECT_EQ(manager().getPendingLoadCount(threaded), 0u);
    // Both are already in the delayed list, without DestroyActor or preUpdateActors: their
    // template is gone, so they cannot stay live until the next frame.
    EXPECT_EQ(manager().getDelayDestroyCount(), 2u);
    manager().DestroyDelayActors(false);
    ASSERT_TRUE(stream.respondUntil([&] { return destroyed[0] && destroyed[1]; }));
    // A null template is accepted and does nothing.
    manager().DestoryActorByTemplateData(nullptr);
}

TEST_F(ActorCreation, ReleaseDeletesSceneAndDelayedActorsAndTheOwnedManagers)
{
    // Held in an optional so that the thread can be stopped in the middle of the test, before
    // Release.
    std::optional<RunningStreamThread> stream(std::in_place);
    ActorObject* loading = create("figure.actor");
    ActorObject* leaving = create("empty.actor", true);
    ActorObject* ui = manager().CreateActorWithDefaults("empty.actor", "", true, false, false, true, true, true);
    // Only the two actors that Release has to delete count here. The UI actor gets no callback, as
    // it must survive.
    int destroyed = 0;
    loading->m_destroyCallback = [&] { ++destroyed; };
    leaving->m_destroyCallback = [&] { ++destroyed; };
    manager().DestroyActor(leaving);
    manager().preUpdateActors();
    // Both managers exist before Release, so the null checks at the end show that it was Release
    // that destroyed them.
    EXPECT_NE(Singleton<MergeMeshManager>::Instance(), nullptr);
    EXPECT_NE(Singleton<SkillAttackManager>::Instance(), nullptr);

    // As at shut-down: the stream thread stops first.
    stream.reset();
    manager().Release();
    EXPECT_EQ(destroyed, 2);
    // The actor has been deleted by now. Its address may still be asked about, but not
    // dereferenced.
    EXPECT_EQ(manager().getPendingLoadCount(loading), 0u);
    EXPECT_TRUE(manager().getSceneActors().empty());
    EXPECT_EQ(manager().getUIActors().count(ui), 1u) << "UI actors are their windows'";
    // The templates are gone: the UI actor holds nothing of them (its deletion at the end of the
    // test reads none, which the sanitizer build judges).
    EXPECT_EQ(ui->GetTemplateData(), nullptr);
    EXPECT_FALSE(ui->IsActorPrepared());
    // The template manager is gone as well, so cached() cannot be used after this point.
    EXPECT_EQ(ActorTemplateDataManager::Instance(), nullptr);
    EXPECT_EQ(Singleton<MergeMeshManager>::Instance(), nullptr);
    EXPECT_EQ(Singleton<SkillAttackManager>::Instance(), nullptr);
}

// The mark an actor carries answers as the search of the sets does, through every way in and out.
TEST_F(ActorCreation, HoldsLiveActorAnswersAsValidActorThroughEveryMove)
{
    // Compares the two answers on every call and returns the shared one. HoldsLiveActor reads the
    // actor itself, so this may only be given actors that have not been deleted.
    const auto holds = [](ActorObject* actor) {
        const bool held = ActorManager::HoldsLiveActor(*actor);
        EXPECT_EQ(held, manager().ValidActor(actor));
        return held;
    };
    // Made directly and never registered, so it starts without the mark. It lives on the stack and
    // is gone before the fixture's world is torn down.
    ActorObject loose(false, true, 0, false, false);
    EXPECT_FALSE(holds(&loose)) << "made outside the manager";
    ActorObject* destroyed = create("figure.actor", true);
    ActorObject* unloaded = create("empty.actor", true);
    ActorObject* ui = manager().CreateActorWithDefaults("figure.actor", "", true, false, false, true, true, true);
    for (ActorObject* actor : {destroyed, unloaded, ui})
        EXPECT_TRUE(holds(actor));

    manager().DestroyActor(destroyed);
    EXPECT_TRUE(holds(destroyed)) << "until the next frame";
    manager().preUpdateActors();
    // Still allowed to be read, since DestroyDelayActors has not run and the actor only sits in
    // the delayed list.
    EXPECT_FALSE(holds(destroyed));
    // Removal by template clears the mark at once, with no frame in between as with DestroyActor.
    // The UI actor comes from another template and keeps its mark.
    manager().DestoryActorByTemplateData(cached("empty.actor"));
    EXPECT_FALSE(holds(unloaded));
    EXPECT_TRUE(holds(ui));

    // Release deletes the two delayed actors, so only the UI actor may be asked about after it.
    manager().Release();
    EXPECT_TRUE(holds(ui)) << "UI actors stay in their set";
}
}
}
