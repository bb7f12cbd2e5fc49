/*
 * Drives the sampling profiler from Lua scripts and parses the files it leaves behind. Each test
 * gets a fresh Lua state with the profiler library as the global lsp, starts and stops profiles
 * through it, and then checks the records, the name table or the log in the test's folder. The
 * profiler is one instance shared by all tests, so a profile left running would make the next
 * start fail.
 */
#include "logic/scriptlib/profiler/LsProfilerLib.h"
#include "logic/scriptlib/profiler/LuaSamplingProfiler.h"
#include "logic/scriptlib/profiler/StackRecord.h"
#include "tests/logic/scriptlib/profiler/ProfilerCase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

using QUADRON::LuaSamplingProfiler;
using QUADRON::StackRecord;

namespace
{
namespace fs = std::filesystem;

// A profile file read back: the records, then the names by id.
struct Profile
{
    std::vector<StackRecord> records;
    std::map<std::int32_t, std::string> names;
    // The count as the file states it; entries that repeat an id would make the map smaller than
    // this.
    std::int32_t nameCount = 0;
    // Set only once the whole file has been accounted for; after an early return the names may be
    // half filled.
    bool valid = false;
};

std::int32_t readInt32(const std::string& bytes, std::size_t at)
{
    // Copied rather than cast, because names of any length leave the integers at unaligned
    // offsets. The caller makes sure that four bytes are there.
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

// The name table is read from the end: its count, then each entry's id, length and bytes.
Profile readProfile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Profile profile;
    if (bytes.size() < 4)
        return profile;
    // Marks the end of what is still unread and moves towards the front. If the entry for "ab"
    // ends at 110, its id is at 106, its length 2 at 102 and its text at 100, which becomes the
    // new end.
    std::size_t end = bytes.size() - 4;
    profile.nameCount = readInt32(bytes, end);
    for (std::int32_t i = 0; i < profile.nameCount; ++i)
    {
        // Without eight bytes for length and id, the unsigned subtractions below would wrap
        // around.
        if (end < 8)
            return profile;
        const std::int32_t id = readInt32(bytes, end - 4);
        const std::int32_t length = readInt32(bytes, end - 8);
        // The sign is tested first, since a negative length would turn into a huge size in the
        // cast.
        if (length < 0 || end - 8 < static_cast<std::size_t>(length))
            return profile;
        end -= 8 + static_cast<std::size_t>(length);
        profile.names[id] = bytes.substr(end, static_cast<std::size_t>(length));
    }
    // What lies before the names must be a whole number of records; any remainder means the file
    // was cut or misread.
    if (end % sizeof(StackRecord) != 0)
        return profile;
    profile.records.resize(end / sizeof(StackRecord));
    std::memcpy(profile.records.data(), bytes.data(), end);
    profile.valid = true;
    return profile;
}

// Lets a script see that the profiler has stopped by itself, which ends the loop in
// workUntilStopped.
int profilingNow(lua_State* L)
{
    lua_pushboolean(L, LuaSamplingProfiler::instance().isStarted());
    return 1;
}

class LsProfiler : public ProfilerCase
{
protected:
    void SetUp() override
    {
        ProfilerCase::SetUp();
        openState();
    }

    // Kept apart from SetUp because one test closes its state and needs a second one. The library
    // is loaded without a global of its own; the value left on the stack is then stored as lsp.
    void openState()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "lsprofiler", luaopen_lsprofiler, 0);
        lua_setglobal(L, "lsp");
        lua_register(L, "profiling", profilingNow);
    }

    void TearDown() override
    {
        // Must run before the state is closed, and also after tests that already stopped, where
        // stopping again does no harm.
        run("lsp.stop_sampling() lsp.disable_log()");
        lua_close(L);
        ProfilerCase::TearDown();
    }

    // Keeps the script busy until the profiler stopped by itself.
    void workUntilStopped(const std::string& setup, const std::string& step)
    {
        // The loop has no other way out, so a profiler that never uses up its budget hangs the
        // test. A failed assertion leaves only this helper, not the calling test.
        ASSERT_EQ(run(setup + " while profiling() do " + step + " end"), "");
    }
};
}

