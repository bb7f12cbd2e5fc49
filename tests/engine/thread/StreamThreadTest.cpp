#include "engine/debug/Timer.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"
#include "engine/thread/ThreadEvent.h"
#include "engine/thread/ThreadRespondLimits.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// What the events of one test did, in order: "P:name" on processing, "R:name" on answering,
// "D:name" on being told it is destroyed.
class Journal
{
public:
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(entry);
    }
    // The names of the entries of one kind; every entry whole without a kind.
    std::vector<std::string> entries(char kind = 0)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<std::string> chosen;
        for (const std::string& entry : m_entries)
            if (kind == 0)
                chosen.push_back(entry);
            else if (entry[0] == kind)
                chosen.push_back(entry.substr(2));
        return chosen;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

struct EventSetup
{
    std::int32_t level = 1;
    int falseAnswers = 0; // RespondEvent answers false this many times, then true
    bool respondOnce = false;
    bool requeueToBack = false;
    bool processResult = true;
    bool retryOnFail = false;
    int respondSleepMs = 0;
};

class RecordingEvent : public ThreadEvent
{
public:
    RecordingEvent(Journal& journal, std::string name, EventSetup setup = {}, std::atomic<int>* destroyed = nullptr)
        : m_journal(journal)
        , m_strName(std::move(name))
        , m_setup(setup)
        , m_pDestroyed(destroyed)
    {
    }
    ~RecordingEvent() override
    {
        if (m_pDestroyed != nullptr)
            ++*m_pDestroyed;
    }

    bool IsAutoDestroy() override { return true; }
    void OnDestroy() override { m_journal.add("D:" + m_strName); }
    bool IsRespondOnce() override { return m_setup.respondOnce; }
    std::int32_t GetLevel() override { return m_setup.level; }
    bool IsRequeueToBack() override { return m_setup.requeueToBack; }
    bool IsRetryOnFail() override { return m_setup.retryOnFail; }
    bool ProcessEvent() override
    {
        m_journal.add("P:" + m_strName);
        return m_setup.processResult;
    }
    bool RespondEvent() override
    {
        m_journal.add("R:" + m_strName);
        if (m_setup.respondSleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_setup.respondSleepMs));
        return m_nAnswers++ >= m_setup.falseAnswers;
    }

private:
    Journal& m_journal;
    std::string m_strName;
    EventSetup m_setup;
    std::atomic<int>* m_pDestroyed;
    int m_nAnswers = 0;
};

// Holds the worker inside its ProcessEvent until opened, so that what is queued behind it
// stays queued.
class GateEvent : public ThreadEvent
{
public:
    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override
    {
        m_bEntered = true;
        while (!m_bOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    bool RespondEvent() override { return true; }

    std::atomic<bool> m_bEntered{false};
    std::atomic<bool> m_bOpen{false};
};
}
}

namespace
{
using ZEPH::EventSetup;
using ZEPH::GateEvent;
using ZEPH::Journal;
using ZEPH::MessageRecorder;
using ZEPH::RecordingEvent;
using ZEPH::ThreadEvent;
using ZEPH::ThreadRespondLimits;
using ZEPH::Timer;
using ZEPH::countMessages;
using ZEPH::waitUntil;

// Named for the class under test; the thread itself is m_thread.
class StreamThread : public ::testing::Test
{
protected:
    void SetUp() override { m_thread.Startup(); }
    void TearDown() override
    {
        m_thread.Shutdown();
        ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);
        ThreadRespondLimits::setMaxHandleMilliseconds(ThreadRespondLimits::DefaultMaxHandleMilliseconds);
        Timer::setInstance(nullptr);
    }

    // Queues a gate and waits until the worker is held in it.
    GateEvent* closeGate()
    {
        auto* gate = new GateEvent;
        m_thread.AddRequest(gate, false);
        EXPECT_TRUE(waitUntil([gate] { return gate->m_bEntered.load(); }));
        return gate;
    }

