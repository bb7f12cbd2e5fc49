/*
 * Drives HttpPromise frame by frame and checks which callback fires: resolve, reject and
 * setProgress set a promise's state, and the next tickAll turns that state into a callback. The
 * set of live promises belongs to the whole process, so one left unfinished would still be counted
 * in the next test. The fixture therefore owns the promises it makes and drains them after each
 * test.
 */
#include "engine/http/HttpPromise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// What each frame fired, as text: "p0.5", "ok", "fail:<message>".
class PromiseFrames
{
public:
    // The callbacks hold a pointer to this object, so it must stay in place until the promise's
    // last callback. In the table test the promise outlives its PromiseFrames, so each row of
    // steps there has to end with the promise finished.
    explicit PromiseFrames(HttpPromise& promise)
    {
        promise.setProgressCallback([this](double p, float) { fired.push_back("p" + format(p)); });
        promise.setSuccessCallback([this] { fired.push_back("ok"); });
        promise.setFailureCallback([this](const String& message) { fired.push_back("fail:" + std::string(message.c_str())); });
    }
    std::string frame()
    {
        // Clearing first limits the text to this tick; two callbacks in one tick would read
        // "p0.5,ok" and fail the comparison.
        fired.clear();
        HttpPromise::tickAll();
        std::string text;
        for (const std::string& f : fired)
            text += (text.empty() ? "" : ",") + f;
        return text;
    }
    std::vector<std::string> fired;

private:
    static std::string format(double p)
    {
        char text[32];
        // %g drops trailing zeros: 0.5 gives "p0.5" and 1.0 gives "p1", as the step table spells
        // them.
        std::snprintf(text, sizeof(text), "%g", p);
        return text;
    }
};

class HttpPromiseTest : public ::testing::Test
{
protected:
    // Earlier tests leave nothing behind: finish whatever is still live.
    void TearDown() override
    {
        // The reject has to come before the tick. A test may leave a promise in progress whose
        // callback refers to that test's locals, gone by now, and ticking it in that state would
        // call it.
        for (HttpPromise& promise : m_made)
            promise.reject("done");
        HttpPromise::tickAll();
        EXPECT_EQ(HttpPromise::liveCount(), 0u);
    }
    HttpPromise& make()
    {
        m_made.emplace_back();
        return m_made.back();
    }
    std::deque<HttpPromise> m_made; // references stay valid while it grows
};

