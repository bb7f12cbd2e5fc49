/*
 * Runs actors against a real StreamThread: the worker carries out the first half of each event,
 * and the main thread answers it when the test calls RespondEvents. An actor's preparation
 * therefore moves on only while a test is answering, which lets the cases queue calls, destroy the
 * actor or look at a single step in between. Calls made too early wait in the actor's two delayed
 * lists and are replayed at the end of preparation, some of them as new events. The last cases
 * check the byte count the actor keeps for such waiting calls against the reservation made before
 * them. The world is declared before the stream thread throughout, so the thread shuts down before
 * the managers it uses are destroyed.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/animation/Animation.h"
#include "engine/thread/ThreadRespondLimits.h"
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/thread/GateEvent.h"
#include "tests/support/RecordingDownloads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <random>

namespace ZEPH
{
namespace
{
// What the worker did, in order.
struct WorkerLog
{
    // Guards the entries, as the worker may add one while the test is reading.
    std::mutex lock;
    std::vector<std::string> entries;
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(entry);
    }
    // Returns a copy made under the lock, so the test can look through it while the worker goes on
    // writing.
    std::vector<std::string> copy()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};

// Records its worker step and its answer.
class RecordingEvent : public ThreadEvent
{
public:
    // Keeps references to both lists, so they must live until the event has been answered or
    // dropped.
    RecordingEvent(WorkerLog& worker, std::vector<std::string>& answers, std::int32_t level)
        : m_worker(worker), m_answers(answers), m_nLevel(level)
    {
    }
    // The queue deletes it, which is why the tests hand over a new one and keep no pointer.
    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return m_nLevel; }
    bool ProcessEvent() override
    {
        m_worker.add("recorder");
        return true;
    }
    bool RespondEvent() override
    {
        // Needs no lock, unlike the worker's log: answers are given on the thread that calls
        // RespondEvents, which is the test's own.
        m_answers.push_back("recorder");
        return true;
    }

private:
    WorkerLog& m_worker;
    std::vector<std::string>& m_answers;
    std::int32_t m_nLevel;
};

// Tells the log when the worker prepares it.
struct ObservedSkeleton : Skeleton
{
    using Skeleton::Skeleton;
    bool prepare() override
    {
        // The main thread may prepare the skeleton as well, and that would say nothing about the
        // order of the queue, so only calls from another thread are logged. The real preparation
        // follows in either case.
        if (log != nullptr && std::this_thread::get_id() != mainThread)
            log->add("skeleton");
        return Skeleton::prepare();
    }
    // Null until the test sets it, which must happen before the stream thread starts, since the
    // worker reads it without a lock.
    WorkerLog* log = nullptr;
    // Taken when the skeleton is constructed, so it has to be registered from the test's thread.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Counts its runs and deletions.
struct CountedProcess : ActorDelayedProcess
{
    CountedProcess(const char* name, std::vector<std::string>& runs, int& deleted)
        : m_name(name), m_runs(runs), m_deleted(deleted)
    {
    }
    // Runs and deletions are counted apart, because a call that was dropped must show a deletion
    // without a run.
    ~CountedProcess() override { ++m_deleted; }
    void Run(ActorObject*) override { m_runs.push_back(m_name); }

    std::string m_name;
    std::vector<std::string>& m_runs;
    int& m_deleted;
};

// Gives the pending prepare event, or null when there is none, which also means that preparation
// has ended or never went to the thread. The event destroys itself after its last answer, so the
// pointer must not be used beyond that.
ActorPrepareEvent* prepareEventOf(const ActorObject* actor)
{
    for (ActorThreadEvent* event : actor->m_threadEvents)
        if (auto* prepare = dynamic_cast<ActorPrepareEvent*>(event))
            return prepare;
    return nullptr;
}

void prepareFigure(ActorWorld& world, ActorObject* actor)
{
    actor->prepare(world.templateOf("figure.actor"), true, false, false, false, true);
}

// A new actor whose preparation waits on the worker until the test opens the gate.
ActorObject* prepareBehindGate(ActorWorld& world, RunningStreamThread& stream, std::atomic<bool>& open)
{
    // Made with the synchronous flag off; otherwise prepare() would do all the work at once and
    // the gate would hold nothing back.
    ActorObject* actor = ActorWorld::makeActor(false);
    stream.thread().AddRequest(new GateEvent(open), false);
    prepareFigure(world, actor);
    return actor;
}

// Every file downloads until the test says the downloads are over; read by the worker.
class DownloadsUntilTold : public RecordingDownloads
{
public:
    // Asked from the worker while the test changes the flag, hence the atomic.
    bool isDownloading(const String&) override { return downloading.load(); }
    std::atomic<bool> downloading{true};
};
}

// A request that was already queued must not delay an actor: the recorder goes in before the
// prepare event, yet the worker has to reach the skeleton first.
TEST(ActorObjectThreads, ThePrepareEventGoesToTheFrontOfTheQueue)
{
    ActorWorld world;
    WorkerLog log;
    auto* skeleton = registerSkeleton<ObservedSkeleton>("figure.skel");
    // Set before the stream thread exists, so the worker cannot see a half-made setup.
    skeleton->log = &log;
    RunningStreamThread stream;
    std::atomic<bool> open{false};
    std::vector<std::string> answers;
    stream.thread().AddRequest(new GateEvent(open), false);
    stream.thread().AddRequest(new RecordingEvent(log, answers, 1), false);
    ActorObject* actor = ActorWorld::makeActor(false);
    prepareFigure(world, actor);
    ASSERT_NE(prepareEventOf(actor), nullptr);
    open = true;
    // Waits for both, since the actor may be ready before the recorder has been answered.
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && answers.size() == 1; }));
    const std::vector<std::string> order = log.copy();
    // At least two, not exactly: the skeleton may be prepared more than once. The first and the
    // last entry settle the order whatever lies between them.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "skeleton");
    EXPECT_EQ(order.back(), "recorder");
    EXPECT_TRUE(actor->m_threadEvents.empty());
}

TEST(ActorObjectThreads, PreparationTakesOneAnswerAStep)
{
    ActorWorld world;
    RunningStreamThread stream;
    // With one answer for each RespondEvents call, every step can be seen alone; under the default
    // limit several could pass in one call.
    ThreadRespondLimits::setMaxEventCount(1);
    ActorObject* actor = ActorWorld::makeActor(false);
    prepareFigure(world, actor);
    ActorPrepareEvent* event = prepareEventOf(actor);
    ASSERT_NE(event, nullptr);
    // The event already stands at step 1 before any answer is given.
    EXPECT_EQ(event->GetStep(), 1);
    EXPECT_EQ(actor->GetAnimBlender(), nullptr);
    // The default body parts wait as attach calls, in the template's order.
    EXPECT_EQ(actor->m_delayedProcesses.size(), 2u);

    stream.respondOnce();
    EXPECT_NE(actor->GetAnimBlender(), nullptr) << "step 1 made the blender";
    // From 1 straight to 3: step 2 takes no answer of its own, so the whole preparation needs
    // three.
    EXPECT_EQ(event->GetStep(), 3);
    EXPECT_FALSE(actor->IsActorPrepared());
    stream.respondOnce();
    EXPECT_EQ(event->GetStep(), 4);
    EXPECT_FALSE(actor->IsActorPrepared());
    stream.respondOnce();
    // From here on the event is not read again, because its last answer may have destroyed it.
    EXPECT_TRUE(actor->IsPrepared());
    EXPECT_TRUE(actor->GetSkillSystem().IsInitialised());
    // The replayed attaches go through the stream thread.
    EXPECT_EQ(actor->GetPendingAttachCount(), 2);
    // The two questions differ. IsPrepared() turns true when the steps are done, while
    // IsActorPrepared() also waits for the two attaches still on their way.
    EXPECT_FALSE(actor->IsActorPrepared());
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    EXPECT_TRUE(actor->m_threadEvents.empty());
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"body.coat", "head.cap"}));
    // The limit is shared by the whole process, so it is put back for the cases that follow.
    ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);
}

TEST(ActorObjectThreads, AnAnimationWithoutANameIsDroppedByTheFirstPrepareAnswer)
{
    ActorWorld world;
    world.write("unnamed.actor", R"(<Actor Skeleton="figure.skel"><Anims><Anim Name=""/><Anim Name="walk.anim"/>
        </Anims></Actor>)");
    RunningStreamThread stream;
    // One answer a call, so that the state after the first answer can be caught before the next
    // one changes it.
    ThreadRespondLimits::setMaxEventCount(1);
    ActorObject* actor = ActorWorld::makeActor(false);
    actor->prepare(world.templateOf("unnamed.actor"), false, false, false, false, true);
    ASSERT_NE(prepareEventOf(actor), nullptr);
    // The names are not looked at when prepare() is called, so the unnamed animation is still
    // counted here. The first answer drops it, before the blender is made.
    EXPECT_EQ(actor->m_animations.size(), 2u) << "held until the first answer";
    // The blender appears in the same answer that does the drop, which makes it the sign to wait
    // for.
    ASSERT_TRUE(stream.respondUntil([&] { return actor->GetAnimBlender() != nullptr; }));
    ASSERT_EQ(actor->m_animations.size(), 1u);
    EXPECT_EQ((*actor->m_animations.begin())->getName(), "walk.anim");
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    EXPECT_EQ(actor->m_animations.size(), 1u);
    ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);
}

// Order holds within a list, and the second list runs after the whole first one. That is why
// "overlay", pushed between the other two, comes out last.
TEST(ActorObjectThreads, QueuedCallsReplayInCallOrderWithOverlayColoursLast)
{
    ActorWorld world;
    RunningStreamThread stream;
    std::atomic<bool> open{false};
    ActorObject* actor = prepareBehindGate(world, stream, open);
    std::vector<std::string> runs;
    int deleted = 0;
    // Takes the default body parts' attach calls out, so that the lists hold only what this case
    // pushes. After take() the caller owns the processes and has to delete them.
    for (auto* process : actor->m_delayedProcesses.take())
        delete process;
    actor->m_delayedProcesses.push(new CountedProcess("first", runs, deleted));
    actor->m_delayedProcesses2.push(new CountedProcess("overlay", runs, deleted));
    actor->m_delayedProcesses.push(new CountedProcess("second", runs, deleted));
    actor->SetOverlayColor("coat", Color{1.0f, 0.0f, 0.0f, 1.0f});
    // The colour joined the second list beside "overlay", without any event, because the actor is
    // not prepared yet.
    EXPECT_EQ(actor->m_delayedProcesses2.size(), 2u);
    open = true;
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second", "overlay"}));
    // Each process is deleted once after its run, and both lists end empty.
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(actor->m_delayedProcesses.empty());
    EXPECT_TRUE(actor->m_delayedProcesses2.empty());
    // Replayed on the prepared actor, the overlay colour goes through its event.
    EXPECT_EQ(actor->m_threadEvents.size(), 1u);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->m_threadEvents.empty(); }));
}

// Before preparation PlaySkill can only answer from the template, and it keeps the call for later.
// The replay carries over most of the request, but it starts from the beginning and with sound,
// whatever the call asked for.
TEST(ActorObjectThreads, SkillsPlayedBeforePreparationAnswerTheTemplateLengthAndReplay)
{
    ActorWorld world;
    RunningStreamThread stream;
    std::atomic<bool> open{false};
    ActorObject* actor = prepareBehindGate(world, stream, open);
    SkillPlayInfo idle;
    idle.SkillName = "idle";
    EXPECT_EQ(actor->PlaySkill(idle), 99999999);
    SkillPlayInfo wave;
    wave.SkillName = "wave";
    // Every field here differs from what the replay would have if it built a new request, so each
    // check below shows whether that field was carried over.
    wave.Speed = 1.5f;
    wave.StartOffset = 400;
    wave.PlaySound = false;
    wave.KeepPreviousEvents = true;
    wave.PassValue1 = 11;
    wave.PassValue2 = 12;
    wave.CameraObjectName = "cam";
    // The plain template length: neither the speed (1200 / 1.5 would be 800) nor the offset of 400
    // shortens it.
    EXPECT_EQ(actor->PlaySkill(wave), 1200);
    open = true;
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    const SkillSystem& skills = actor->GetSkillSystem();
    EXPECT_EQ(skills.GetPlayCount(), 2);
    const SkillPlayInfo& last = skills.GetLastPlay();
    EXPECT_EQ(last.SkillName, "wave");
    // The offset of 400 and the silenced sound are the two values that the replay does not keep.
    EXPECT_EQ(last.StartOffset, 0);
    EXPECT_TRUE(last.PlaySound);
    EXPECT_FLOAT_EQ(last.Speed, 1.5f);
    EXPECT_TRUE(last.KeepPreviousEvents);
    EXPECT_EQ(last.PassValue1, 11);
    EXPECT_EQ(last.PassValue2, 12);
    EXPECT_EQ(last.CameraObjectName, "cam");
    EXPECT_TRUE(skills.IsPlaying());

    ActorObject* stopped = ActorWorld::makeActor(false);
    prepareFigure(world, stopped);
    stopped->PlaySkill(idle);
    // The stop is queued behind the play and replayed after it, so the skill counts as played once
    // but is no longer running.
    stopped->StopSkill(false, 0);
    ASSERT_TRUE(stream.respondUntil([&] { return stopped->IsActorPrepared(); }));
    EXPECT_EQ(stopped->GetSkillSystem().GetPlayCount(), 1);
    EXPECT_FALSE(stopped->GetSkillSystem().IsPlaying());

    ActorObject* synchronous = ActorWorld::makeActor(true);
    // An unprepared synchronous actor has no replay to wait for, so it refuses with -3 and queues
    // nothing.
    EXPECT_EQ(synchronous->PlaySkill(idle), -3);
    EXPECT_TRUE(synchronous->m_delayedProcesses.empty());
}

// The download never ends by itself, so the prepare event would wait for ever. Destroying the
// actor has to end that wait, drop the queued calls without running them and delete the actor
// through its destroy event, after the answers queued earlier.
TEST(ActorObjectThreads, AnActorDestroyedWhileItsSkeletonDownloadsIsDeletedByTheDestroyEvent)
{
    ActorWorld world;
    auto* skeleton = registerSkeleton<DownloadingSkeleton>("figure.skel");
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(false);
    bool destroyed = false;
    std::vector<std::string> answers;
    // The only safe sign that the actor is gone, as its pointer must not be read once it has been
    // destroyed.
    actor->m_destroyCallback = [&] { answers.push_back("destroyed"); destroyed = true; };
    prepareFigure(world, actor);
    ASSERT_NE(prepareEventOf(actor), nullptr) << "the prepare event waits for the download";
    SkillPlayInfo idle;
    idle.SkillName = "idle";
    actor->PlaySkill(idle);
    std::vector<std::string> runs;
    int deleted = 0;
    actor->m_delayedProcesses.push(new CountedProcess("a", runs, deleted));
    actor->m_delayedProcesses2.push(new CountedProcess("b", runs, deleted));
    WorkerLog worker;
    stream.thread().AddRequest(new RecordingEvent(worker, answers, 2), false);

    // Not forced, so the deletion goes through the stream thread and keeps its place behind the
    // recorder.
    ActorWorld::destroyActor(actor);
    ASSERT_TRUE(stream.respondUntil([&] { return destroyed; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"recorder", "destroyed"}));
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(runs.empty());
    // The download ending now finds no prepare event to answer.
    skeleton->finishDownload();
    // Twenty rounds give a leftover prepare event ample chance to take the finished download up.
    // The skeleton staying unloaded shows that there was none.
    for (int i = 0; i < 20; ++i)
        stream.respondOnce();
    EXPECT_FALSE(skeleton->isLoaded());
    EXPECT_EQ(ActorManager::Instance()->getDelayDestroyCount(), 0u);
}

// An actor the manager no longer holds when its prepare event answers drops what was queued unrun.
TEST(ActorObjectThreads, AnActorThatLeftTheManagerDropsItsQueuedCallsAtItsFirstAnswer)
{
    ActorWorld world;
    RunningStreamThread stream;
    // A local that was never put into the manager's live set, unlike the actors from makeActor, so
    // the manager does not know it when the first answer arrives.
    ActorObject actor(false, false, 0, false, false);
    prepareFigure(world, &actor);
    std::vector<std::string> runs;
    int deleted = 0;
    actor.m_delayedProcesses.push(new CountedProcess("a", runs, deleted));
    actor.m_delayedProcesses2.push(new CountedProcess("b", runs, deleted));
    // An empty event list means that the prepare event has ended; waiting for a prepared actor
    // would never succeed here.
    ASSERT_TRUE(stream.respondUntil([&] { return actor.m_threadEvents.empty(); }));
    EXPECT_FALSE(actor.IsPrepared());
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(actor.HasNoDelayedProcesses());
}

// Deleted at once by a forced pass while the worker may be inside its prepare step: the step
// holds the actor until it is done, and no later step reaches it.
TEST(ActorObjectThreads, AnActorDeletedWhileItsPrepareStepRunsIsNeverTouchedAfterwards)
{
    ActorWorld world;
    // Its download never finishes, so every round's preparation is still open when the actor is
    // destroyed.
    registerSkeleton<DownloadingSkeleton>("figure.skel");
    RunningStreamThread stream;
    // A fixed seed repeats the same delays in each run. They range from 0 to 299 microseconds, so
    // over 200 rounds the deletion falls before, during and after the worker's step.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        ActorObject* actor = ActorWorld::makeActor(false);
        prepareFigure(world, actor);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        // Forced, which deletes the actor now instead of queueing a destroy event; this is the
        // race the case is about.
        ActorWorld::destroyActor(actor, true);
        stream.thread().RespondEvents();
    }
    // Only the count is checked here. A step that touched a deleted actor would show as a crash or
    // in a memory checker.
    EXPECT_EQ(ActorManager::Instance()->getDelayDestroyCount(), 0u);
}

// A ready actor's new effect whose file still downloads waits as an event holding the texts of
// the script call that added it, however often the call comes with the same name: what the
// actor keeps for that script counts the events until they run, or until the actor drops them.
TEST(ActorObjectThreads, EffectsWaitingForTheirFilesCountUntilTheyRunOrTheirActorDropsThem)
{
    ActorWorld world;
    ActorTestEffects effects;
    DownloadsUntilTold downloads;
    RunningStreamThread stream;
    // Synchronous actors, so that they are ready at once and a new effect waits as an event
    // instead of a delayed call.
    ActorObject* running = ActorWorld::makeActor(true);
    ActorObject* dropping = ActorWorld::makeActor(true);
    ActorObject::PluginEffectArgs args;
    args.name = "glow";
    args.socket = std::string(1000, 's').c_str();
    args.effectFile = "later.effect";
    // The event itself plus its texts: "glow" has 4 characters, the socket 1000 and "later.effect"
    // 12.
    const std::size_t eventBytes = sizeof(EffectDelayedAddProcess) + 4 + 1000 + 12;
    for (ActorObject* actor : {running, dropping})
    {
        prepareFigure(world, actor);
        ASSERT_TRUE(actor->IsPrepared());
        const std::size_t before = actor->ScriptKeptBytes();
        for (int i = 0; i < 3; ++i)
        {
            // What the binding reserves before the call covers what the call queues.
            const std::size_t reserved = actor->PluginEffectAddBytes(args.name, args.effectFile);
            const std::size_t kept = actor->ScriptKeptBytes();
            actor->AddPluginEffect(args, 0);
            // An upper bound, as the reservation may be generous: it must cover what the call adds
            // beside the three texts, which are allowed for separately.
            EXPECT_LE(actor->ScriptKeptBytes() - kept, reserved + 1000 + 4 + 12);
        }
        EXPECT_EQ(actor->m_threadEvents.size(), 3u);
        // Three calls under one name make three events, each counted in full; they are not merged
        // while they wait.
        EXPECT_EQ(actor->ScriptKeptBytes(), before + 3 * eventBytes);
    }

    // Unpreparing drops the waiting events, and their bytes must go back to zero with them.
    dropping->unprepare();
    EXPECT_TRUE(dropping->m_threadEvents.empty());
    EXPECT_EQ(dropping->ScriptKeptBytes(), 0u);
    ActorWorld::destroyActor(dropping, true);

    // The file is written before the downloads are declared over, so that a worker seeing the
    // change also finds the file.
    world.write("later.effect", "came");
    downloads.downloading = false;
    ASSERT_TRUE(stream.respondUntil([&] { return running->m_threadEvents.empty(); }));
    EXPECT_EQ(running->ScriptKeptBytes(), 0u);
    ActorWorld::destroyActor(running, true);
}

// An overlay colour waits as a delayed call until the actor is prepared and then as an event
// until it is answered; each adds what the reservation before the call said, beside its text,
// and the answer gives it back.
TEST(ActorObjectThreads, AnOverlayColourWaitingForItsAnswerCountsWhatItsReservationSaid)
{
    ActorWorld world;
    RunningStreamThread stream;
    std::atomic<bool> open{false};
    ActorObject* actor = prepareBehindGate(world, stream, open);
    const String mesh = std::string(100, 'm').c_str();
    // Takes the reservation first, since it has to be known before the call. The match is exact:
    // the bytes reserved plus the 100 characters of the mesh name.
    const auto expectCountedAsReserved = [&] {
        const std::size_t reserved = actor->OverlayColorAddBytes();
        const std::size_t kept = actor->ScriptKeptBytes();
        actor->SetOverlayColor(mesh, Color{1.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(actor->ScriptKeptBytes(), kept + reserved + mesh.size());
    };
    ASSERT_FALSE(actor->IsPrepared());
    // This one is counted as a delayed call, the one after preparation as an event. Both forms
    // have to fit the same promise.
    expectCountedAsReserved();
    open = true;
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    // The colour set before may already be answered: the worker can finish it within that respond.
    const std::size_t waiting = actor->m_threadEvents.size();
    expectCountedAsReserved();
    // Compared with the number taken just before, which may be 0 or 1; no answer is given in
    // between, so the new event must still be there.
    EXPECT_EQ(actor->m_threadEvents.size(), waiting + 1);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->m_threadEvents.empty(); }));
    EXPECT_EQ(actor->ScriptKeptBytes(), 0u);
    ActorWorld::destroyActor(actor, true);
}

// A skill played or a body-part change waits as a delayed call until the actor is prepared, and a
// body-part change then as an event behind the body-part loads; each holds its texts and no more
// than the reservation before the call said beside them, and the answers give it all back.
TEST(ActorObjectThreads, ACallWaitingForItsAnswerCountsWithinItsReservation)
{
    const String master = std::string(100, 'm').c_str();
    const String slave = std::string(200, 's').c_str();
    ActorWorld world;
    RunningStreamThread stream;
    std::atomic<bool> open{false};
    ActorObject* actor = prepareBehindGate(world, stream, open);
    struct Case
    {
        const char* name;
        // A pointer to the member function that gives the reservation, so that each row names the
        // one belonging to its call.
        std::size_t (ActorObject::*reservation)() const;
        std::function<void(ActorObject&)> call;
        // A prepared actor plays a skill at once and keeps nothing, whereas a body-part change
        // still has to wait for its answer.
        bool waitsWhenPrepared;
    };
    const Case cases[] = {
        {"play", &ActorObject::SkillPlayAddBytes,
         [&](ActorObject& a) {
             SkillPlayInfo info;
             // Master and slave joined, so that all three rows hold the same 300 characters and
             // share one pair of bounds. No template has a skill of this name; before preparation
             // the call is kept all the same.
             info.SkillName = master + slave;
             a.PlaySkill(info);
         },
         false},
        {"attach", &ActorObject::BodyPartChangeAddBytes, [&](ActorObject& a) { a.AttachSlave(master, slave, 0); }, true},
        {"unload", &ActorObject::BodyPartChangeAddBytes, [&](ActorObject& a) { a.UnloadSlave(master, slave); }, true},
    };
    const auto expectCountedWithinReservation = [&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::size_t reserved = (actor->*c.reservation)();
            const std::size_t kept = actor->ScriptKeptBytes();
            c.call(*actor);
            if (!actor->IsPrepared() || c.waitsWhenPrepared)
            {
                // More than the texts alone, because the waiting object itself has to be counted
                // too. Without this lower bound a count that never moved would pass.
                EXPECT_GT(actor->ScriptKeptBytes(), kept + master.size() + slave.size());
            }
            // Holds in both states, also for the skill that runs at once and adds nothing.
            EXPECT_LE(actor->ScriptKeptBytes(), kept + reserved + master.size() + slave.size());
        }
    };
    ASSERT_FALSE(actor->IsPrepared());
    expectCountedWithinReservation();
    open = true;
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    // A prepared actor can still have replayed body-part changes waiting as events, so the zero
    // below is due only once those are answered.
    ASSERT_TRUE(stream.respondUntil([&] { return actor->m_threadEvents.empty(); }));
    EXPECT_EQ(actor->ScriptKeptBytes(), 0u);
    // The same calls again, now on a prepared actor, where the changes wait as events from the
    // start.
    expectCountedWithinReservation();
    ASSERT_TRUE(stream.respondUntil([&] { return actor->m_threadEvents.empty(); }));
    EXPECT_EQ(actor->ScriptKeptBytes(), 0u);
    ActorWorld::destroyActor(actor, true);
}
}
