/*
 * Changes files and folders in a temporary tree and checks that WatchedFileStatus, which keeps its
 * answers between asks, gives what a direct FileSystem::getStatus finds at that moment. Each test
 * holds one WatchedFileStatus over its changes, so that an answer left from an earlier state shows
 * up as a wrong size or a wrong found. Three tests go through expectStatus; those for
 * getStatusSinceLastAsk and for another thread ask directly, since there the order of change and
 * ask is what counts.
 */
#include "platform/watch/WatchedFileStatus.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
namespace fs = std::filesystem;

// Gives each test its own tree: game/actors holds the paths asked about, and elsewhere lies
// outside them, so that moves, hard links and renames can cross folders without leaving the tree.
class WatchedFileStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-status-");
        fs::create_directories(m_root / "game" / "actors");
        fs::create_directories(m_root / "elsewhere");
    }

    void TearDown() override { fs::remove_all(m_root); }

    static void write(const fs::path& path, const char* text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Asks twice, so that the second answer is the kept one, and compares both with a fresh look.
    void expectStatus(WatchedFileStatus& watched, const std::string& path, bool found, std::uint64_t size)
    {
        for (int ask = 0; ask < 2; ++ask)
        {
            SCOPED_TRACE(ask == 0 ? "first ask" : "asked again");
            FileSystem::Status fresh;
            const bool freshFound = FileSystem::getStatus(path, fresh);
            FileSystem::Status status;
            // A failed ASSERT leaves only this helper, so the caller's later steps still run and
            // report under their own trace.
            ASSERT_EQ(found, watched.getStatus(path, status));
            ASSERT_EQ(freshFound, found);
            if (found)
            {
                EXPECT_EQ(size, status.nSize);
                EXPECT_EQ(fresh.nSize, status.nSize);
                // An empty file and a folder are both due with size 0 in the steps below, so the
                // folder flag is what tells them apart.
                EXPECT_EQ(fresh.bDirectory, status.bDirectory);
            }
        }
    }

    fs::path m_root;
};