TEST_F(LsProfiler, BudgetOfSamplesStopsItAndWritesStacksAndNames)
{
    ASSERT_EQ(run("assert(lsp.start_sampling('run.prof', 5, 1) == 0)"), "");
    // outer reaches work by a tail call, which replaces outer's frame on the Lua stack, so only
    // work is sure to show up.
    workUntilStopped("function work() local x = 0 for i = 1, 200 do x = x + i end return x end"
                     " function outer() return work() end",
                     "pcall(outer)");

    const Profile profile = readProfile(m_folder / "run.prof");
    ASSERT_TRUE(profile.valid);
    EXPECT_EQ(profile.names.at(0), "?");
    EXPECT_EQ(profile.names.at(1), "function 'xpcall'");
    EXPECT_EQ(profile.names.at(2), "function 'pcall'");
    EXPECT_EQ(static_cast<std::int32_t>(profile.names.size()), profile.nameCount);
    // The map is sorted by id, so together with the size check this proves that the ids run from 0
    // to the count minus one without gaps.
    EXPECT_EQ(profile.names.rbegin()->first, profile.nameCount - 1);
    bool sawWork = false;
    for (const auto& [id, name] : profile.names)
        sawWork |= name == "function 'work'";
    EXPECT_TRUE(sawWork);

    int samples = 0;
    for (const StackRecord& record : profile.records)
    {
        EXPECT_GT(record.count, 0);
        ASSERT_LE(record.depth, StackRecord::MaxDepth);
        for (int i = 0; i < record.depth; ++i)
        {
            // Ids 0 to 2 belong to the placeholder and the protected-call functions. They stay out
            // of the stacks even though the script runs its work through pcall.
            EXPECT_GT(record.ids[i], 2);
            EXPECT_LT(record.ids[i], profile.nameCount);
        }
        samples += record.count;
    }
    // Equal stacks share one record, so the counts are summed, not the records. At one sample
    // every 5 milliseconds, 200 samples make one second.
    EXPECT_EQ(samples, 200);
    EXPECT_EQ(run("assert(lsp.stop_sampling() == 0)"), "");
}

TEST_F(LsProfiler, LongNamesAreCutAndDeepStacksKeepTheirOutermostFrames)
{
    ASSERT_EQ(run("assert(lsp.start_sampling('deep.prof', 2, 0) == 0)"), "");
    const std::string longName(300, 'f');
    // The "+ 0" keeps the recursive call from being a tail call; without it the stack would stay
    // one frame deep. A call with 100 nests 101 frames, more than a record holds.
    ASSERT_EQ(run("_G['" + longName + "'] = function(n) if n > 0 then return _G['" + longName +
                  "'](n - 1) + 0 end local x = 0 for i = 1, 100000 do x = x + i end return x end"
                  " local stop = os.clock() + 0.5 repeat _G['" + longName + "'](100) until os.clock() > stop"
                  " assert(lsp.stop_sampling() == 0)"),
              "");

    const Profile profile = readProfile(m_folder / "deep.prof");
    ASSERT_TRUE(profile.valid);
    // The prefix takes 10 of the 127 characters, so 117 letters of the name remain and the closing
    // quote is lost.
    const std::string expected = ("function '" + longName + "'").substr(0, 127);
    bool sawCut = false;
    for (const auto& [id, name] : profile.names)
        sawCut |= name == expected;
    EXPECT_TRUE(sawCut);
    int deepest = 0;
    for (const StackRecord& record : profile.records)
        deepest = std::max(deepest, record.depth);
    EXPECT_EQ(deepest, StackRecord::MaxDepth);
}

TEST_F(LsProfiler, StoppingWithoutSamplesLeavesNoFile)
{
    // The interval is far longer than the time between the two calls, so no sample is taken.
    ASSERT_EQ(run("assert(lsp.start_sampling('idle.prof', 100000, 0) == 0) assert(lsp.stop_sampling() == 0)"), "");
    EXPECT_FALSE(fs::exists(m_folder / "idle.prof"));
    EXPECT_EQ(run("assert(lsp.stop_sampling() == 0)"), "");
}