    // Waits until every queued request has been processed into the answer queues.
    void waitForAnswers(std::int32_t count)
    {
        ASSERT_TRUE(waitUntil([&] { return m_thread.GetUnfinishedRequestCount() == 0 && m_thread.GetRespondCount() == count; }))
            << m_thread.GetRequestCount() << " queued, " << m_thread.GetRespondCount() << " to answer";
    }

    void add(const std::string& name, EventSetup setup = {}, bool urgent = false)
    {
        m_thread.AddRequest(new RecordingEvent(m_journal, name, setup, &m_nDestroyed), urgent);
    }

    ZEPH::StreamThread m_thread;
    Journal m_journal;
    std::atomic<int> m_nDestroyed{0};
};

TEST_F(StreamThread, UrgentRequestsAreProcessedBeforeNormalOnesInReverseOrderOfAdding)
{
    GateEvent* gate = closeGate();
    add("n1");
    add("u1", {}, true);
    add("n2");
    add("u2", {}, true);
    add("u3", {}, true);
    gate->m_bOpen = true;
    waitForAnswers(6);
    EXPECT_EQ(m_journal.entries('P'), (std::vector<std::string>{"u3", "u2", "u1", "n1", "n2"}));
    m_thread.RespondEvents();
    EXPECT_EQ(m_journal.entries('R'), (std::vector<std::string>{"u3", "u2", "u1", "n1", "n2"}));
}

TEST_F(StreamThread, AnswersLevelTwoFirstThenOneThenZero)
{
    add("low", {.level = 0});
    add("middle", {.level = 1});
    add("high", {.level = 2});
    waitForAnswers(3);
    m_thread.RespondEvents();
    EXPECT_EQ(m_journal.entries('R'), (std::vector<std::string>{"high", "middle", "low"}));
    EXPECT_EQ(m_nDestroyed.load(), 3);
}

TEST_F(StreamThread, CountLimitBoundsEachLevelOfOneCall)
{
    struct Case
    {
        std::vector<int> perLevel; // events waiting in levels 0, 1, 2
        std::int32_t maximum;
        int answered;
    };
    const Case cases[] = {
        {{0, 150, 0}, 99, 99},
        {{20, 20, 20}, 99, 60},
        {{5, 5, 5}, 2, 6},
        {{3, 3, 3}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        ThreadRespondLimits::setMaxEventCount(c.maximum);
        const int before = static_cast<int>(m_journal.entries('R').size());
        int total = 0;
        for (int level = 0; level < 3; ++level)
            for (int i = 0; i < c.perLevel[level]; ++i, ++total)
                add("e", {.level = level});
        waitForAnswers(total);
        m_thread.RespondEvents();
        EXPECT_EQ(static_cast<int>(m_journal.entries('R').size()) - before, c.answered);
        EXPECT_EQ(m_thread.GetRespondCount(), total - c.answered);
        ThreadRespondLimits::setMaxEventCount(ThreadRespondLimits::DefaultMaxEventCount);
        while (m_thread.GetRespondCount() > 0)
            m_thread.RespondEvents();
    }
}

TEST_F(StreamThread, TimeBudgetStopsALevelOnceSpent)
{
    Timer timer;
    Timer::setInstance(&timer);
    ThreadRespondLimits::setMaxHandleMilliseconds(50);
    for (int i = 0; i < 10; ++i)
        add("slow", {.respondSleepMs = 20});
    waitForAnswers(10);
    m_thread.RespondEvents();
    // The budget is checked before each event, and each takes at least 20 ms.
    const std::size_t answered = m_journal.entries('R').size();
    EXPECT_GE(answered, 1u);
    EXPECT_LE(answered, 3u);
    EXPECT_EQ(m_thread.GetRespondCount(), static_cast<std::int32_t>(10 - answered));
}

TEST_F(StreamThread, BudgetOfZeroAnswersNothingButStillDeletesAborted)
{
    Timer timer;
    Timer::setInstance(&timer);
    ThreadRespondLimits::setMaxHandleMilliseconds(0);
    GateEvent* gate = closeGate();
    auto* aborted = new RecordingEvent(m_journal, "aborted", {}, &m_nDestroyed);
    m_thread.AddRequest(aborted, false);
    aborted->GetRequest()->Abort();
    add("kept");
    gate->m_bOpen = true;
    waitForAnswers(2); // the gate and "kept"; the aborted one waits to be deleted
    m_thread.RespondEvents();
    EXPECT_TRUE(m_journal.entries('R').empty());
    EXPECT_EQ(m_nDestroyed.load(), 1);
    EXPECT_EQ(m_thread.GetRespondCount(), 2);
    EXPECT_EQ(m_journal.entries('P'), std::vector<std::string>{"kept"});
}

TEST_F(StreamThread, UnfinishedAnswerGoesBackToTheFrontOrTheBack)
{
    struct Case
    {
        bool requeueToBack;
        int falseAnswers;
        std::vector<std::string> firstCall;
        std::vector<std::string> secondCall;
    };
    const Case cases[] = {
        // At the front it is answered again at once, until the count limit (3) ends the call.
        {false, 3, {"x", "x", "x"}, {"x", "y", "z"}},
        // At the back it waits behind the others of its level.
        {true, 1, {"x", "y", "z"}, {"x"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requeueToBack);
        Journal journal;
        m_thread.AddRequest(new RecordingEvent(journal, "x", {.falseAnswers = c.falseAnswers, .requeueToBack = c.requeueToBack}), false);
        m_thread.AddRequest(new RecordingEvent(journal, "y"), false);
        m_thread.AddRequest(new RecordingEvent(journal, "z"), false);
        waitForAnswers(3);
        m_thread.RespondEvents();
        EXPECT_EQ(journal.entries('R'), c.firstCall);
        m_thread.RespondEvents();
        const std::vector<std::string> all = journal.entries('R');
        EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()), c.secondCall);
        EXPECT_EQ(m_thread.GetRespondCount(), 0);
    }
}