// Every change that alters what a look at the file would answer is seen at the very next ask,
// whatever answers were kept before it.
TEST_F(WatchedFileStatusTest, EachChangeIsSeenAtTheNextAsk)
{
    const fs::path actors = m_root / "game" / "actors";
    const fs::path file = actors / "player.actor";
    // One change and the answer due after it. The steps build on each other and cannot be
    // reordered: "grown" adds 4 bytes to the 4 that "created" wrote, which gives 8.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool found;
        std::uint64_t size;
    };
    const Step steps[] = {
        {"absent", [] {}, false, 0},
        {"another file of the folder", [&] { write(actors / "other.actor", "x"); }, false, 0},
        {"a name differing in case", [&] { write(actors / "PLAYER.actor", "abc"); }, true, 3},
        {"that name gone", [&] { fs::remove(actors / "PLAYER.actor"); }, false, 0},
        {"created", [&] { write(file, "four"); }, true, 4},
        {"grown", [&] { std::ofstream(file, std::ios::app) << "more"; }, true, 8},
        {"emptied", [&] { fs::resize_file(file, 0); }, true, 0},
        {"written through a hard link elsewhere",
         [&] {
             // The append goes through a second name in another folder, yet both names share one
             // file: emptied to 0 bytes, plus the 6 of "linked", gives 6.
             fs::create_hard_link(file, m_root / "elsewhere" / "link");
             std::ofstream(m_root / "elsewhere" / "link", std::ios::app) << "linked";
         },
         true, 6},
        {"replaced by a rename", [&] { write(m_root / "elsewhere" / "new", "twelve bytes");
                                       fs::rename(m_root / "elsewhere" / "new", file); },
         true, 12},
        {"renamed away", [&] { fs::rename(file, m_root / "elsewhere" / "gone"); }, false, 0},
        {"a folder of that name", [&] { fs::create_directory(file); }, true, 0},
        {"the folder gone, a link to a file", [&] {
             // The empty folder made by the step before must go first, as a link cannot be created
             // under a name in use. The size due is the 2 bytes of the target, not the link's own.
             fs::remove(file);
             write(m_root / "elsewhere" / "target", "ab");
             fs::create_symlink(m_root / "elsewhere" / "target", file);
         },
         true, 2},
        {"the link's target grown", [&] { std::ofstream(m_root / "elsewhere" / "target", std::ios::app) << "c"; },
         true, 3},
        {"the link's target removed", [&] { fs::remove(m_root / "elsewhere" / "target"); }, false, 0},
        {"a plain file again", [&] { fs::remove(file); write(file, "plain"); }, true, 5},
        {"its folder moved away and another put in its place", [&] {
             // The old folder moves with its 5-byte file in it, so a watch that stayed with the
             // moved folder would answer 5 rather than 6.
             fs::rename(actors, m_root / "elsewhere" / "actors");
             fs::create_directory(actors);
             write(file, "second");
         },
         true, 6},
        {"a folder above moved away and another put in its place", [&] {
             fs::rename(m_root / "game", m_root / "old-game");
             fs::create_directories(actors);
             write(file, "third one");
         },
         true, 9},
        {"a folder above renamed in another case", [&] { fs::rename(m_root / "game", m_root / "GAME"); }, true, 9},
        {"and back", [&] { fs::rename(m_root / "GAME", m_root / "game"); }, true, 9},
        {"a folder above replaced by a link", [&] {
             // The old contents stay reachable through a link named game, so the asked path now
             // crosses a link halfway; "linked folder" is 13 bytes.
             fs::rename(m_root / "game", m_root / "linked-game");
             write(m_root / "linked-game" / "actors" / "player.actor", "linked folder");
             fs::create_directory_symlink(m_root / "linked-game", m_root / "game");
         },
         true, 13},
        {"the linked folder's file grown", [&] {
             std::ofstream(m_root / "linked-game" / "actors" / "player.actor", std::ios::app) << "!";
         },
         true, 14},
        {"the linked folder moved", [&] { fs::rename(m_root / "linked-game", m_root / "elsewhere" / "g"); }, false, 0},
    };
    // One object serves all steps: a new one for each would have no earlier answer to get wrong.
    WatchedFileStatus watched;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        expectStatus(watched, file.string(), step.found, step.size);
    }
}

TEST_F(WatchedFileStatusTest, PathsOfEveryFormAnswerAsAFreshLook)
{
    write(m_root / "game" / "actors" / "player.actor", "four");
    const std::string base = m_root.string();
    std::string backslashed = base + "/game/actors/player.actor";
    for (std::size_t at = base.size(); at < backslashed.size(); ++at)
        if (backslashed[at] == '/')
            backslashed[at] = '\\';
    const std::string paths[] = {
        base + "/game/actors/player.actor",
        backslashed,
        base + "/game/./actors/player.actor",
        base + "/game/actors/../actors/player.actor",
        base + "//game/actors/player.actor",
        base + "/GAME/Actors/PLAYER.actor",
        base + "/game/actors/",
        base + "/game/actors/player.actor/",
        base + "/game/actors/missing.actor",
        base + "/missing/player.actor",
        "relative/player.actor",
        "",
        // Asked after the files of the folder: a look at the folder keeps watching its entries.
        base + "/game/actors",
    };
    WatchedFileStatus watched;
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        FileSystem::Status fresh;
        // The expected answer comes from a direct look and not from a table, so the test asks for
        // agreement only, whichever way a form such as a slash after a file name is judged.
        const bool found = FileSystem::getStatus(path, fresh);
        expectStatus(watched, path, found, fresh.nSize);
    }
    // Answers kept for some paths do not stand for the others after a change.
    const std::function<void()> changes[] = {
        [&] { std::ofstream(m_root / "game" / "actors" / "missing.actor"); },
        [&] { fs::remove(m_root / "game" / "actors" / "player.actor"); },
    };
    for (const std::function<void()>& change : changes)
    {
        // The changes add up: the first makes missing.actor an empty file, the second removes
        // player.actor, so the list holds both a path that appeared and one that vanished while
        // their earlier answers were kept.
        change();
        for (const std::string& path : paths)
        {
            SCOPED_TRACE(path + " after a change");
            FileSystem::Status fresh;
            const bool found = FileSystem::getStatus(path, fresh);
            expectStatus(watched, path, found, fresh.nSize);
        }
    }
}