TEST_F(LsProfiler, RefusedStartsAnswerMinusOne)
{
    struct Case
    {
        const char* call;
        bool needsStop; // started stays set after a file that could not be opened
    };
    const Case cases[] = {
        {"lsp.start_sampling('zero.prof', 0, 1)", false},
        {"lsp.start_sampling(nil, 10, 1)", true},
        {"lsp.start_sampling({}, 10, 1)", true},
        {"lsp.start_sampling('', 10, 1)", true},
        {"lsp.start_sampling('/tmp/escape.prof', 10, 1)", true},
        {"lsp.start_sampling('../escape.prof', 10, 1)", true},
        {"lsp.start_sampling('sub/../../escape.prof', 10, 1)", true},
        {"lsp.start_sampling('missing/folder.prof', 10, 1)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(run(std::string("assert(") + c.call + " == -1)"), "");
        // The zero interval is refused before the profiler counts as started. The other rows fail
        // later, so even a valid start is refused until a stop clears the flag.
        if (c.needsStop)
        {
            EXPECT_EQ(run("assert(lsp.start_sampling('later.prof', 10, 1) == -1)"), "");
        }
        ASSERT_EQ(run("lsp.stop_sampling()"), "");
    }
    // Both relative escapes would land here, one level above the test's folder.
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "escape.prof"));
    EXPECT_GE(LogCapture::countContaining("must stay inside"), 3u);

    ASSERT_EQ(run("assert(lsp.start_sampling('again.prof', 100000, 0) == 0)"
                  " assert(lsp.start_sampling('twice.prof', 10, 0) == -1) lsp.stop_sampling()"),
              "");
}

// The sampling timer reaches the profiled thread from a thread of its own: neither a state closed
// while profiled nor a coroutine profiled and let go is freed under it.
TEST_F(LsProfiler, AStateClosedWhileProfiledEndsTheProfile)
{
    ASSERT_EQ(run("assert(lsp.start_sampling('closed.prof', 1, 0) == 0)"), "");
    // Nothing stops the profile first: closing the state has to end it.
    lua_close(L);
    EXPECT_FALSE(LuaSamplingProfiler::instance().isStarted());
    // Also gives TearDown a live state to stop the running profile with and to close.
    openState();
    EXPECT_EQ(run("assert(lsp.start_sampling('next.prof', 1, 0) == 0)"), "");
}

TEST_F(LsProfiler, AProfiledCoroutineIsKeptUntilTheProfileStops)
{
    // The table holds its values weakly and co is cleared, so after the collection only the
    // profiler's own reference can have kept the coroutine alive.
    ASSERT_EQ(run("local co = coroutine.create(function() lsp.start_sampling('co.prof', 1, 0) coroutine.yield() end)"
                  " assert(coroutine.resume(co)) kept = setmetatable({co}, {__mode = 'v'}) co = nil collectgarbage()"
                  " assert(kept[1] ~= nil, 'collected while profiled')"),
              "");
    ASSERT_EQ(run("lsp.stop_sampling() collectgarbage() assert(kept[1] == nil, 'kept after the profile')"), "");
}

TEST_F(LsProfiler, DebugLogIsWrittenOnlyWhileEnabled)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(run("lsp.start_sampling('quiet.prof', 100000, 0) lsp.stop_sampling()"), "");
    EXPECT_FALSE(fs::exists(m_folder / "lprofiler.log"));

    // The start of 'x' comes while loud.prof is being profiled, which produces the error entry
    // checked below.
    ASSERT_EQ(run("lsp.enable_log() lsp.start_sampling('loud.prof', 100000, 0) lsp.start_sampling('x', 1, 1)"
                  " lsp.stop_sampling() lsp.disable_log()"),
              "");
    const std::string printed = testing::internal::GetCapturedStdout();
    std::ifstream file(m_folder / "lprofiler.log");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    // Month and day carry no leading zero, so March is 3 and not 03, and the milliseconds may have
    // one to three digits.
    const std::regex start(R"(^\[(\d{4})-([1-9]\d?)-([1-9]\d?) (\d{1,2}):(\d{1,2}):(\d{1,2})\.(\d{1,3})\] )"
                           R"([^\n]*LuaSamplingProfiler\.cpp:\d+ start:\n\[DEBUG\] StartSimpling loud\.prof 100000 0\n\n)");
    EXPECT_TRUE(std::regex_search(log, start)) << log;
    EXPECT_NE(log.find("[ERROR] start again, failed\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[DEBUG] lstop loud.prof\n\n"), std::string::npos) << log;
    EXPECT_NE(printed.find("StartSimpling loud.prof 100000 0\n\n"), std::string::npos) << printed;
}