TEST_F(StreamThread, RespondOnceDropsAnUnfinishedAnswer)
{
    add("once", {.falseAnswers = 10, .respondOnce = true});
    waitForAnswers(1);
    m_thread.RespondEvents();
    m_thread.RespondEvents();
    EXPECT_EQ(m_journal.entries('R'), std::vector<std::string>{"once"});
    EXPECT_EQ(m_thread.GetRespondCount(), 0);
    EXPECT_EQ(m_nDestroyed.load(), 1);
}

TEST_F(StreamThread, FailedProcessingIsRetriedOrAnsweredAnyway)
{
    add("answered", {.processResult = false});
    waitForAnswers(1);
    m_thread.RespondEvents();
    EXPECT_EQ(m_journal.entries('R'), std::vector<std::string>{"answered"});

    add("retried", {.processResult = false, .retryOnFail = true});
    ASSERT_TRUE(waitUntil([&] { return m_journal.entries('P').size() > 10; }));
    EXPECT_EQ(m_thread.GetRespondCount(), 0);
}

TEST_F(StreamThread, LevelOutOfRangeIsLoggedNeverAnsweredAndDestroyedOnTheMainThread)
{
    MessageRecorder recorder;
    add("bad", {.level = 3});
    // The worker's log call must be over before the recorder goes.
    EXPECT_TRUE(waitUntil(
        [&] { return countMessages(recorder, "ThreadEvent GetLevel() is 3, out of range 0 ~ E_MAX_COUNT !") == 1; }));
    waitForAnswers(0);
    EXPECT_EQ(m_nDestroyed.load(), 0) << "not on the worker";
    // The worker hands the event back just after it logs, so an answer round may come first.
    EXPECT_TRUE(waitUntil([&] {
        m_thread.RespondEvents();
        return m_nDestroyed.load() == 1;
    }));
    EXPECT_TRUE(m_journal.entries('R').empty());
}

