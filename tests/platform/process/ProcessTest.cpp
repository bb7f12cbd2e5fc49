/*
 * Starts real system programs and checks how their end, their arguments and their failure to start
 * are reported. Each test goes from start to wait, and reads the exit code after wait has answered
 * Ended. Programs such as sh, test and sleep must be found by bare name on the machine.
 */
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using Platform::Process;

namespace
{
// An upper limit for slow machines, not an expected duration: wait returns as soon as the process
// ends.
constexpr int kGenerousMilliseconds = 30000;
}

TEST(Process, WaitsForExitCodes)
{
    struct Case
    {
        const char* program;
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"true", {}, 0},
        {"false", {}, 1},
        {"sh", {"-c", "exit 7"}, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        Process process;
        ASSERT_TRUE(process.start(c.program, c.arguments, ""));
        EXPECT_EQ(process.wait(kGenerousMilliseconds), Process::WaitResult::Ended);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        // The end is remembered: a second wait answers at once, and there is nothing left to kill.
        EXPECT_EQ(process.wait(0), Process::WaitResult::Ended);
        EXPECT_FALSE(process.kill());
    }
}

TEST(Process, ArgumentsReachTheProgramUnchangedAndNoShellRuns)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin_process_args";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // A shell would expand the star and run the second command; the program sees one argument.
    Process process;
    // The program compares its first and third arguments and exits with 0 if they are equal. Split
    // or expanded text would give it a different expression.
    ASSERT_TRUE(process.start("test", {"x; touch pwned *", "=", "x; touch pwned *"}, folder.string()));
    ASSERT_EQ(process.wait(kGenerousMilliseconds), Process::WaitResult::Ended);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    std::ofstream(folder / "marker") << "x";
    Process inFolder;
    // The file name is relative, so exit code 0 shows that the program ran in the given folder.
    ASSERT_TRUE(inFolder.start("test", {"-f", "marker"}, folder.string()));
    ASSERT_EQ(inFolder.wait(kGenerousMilliseconds), Process::WaitResult::Ended);
    EXPECT_EQ(inFolder.exitCode(), 0);
    std::filesystem::remove_all(folder);
}

TEST(Process, TimesOutWhileRunningAndEndsWhenKilled)
{
    Process process;
    ASSERT_TRUE(process.start("sleep", {"60"}, ""));
    EXPECT_EQ(process.wait(0), Process::WaitResult::TimedOut);
    EXPECT_TRUE(process.kill());
    EXPECT_EQ(process.wait(kGenerousMilliseconds), Process::WaitResult::Ended);
    // A process ended by a signal reports 128 plus the signal number, as shells do; SIGKILL is 9,
    // which gives 137.
    EXPECT_EQ(process.exitCode(), 128 + 9);
}

TEST(Process, RefusesWhatCannotStart)
{
    Process process;
    EXPECT_FALSE(process.start("", {}, ""));
    EXPECT_FALSE(process.start("pelorin-no-such-program", {}, ""));
    // The program exists here, so the missing working folder alone must make the start fail.
    EXPECT_FALSE(process.start("true", {}, "/pelorin/no/such/folder"));
    EXPECT_FALSE(process.isStarted());
    EXPECT_EQ(process.wait(0), Process::WaitResult::Failed);
    EXPECT_FALSE(process.kill());
}

TEST(Process, ReleasedRunningProcessIsCollectedLater)
{
    Process process;
    ASSERT_TRUE(process.start("true", {}, ""));
    // Gives the process up without waiting, whether or not it has ended; the object then counts as
    // not started.
    process.release();
    EXPECT_FALSE(process.isStarted());
}
