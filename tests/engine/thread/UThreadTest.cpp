/*
 * Drives real threads through UThread and checks both what the object reports and what the system
 * holds. A shared body counts rounds until the stop flag it is handed is set, so a test can wait
 * for progress and then end it. Names and priorities are read back from /proc by thread id, which
 * needs Linux and a thread that is still alive. Refused calls are recognised by their log text.
 * Counters and results are declared before the thread that uses them, because the body may write
 * to them until it is joined.
 */
#include "engine/thread/UThread.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace ZEPH
{
namespace
{
using StopFlag = UThreadBase::StopFlag;

// A body that runs until its stop flag is set.
void runUntilStopped(std::atomic<int>* rounds, const StopFlag* stop)
{
    while (!stop->load())
    {
        ++*rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string systemFileOf(std::int32_t threadId, const char* entry)
{
    // With no live thread of that id the open fails, nothing is copied and the result is an empty
    // string.
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/" + entry);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string commOf(std::int32_t threadId)
{
    std::string name = systemFileOf(threadId, "comm");
    // The system ends the name with a newline, which would spoil an exact comparison.
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// The nice value the system holds for the thread: field 19 of its stat line.
int niceOf(std::int32_t threadId)
{
    const std::string stat = systemFileOf(threadId, "stat");
    // The second field is the name in parentheses and may itself hold spaces or ')', so the search
    // runs from the back. Skipping ") " puts the stream at field 3. The text must not be empty, so
    // the thread has to be alive.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Reads fields 3 to 18, sixteen of them, so that the next read yields field 19.
    for (int index = 3; index < 19; ++index)
        fields >> field;
    // 99 lies outside the nice range of -20 to 19. If the fields run out early, it stays and no
    // expected value matches it.
    int nice = 99;
    fields >> nice;
    return nice;
}

// Each row brings a fresh thread into its setup state, makes one call and compares the answer. A
// refused call must also log its text once and leave the state as it was.
TEST(UThread, StartAndStopAnswerByState)
{
    enum Setup
    {
        Empty,
        NotStarted,
        Running,
        Joined
    };
    struct Case
    {
        Setup setup;
        bool stop; // else start
        bool answer;
        const char* text;
    } cases[] = {
        {Empty, false, false, "Failed to start UThread: UThread is empty"},
        {Empty, true, false, "Failed to stop UThread: UThread is empty"},
        {NotStarted, false, true, nullptr},
        {NotStarted, true, false, "Failed to stop UThread: UThread is not started"},
        {Running, false, false, "Failed to start UThread: UThread is already running"},
        {Running, true, true, nullptr},
        {Joined, false, false, "Failed to start UThread: UThread is already joined"},
        {Joined, true, false, "Failed to stop UThread: UThread is already joined"},
    };
    for (const Case& c : cases)
    {
        // The distance from the start of the array is the row index, which a failure then prints.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        MessageRecorder recorder;
        std::atomic<int> rounds{0};
        // A null body is what makes the thread count as empty.
        UThread thread("StateThread", c.setup == Empty ? nullptr : &runUntilStopped, &rounds);
        if (c.setup == Running || c.setup == Joined)
        {
            ASSERT_TRUE(thread.start());
        }
        if (c.setup == Joined)
            thread.stop();
        const UThreadBase::State before = thread.getState();

        bool answer = false;
        if (c.stop)
        {
            // The answer comes from the check, and stop() is called just when the check allows it.
            answer = thread.assertCanStop();
            if (answer)
                thread.stop();
        }
        else
        {
            answer = thread.start();
        }
        EXPECT_EQ(answer, c.answer);
        if (c.text != nullptr)
        {
            EXPECT_EQ(countMessages(recorder, c.text), 1);
            EXPECT_EQ(thread.getState(), before);
        }
        // Only a stop of a running thread touches the flag.
        EXPECT_EQ(thread.isStopRequested(), (c.stop && c.setup == Running) || c.setup == Joined);
        // The rows that start a thread, or are refused a second start, end with the body still
        // looping. It needs the flag before the thread object goes away.
        if (thread.getState() == UThreadBase::Running)
            thread.stop();
    }
}

TEST(UThread, StopFlagEndsTheBodyAndTheThreadIsJoined)
{
    std::atomic<int> rounds{0};
    UThread thread("FlagThread", &runUntilStopped, &rounds);
    EXPECT_EQ(thread.getThreadId(), -1);
    EXPECT_EQ(thread.getPriority(), 1);
    ASSERT_TRUE(thread.start());
    // No wait stands before this check: the id has to be known by the time start() returns.
    EXPECT_GT(thread.getThreadId(), 0);
    EXPECT_NE(thread.getThreadId(), UThread::getCurrentThreadId());
    // Makes sure the body is inside its loop, so that the stop ends a body that really ran.
    ASSERT_TRUE(waitUntil([&] { return rounds.load() > 0; }));
    thread.stop(); // would hang if the body never saw the flag
    EXPECT_EQ(thread.getState(), UThreadBase::Joined);
    EXPECT_EQ(thread.getThreadId(), -1);
    const int afterStop = rounds.load();
    // At about one round per millisecond, a body still alive would count further in this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(rounds.load(), afterStop);
}

TEST(UThread, JoinFromItsOwnBodyIsRefusedAndLeavesTheThreadToItsOwner)
{
    MessageRecorder recorder;
    struct Seen
    {
        UThread* thread = nullptr;
        // -1 means not written yet. The body stores state last, so once state has changed, answer
        // is set as well.
        std::atomic<int> answer{-1};
        std::atomic<int> state{-1};
    } seen;
    UThread thread(
        "SelfJoinThread",
        [](Seen* own, const StopFlag*)
        {
            own->answer = own->thread->tryJoin() ? 1 : 0;
            own->state = own->thread->getState();
        },
        &seen);
    // A plain pointer, so it must be set before start() lets the body read it.
    seen.thread = &thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return seen.state.load() != -1; }));
    EXPECT_EQ(seen.answer.load(), 0);
    EXPECT_EQ(seen.state.load(), UThreadBase::Running);
    // The system's text for a thread that joins itself. The second join by the owner below gives
    // "Invalid argument" instead.
    EXPECT_EQ(countMessages(recorder, "Resource deadlock avoided"), 1);
    // The owner still joins it, so destroying it later is safe.
    EXPECT_TRUE(thread.tryJoin());
    EXPECT_EQ(thread.getState(), UThreadBase::Joined);
    EXPECT_FALSE(thread.tryJoin());
    EXPECT_EQ(countMessages(recorder, "Invalid argument"), 1);
}

TEST(UThread, RunningThreadTakesNameAndPriorityFromItsOwner)
{
    MessageRecorder recorder;
    std::atomic<int> rounds{0};
    UThread thread("TaskQueueThread", &runUntilStopped, &rounds);
    ASSERT_TRUE(thread.start());
    const std::int32_t id = thread.getThreadId();
    // This name is exactly 15 bytes long, so it arrives uncut.
    EXPECT_EQ(commOf(id), "TaskQueueThread");
    EXPECT_EQ(niceOf(id), 0);

    thread.setName("ARenamedAudioThread");
    EXPECT_EQ(thread.getName(), "ARenamedAudioThread");
    EXPECT_EQ(commOf(id), "ARenamedAudioTh"); // the system keeps 15 bytes

    thread.setPriority(0); // lowering needs no privilege
    // Priority 0 shows up as nice 10, while the initial priority 1 left it at 0.
    EXPECT_EQ(niceOf(id), 10);
    thread.setPriority(5);
    // An unsupported value is still stored and returned, but the system's nice value stays at 10
    // and a message is logged.
    EXPECT_EQ(thread.getPriority(), 5);
    EXPECT_EQ(niceOf(id), 10);
    EXPECT_EQ(countMessages(recorder, "unsupported priority value 5"), 1);
    thread.stop();
}

TEST(UThread, NameAndPriorityStoredBeforeStartApplyAtStart)
{
    MessageRecorder recorder;
    std::atomic<int> rounds{0};
    UThread thread("FirstName", &runUntilStopped, &rounds);
    thread.setName("LowThread");
    thread.setPriority(0);
    thread.setPriority(7);
    EXPECT_EQ(countMessages(recorder, "unsupported priority value 7"), 0); // only a running thread checks
    // Replaces the stored 7, so start() finds a supported value to apply.
    thread.setPriority(0);
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(commOf(thread.getThreadId()), "LowThread");
    EXPECT_EQ(niceOf(thread.getThreadId()), 10);
    thread.stop();
}

TEST(UThread, DestroyedWhileRunningWarnsAndWaits)
{
    MessageRecorder recorder;
    std::atomic<bool> finished{false};
    {
        UThread thread(
            "BriefThread",
            [](std::atomic<bool>* done, const StopFlag*)
            {
                // Keeps the body busy past the end of the block. It ignores its stop flag, so a
                // destructor that merely set the flag would not be enough.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                *done = true;
            },
            &finished);
        ASSERT_TRUE(thread.start());
    }
    // True here because the destructor waited for the body to finish.
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(countMessages(recorder, "UThread BriefThread is destructed while it's still running"), 1);
}
}
}