TEST_F(StreamThread, ShutdownAnswersWaitingEventsOnceMoreAndDropsUnprocessedOnes)
{
    add("waiting", {.falseAnswers = 10});
    auto* aborted = new RecordingEvent(m_journal, "aborted", {}, &m_nDestroyed);
    m_thread.AddRequest(aborted, false);
    waitForAnswers(2);
    aborted->GetRequest()->Abort();
    GateEvent* gate = closeGate();
    add("unprocessed");
    std::thread opener(
        [&]
        {
            // Shut-down deletes the unprocessed request before it waits for the worker.
            waitUntil([&] { return m_nDestroyed.load() >= 1; });
            gate->m_bOpen = true;
        });
    m_thread.Shutdown();
    opener.join();
    EXPECT_EQ(m_journal.entries('R'), std::vector<std::string>{"waiting"});
    EXPECT_EQ(m_journal.entries('P'), (std::vector<std::string>{"waiting", "aborted"}));
    EXPECT_EQ(m_nDestroyed.load(), 3);
    EXPECT_FALSE(m_thread.IsRunning());
    auto* late = new RecordingEvent(m_journal, "late");
    EXPECT_EQ(m_thread.AddRequest(late, false), 0);
    delete late;
}

// Main-thread objects an event's OnDestroy touches stay on the main thread.
TEST_F(StreamThread, AnEventProcessedWhileTheThreadStopsIsDestroyedByTheStoppingThread)
{
    struct PlaceRecordingGate : GateEvent
    {
        std::thread::id* destroyedOn = nullptr;
        void OnDestroy() override { *destroyedOn = std::this_thread::get_id(); }
    };
    std::thread::id destroyedOn;
    auto* gate = new PlaceRecordingGate;
    gate->destroyedOn = &destroyedOn;
    m_thread.AddRequest(gate, false);
    ASSERT_TRUE(waitUntil([gate] { return gate->m_bEntered.load(); }));
    add("unprocessed");
    std::thread opener(
        [&]
        {
            // Shut-down deletes the unprocessed request, then marks the thread stopping.
            waitUntil([&] { return m_nDestroyed.load() >= 1; });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate->m_bOpen = true;
        });
    m_thread.Shutdown();
    opener.join();
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

// Queued or run at once, an auto-destroyed event is processed, answered, told it goes and
// deleted, in that order; run at once, all of it happens before AddRequest returns.
TEST_F(StreamThread, AutoDestroyedEventEndsTheSameWayQueuedOrSynchronous)
{
    for (const bool synchronous : {false, true})
    {
        SCOPED_TRACE(synchronous ? "synchronous" : "queued");
        Journal journal;
        std::atomic<int> destroyed{0};
        m_thread.SetSynchronous(synchronous);
        const std::int32_t id = m_thread.AddRequest(new RecordingEvent(journal, "e", {}, &destroyed), false);
        if (synchronous)
            EXPECT_EQ(id, 0);
        else
        {
            EXPECT_NE(id, 0);
            waitForAnswers(1);
            m_thread.RespondEvents();
        }
        EXPECT_EQ(journal.entries(), (std::vector<std::string>{"P:e", "R:e", "D:e"}));
        EXPECT_EQ(destroyed.load(), 1);
    }
    m_thread.SetSynchronous(false);
}

TEST_F(StreamThread, RequestIdsCountUpAndTheInstanceIsTheFirstThread)
{
    EXPECT_EQ(ZEPH::StreamThread::Instance(), &m_thread);
    GateEvent* gate = closeGate(); // id 1
    auto* first = new RecordingEvent(m_journal, "a");
    auto* second = new RecordingEvent(m_journal, "b");
    EXPECT_EQ(m_thread.AddRequest(first, false), 2);
    EXPECT_EQ(m_thread.AddRequest(second, false), 3);
    EXPECT_EQ(first->GetRequest()->GetId(), 2);
    EXPECT_EQ(m_thread.GetRequestCount(), 2);
    // The gate, taken by the worker, is in neither queue and still unfinished.
    EXPECT_EQ(m_thread.GetUnfinishedRequestCount(), 3);
    EXPECT_EQ(m_thread.GetRespondCount(), 0);
    gate->m_bOpen = true;
    ASSERT_TRUE(waitUntil([&] { return m_thread.GetUnfinishedRequestCount() == 0; }));
    EXPECT_EQ(m_thread.GetRespondCount(), 3) << "each is answered once it is finished";
}

TEST_F(StreamThread, EventOwnedByItsCallerOutlivesItsRequest)
{
    class OwnedEvent : public ThreadEvent
    {
    public:
        bool ProcessEvent() override { return true; }
        bool RespondEvent() override { return true; }
        void OnDestroy() override { ++m_nDestroyCalls; }
        int m_nDestroyCalls = 0;
    };
    for (const bool synchronous : {false, true})
    {
        SCOPED_TRACE(synchronous ? "synchronous" : "queued");
        m_thread.SetSynchronous(synchronous);
        OwnedEvent event;
        if (m_thread.AddRequest(&event, false) != 0)
        {
            waitForAnswers(1);
            m_thread.RespondEvents();
        }
        EXPECT_EQ(event.GetRequest(), nullptr);
        EXPECT_EQ(event.m_nDestroyCalls, 0) << "only an auto-destroyed event is told";
    }
    m_thread.SetSynchronous(false);
}

// The worker is woken only by a request that finds the queue empty; one joining others relies on
// the worker's next look. Neither kind may be left waiting: a lost wake-up stalls the wait below.
TEST_F(StreamThread, EveryRequestIsProcessedWhetherTheWorkerWaitedOrWasBusy)
{
    class CountingEvent : public ThreadEvent
    {
    public:
        CountingEvent(std::atomic<int>& processed, ZEPH::StreamThread* requeueOn = nullptr)
            : m_processed(processed)
            , m_pRequeueOn(requeueOn)
        {
        }
        bool IsAutoDestroy() override { return true; }
        bool ProcessEvent() override
        {
            // Queued by the worker itself, which is busy and so never waits for it.
            if (m_pRequeueOn != nullptr)
                m_pRequeueOn->AddRequest(new CountingEvent(m_processed), false);
            ++m_processed;
            return true;
        }
        bool RespondEvent() override { return true; }

    private:
        std::atomic<int>& m_processed;
        ZEPH::StreamThread* m_pRequeueOn;
    };
    std::atomic<int> processed{0};
    int queued = 0;
    // One at a time: each finds the worker waiting, or about to.
    for (; queued < 2000; ++queued)
    {
        m_thread.AddRequest(new CountingEvent(processed), false);
        // Yielding rather than sleeping, so that the next request comes while the worker goes to wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (processed.load() != queued + 1 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        ASSERT_EQ(processed.load(), queued + 1);
    }
    // Behind a held worker: all but the first join a queue that is not empty.
    GateEvent* gate = closeGate();
    for (int i = 0; i < 500; ++i, ++queued)
        m_thread.AddRequest(new CountingEvent(processed), i % 2 == 0);
    m_thread.AddRequest(new CountingEvent(processed, &m_thread), false);
    queued += 2;
    gate->m_bOpen = true;
    ASSERT_TRUE(waitUntil([&] { return processed.load() == queued; })) << processed.load() << " of " << queued;
    ASSERT_TRUE(waitUntil([&] { return m_thread.GetRespondCount() == queued + 1; }));
    while (m_thread.GetRespondCount() > 0)
        m_thread.RespondEvents();
}

// Rounds of requests from two threads at once and from answers on the main thread, each round
// waited for whole. Every round ends with the worker going to sleep on an empty queue, and each
// producer queues after a random spin, so that over the rounds requests land all across the
// worker's look-then-wait: one lost wake-up leaves its round stalled, caught by the stall limit.
TEST_F(StreamThread, RoundsOfRequestsFromSeveralThreadsAndFromAnswersAreAllAnswered)
{
    class ChainEvent : public ThreadEvent
    {
    public:
        ChainEvent(ZEPH::StreamThread& thread, std::atomic<int>& answered, bool followUp, std::int32_t level)
            : m_thread(thread)
            , m_answered(answered)
            , m_bFollowUp(followUp)
            , m_nLevel(level)
        {
        }
        bool IsAutoDestroy() override { return true; }
        std::int32_t GetLevel() override { return m_nLevel; }
        bool ProcessEvent() override { return true; }
        // Queued from inside the answer, as an actor's answers queue its next step.
        bool RespondEvent() override
        {
            if (m_bFollowUp)
                m_thread.AddRequest(new ChainEvent(m_thread, m_answered, false, 2 - m_nLevel), m_nLevel == 0);
            ++m_answered;
            return true;
        }

    private:
        ZEPH::StreamThread& m_thread;
        std::atomic<int>& m_answered;
        bool m_bFollowUp;
        std::int32_t m_nLevel;
    };
    constexpr int producerCount = 2;
    constexpr int rounds = 5000;
    constexpr int answersPerRound = producerCount * 2;
    const auto stallLimit = std::chrono::seconds(5);
    std::atomic<int> round{0};
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < producerCount; ++p)
        producers.emplace_back([&, p] {
            std::minstd_rand random(static_cast<std::uint32_t>(p + 1));
            for (int r = 1; r <= rounds; ++r)
            {
                while (round.load() < r && !stop.load())
                    std::this_thread::yield();
                if (stop.load())
                    return;
                volatile std::uint32_t spin = random() % 1000;
                while (spin > 0)
                    spin = spin - 1;
                m_thread.AddRequest(new ChainEvent(m_thread, answered, true, static_cast<std::int32_t>(r % 3)),
                                    r % 4 == 0);
            }
        });
    int stalledRound = 0;
    for (int r = 1; r <= rounds && stalledRound == 0; ++r)
    {
        round.store(r);
        const auto end = std::chrono::steady_clock::now() + stallLimit;
        while (answered.load() < r * answersPerRound && stalledRound == 0)
        {
            m_thread.RespondEvents();
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() > end)
                stalledRound = r;
        }
    }
    stop.store(true);
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_EQ(stalledRound, 0) << m_thread.GetRequestCount() << " requests queued and " << answered.load()
                               << " answers given when the round stalled";
    EXPECT_EQ(answered.load(), rounds * answersPerRound);
}