TEST_F(HttpPromiseTest, EachFrameFiresTheOneCallbackOfTheState)
{
    struct Step
    {
        const char* action; // before the frame: "", "0.5", "1", "resolve", "reject", "nan"
        const char* fired;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Progress is repeated on each frame, changed or not, and exactly 1 still counts as progress
    // until resolve. Only a value above 1 succeeds by itself, while NaN fails with an empty
    // message.
    const Case cases[] = {
        {"progress then resolve", {{"0.5", "p0.5"}, {"", "p0.5"}, {"resolve", "ok"}, {"", ""}}},
        {"reject", {{"reject", "fail:no route"}, {"", ""}}},
        {"stays at one", {{"1", "p1"}, {"", "p1"}, {"", "p1"}, {"resolve", "ok"}}},
        {"not a number fails", {{"nan", "fail:"}, {"", ""}}},
        {"above one is success", {{"1.5", "ok"}, {"", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HttpPromise& promise = make();
        PromiseFrames frames(promise);
        for (const Step& step : c.steps)
        {
            const std::string action = step.action;
            if (action == "resolve")
                promise.resolve();
            else if (action == "reject")
                promise.reject("no route");
            else if (action == "nan")
                promise.setProgress(std::nan(""), 0.0f);
            else if (!action.empty())
                promise.setProgress(std::stod(action), 10.0f);
            EXPECT_EQ(frames.frame(), step.fired) << "after " << action;
        }
    }
}

TEST_F(HttpPromiseTest, AFinishedPromiseIsServedByACallbackSetBeforeTheNextFrame)
{
    HttpPromise& promise = make();
    promise.resolve();
    int successes = 0;
    promise.setSuccessCallback([&successes] { ++successes; });
    HttpPromise::tickAll();
    HttpPromise::tickAll();
    EXPECT_EQ(successes, 1);
}

TEST_F(HttpPromiseTest, AFinishedPromiseWithoutItsCallbackLeavesSilently)
{
    HttpPromise& promise = make();
    int progressCalls = 0;
    promise.setProgressCallback([&progressCalls](double, float) { ++progressCalls; });
    promise.reject("gone");
    // Taken after the reject: a finished promise still counts as live until the tick that removes
    // it.
    const std::size_t before = HttpPromise::liveCount();
    HttpPromise::tickAll();
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(HttpPromise::liveCount(), before - 1);
}

TEST_F(HttpPromiseTest, CallbacksMayUseTheirPromiseAndNewPromisesAreVisitedInTheSamePass)
{
    HttpPromise& first = make();
    std::vector<std::string> fired;
    first.setProgressCallback([&](double, float) {
        fired.push_back("first");
        first.resolve(); // takes the promise's own lock: none is held here
        HttpPromise& second = make();
        second.setProgressCallback([&fired](double p, float) { fired.push_back("second " + std::to_string(p)); });
    });
    // One tick has to produce both entries; the second promise reports its starting progress, 0,
    // which std::to_string writes as "0.000000".
    HttpPromise::tickAll();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], "first");
    EXPECT_EQ(fired[1], "second 0.000000");
}

// A progress callback runs in place: one that replaces or clears itself keeps running on its own
// captures (the sanitizer build sees a freed one), and what it set serves the next frame.
TEST_F(HttpPromiseTest, AProgressCallbackMayReplaceOrClearItself)
{
    struct Case
    {
        bool clears;
        std::vector<std::string> expected;
    } cases[] = {{false, {"old: a capture too long for the small buffer", "new"}},
                 {true, {"old: a capture too long for the small buffer"}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.clears ? "clears" : "replaces");
        HttpPromise& promise = make();
        std::vector<std::string> fired;
        const std::string label = "old: a capture too long for the small buffer";
        // The label is captured by value so that it lives inside the callback being replaced.
        // Captured by reference, it would outlive the replacement and the push_back below would
        // prove nothing.
        promise.setProgressCallback([&, label, clears = test.clears](double, float) {
            if (clears)
                promise.setProgressCallback(nullptr);
            else
                promise.setProgressCallback([&fired](double, float) { fired.push_back("new"); });
            fired.push_back(label);
        });
        HttpPromise::tickAll();
        HttpPromise::tickAll();
        EXPECT_EQ(fired, test.expected);
        promise.resolve(); // gone before its captures are
        HttpPromise::tickAll();
    }
}

TEST_F(HttpPromiseTest, TheProgressReporterFollowsTheDownloadAndNeverAborts)
{
    HttpPromise& promise = make();
    const auto reporter = promise.progressReporter();
    EXPECT_EQ(reporter(200, 50, 0, 0), 0);
    {
        // The block gives the mutex back before the reporter updates the same data again.
        std::lock_guard<std::mutex> guard(promise.data()->mutex);
        EXPECT_DOUBLE_EQ(promise.data()->progress, 0.25);
        EXPECT_FLOAT_EQ(promise.data()->total, 200.0f);
    }
    // An unknown total arrives as 0. Plain division would make 10 / 0 infinite, which is above one
    // and would count as success, so progress has to stay 0.
    EXPECT_EQ(reporter(0, 10, 0, 0), 0);
    std::lock_guard<std::mutex> guard(promise.data()->mutex);
    EXPECT_DOUBLE_EQ(promise.data()->progress, 0.0);
    EXPECT_FLOAT_EQ(promise.data()->total, 0.0f);
}
}
}