// The system reads such a path up to its zero byte: the entry before it is what counts.
TEST_F(WatchedFileStatusTest, APathWithAZeroByteAnswersForWhatTheSystemReads)
{
    const fs::path file = m_root / "game" / "actors" / "player.actor";
    // The zero is added as a one-character string because a literal would end at it; the
    // std::string thus runs on to ".more" past the zero.
    const std::string path = file.string() + std::string(1, '\0') + ".more";
    WatchedFileStatus watched;
    expectStatus(watched, path, false, 0);
    write(file, "four");
    expectStatus(watched, path, true, 4);
}

// Another thread's change is seen by an ask that starts after the change returned.
// The further paths of one question answer without taking in the changes again: whatever the
// first ask took in is seen there too, for a kept path and one looked up afresh alike.
TEST_F(WatchedFileStatusTest, AnAskSinceTheLastSeesTheChangesThatOneTookIn)
{
    // Never created, so its own answer is of no interest: asking for it is what takes in the
    // changes.
    const fs::path first = m_root / "game" / "actors" / "player.actor";
    const fs::path kept = m_root / "game" / "actors" / "player_low.mesh";
    // A second spelling of the same file; it stays right only while the working folder does not
    // change.
    const std::string relative = fs::relative(kept, fs::current_path()).string();
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool found;
        std::uint64_t size;
    };
    const Step steps[] = {
        {"absent", [] {}, false, 0},
        {"created", [&] { write(kept, "four"); }, true, 4},
        {"grown", [&] { std::ofstream(kept, std::ios::app) << "more"; }, true, 8},
        {"removed", [&] { fs::remove(kept); }, false, 0},
        {"its folder replaced", [&] {
             fs::rename(m_root / "game" / "actors", m_root / "elsewhere" / "actors");
             fs::create_directory(m_root / "game" / "actors");
             write(kept, "other");
         },
         true, 5},
    };
    WatchedFileStatus watched;
    FileSystem::Status status;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        for (const std::string& path : {kept.string(), relative})
        {
            SCOPED_TRACE(path);
            // This must come between the change and getStatusSinceLastAsk, which is not relied on
            // to notice anything by itself.
            watched.getStatus(first.string(), status);
            ASSERT_EQ(step.found, watched.getStatusSinceLastAsk(path, status));
            if (step.found)
            {
                EXPECT_EQ(step.size, status.nSize);
            }
            ASSERT_EQ(step.found, watched.getStatusSinceLastAsk(path, status)) << "asked again";
        }
    }
}

TEST_F(WatchedFileStatusTest, AChangeMadeOnAnotherThreadIsSeenOnceItReturned)
{
    const fs::path file = m_root / "game" / "actors" / "player.actor";
    WatchedFileStatus watched;
    FileSystem::Status status;
    for (int round = 0; round < 50; ++round)
    {
        // Presence flips each round, so an answer kept from the round before is wrong in this one.
        const bool present = round % 2 == 0;
        std::thread writer([&] {
            if (present)
                write(file, "some bytes");
            else
                fs::remove(file);
        });
        // The join makes the change complete before the ask, and also keeps the captured reference
        // to present valid while the thread runs.
        writer.join();
        ASSERT_EQ(present, watched.getStatus(file.string(), status)) << "round " << round;
        ASSERT_EQ(present, watched.getStatus(file.string(), status)) << "round " << round;
    }
}
}
}