TEST_F(StreamThread, RequestsQueuedBeforeStartupAreProcessedOnceItRuns)
{
    ZEPH::StreamThread later;
    Journal journal;
    later.AddRequest(new RecordingEvent(journal, "early"), false);
    later.AddRequest(new RecordingEvent(journal, "second"), false);
    later.Startup();
    ASSERT_TRUE(waitUntil([&] { return later.GetRespondCount() == 2; }));
    later.RespondEvents();
    EXPECT_EQ(journal.entries('R'), (std::vector<std::string>{"early", "second"}));
}

TEST_F(StreamThread, RequestsQueuedFromTwoThreadsAtOnceGetDistinctIds)
{
    constexpr int perThread = 2000;
    GateEvent* gate = closeGate();
    std::vector<std::int32_t> ids[2];
    const auto queue = [&](std::vector<std::int32_t>& into) {
        for (int i = 0; i < perThread; ++i)
            into.push_back(m_thread.AddRequest(new RecordingEvent(m_journal, "n"), false));
    };
    std::thread other(queue, std::ref(ids[1]));
    queue(ids[0]);
    other.join();
    std::vector<std::int32_t> all(ids[0]);
    all.insert(all.end(), ids[1].begin(), ids[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 2); // the gate took 1
    EXPECT_EQ(all.back(), 2 * perThread + 1);
    gate->m_bOpen = true;
    waitForAnswers(2 * perThread + 1);
}
}
