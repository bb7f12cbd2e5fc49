/*
 * Drives the system side of the misc module from Lua: child programs, shared memory, file watches,
 * memory counters and code page conversion. Most tests build script text, run it in a MiscLuaState
 * and judge the error message or the returned value. Several states often live at once, because
 * handles and limits belong to a state while shared memory blocks are reached by name from any of
 * them. Shared memory tests also open blocks natively, to see the bytes and sizes that scripts
 * leave behind.
 */
#include "MiscLuaState.h"
#include "TempGameFolder.h"

#include "engine/script/ScriptBounds.h"
#include "logic/scriptlib/misc/ScriptHandles.h"
#include "logic/scriptlib/misc/ShareMemoryObject.h"
#include "platform/sharedmemory/SharedMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

using QUADRON::MiscLuaLib;

namespace
{
// Polls the script condition for up to half a minute.
bool eventually(MiscLuaState& state, const std::string& code)
{
    // The steady clock keeps the limit at thirty seconds even when the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // check() also gives false for a chunk that raises an error, so a broken condition is
        // polled until the deadline instead of failing at once.
        if (state.check(code))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string memoryName(const char* tag)
{
    // Block names are visible to other processes, so the process id keeps two runs of these tests
    // at the same time from meeting in one block.
    return std::string("pelorin_misc_") + tag + "_" + std::to_string(::getpid());
}
}

TEST(MiscSystem, StartsProgramsAndWaitsForThem)
{
    MiscLuaState state;
    // The two programs exit with 0 and 1, and both must be reported as ended: the wait tells that
    // a program is over, not whether it succeeded.
    for (const char* program : {"true", "false"})
    {
        SCOPED_TRACE(program);
        EXPECT_TRUE(state.check(std::string("local h = misc.win_exec('") + program + R"(', nil, nil, 5, true)
            local ended = misc.win_waitobject(h, 30000)
            misc.win_closehandle(h)
            return math.type(h) == 'integer' and h ~= 0 and ended)"));
    }
    // A wait of 0 only asks, and gives false while the program sleeps. The second wait has the
    // largest 32-bit time-out, so it comes back early only because win_exitapp has ended the
    // program.
    EXPECT_TRUE(state.check(R"(
        local h = misc.win_exec('sleep', '60', nil, 5, true)
        local running = misc.win_waitobject(h, 0)
        misc.win_exitapp(h)
        local ended = misc.win_waitobject(h, 0xFFFFFFFF)
        misc.win_closehandle(h)
        return running == false and ended == true)"));
    // Without the fifth argument the program starts but no handle is given, which answers 0. A
    // program that cannot be started answers nil instead, as the next check shows.
    EXPECT_TRUE(state.check("return misc.win_exec('true') == 0"));
    EXPECT_TRUE(state.check("return misc.win_exec('pelorin-no-such-program', nil, nil, 5, true) == nil"));
    // Any number is a time-out: NaN waits not at all, and numbers past the int range are held
    // inside it (an ended program answers at once).
    EXPECT_TRUE(state.check(R"(
        local h = misc.win_exec('sleep', '60', nil, 5, true)
        local running = misc.win_waitobject(h, 0 / 0)
        misc.win_exitapp(h)
        local ended = true
        for _, wait in ipairs({1e300, -1e300, math.huge, -math.huge, 0 / 0, 2^63}) do
            ended = ended and misc.win_waitobject(h, wait)
        end
        misc.win_closehandle(h)
        return running == false and ended)"));
    // A number that no call handed out names nothing: the wait fails, which answers true.
    EXPECT_TRUE(state.check("return misc.win_waitobject(987654321, 0) == true"));
    // Closing or ending an unknown number does nothing and raises no script error.
    EXPECT_EQ(state.run("misc.win_closehandle(987654321) misc.win_exitapp(987654321)"), "");
}

TEST(MiscSystem, ParametersAreArgumentsNotShellText)
{
    TempGameFolder folder("exec");
    MiscLuaState state;
    // Double quotes group words, so the text splits into the two arguments "a b" and "c". The
    // third parameter is the working folder, which is why touch creates both files there.
    EXPECT_TRUE(state.check("local h = misc.win_exec('touch', '\"a b\" c', '" + folder.path() + R"(', 5, true)
        local ended = misc.win_waitobject(h, 30000) misc.win_closehandle(h) return ended)"));
    EXPECT_TRUE(std::filesystem::exists(folder.file("a b")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("c")));
    // A shell would end the first command at the semicolon and create the file. Here the words are
    // plain arguments to true, which ignores them, so the missing file is the proof.
    EXPECT_TRUE(state.check("local h = misc.win_exec('true', '; touch pwned', '" + folder.path() + R"(', 5, true)
        local ended = misc.win_waitobject(h, 30000) misc.win_closehandle(h) return ended)"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned")));
}

TEST(MiscSystem, GameStatesGetNoProcessFunctions)
{
    MiscLuaState game(MiscLuaLib::ProcessFunctions::LeftOut);
    EXPECT_TRUE(game.check("return misc.win_exec == nil and misc.win_waitobject == nil and misc.win_exitapp == nil "
                           "and misc.win_closehandle == nil and misc.data_encode ~= nil and misc.win_filewatch_start ~= nil"));
    MiscLuaState client;
    // The totals pin the module's size: 31 functions less the four process functions leaves the 27
    // of a game state. Adding a function to the module means changing both numbers.
    EXPECT_TRUE(client.check("local n = 0 for _ in pairs(misc) do n = n + 1 end return n == 31"));
    EXPECT_TRUE(client.check("return _G.misc == package.loaded.misc"));
    EXPECT_TRUE(game.check("local n = 0 for _ in pairs(misc) do n = n + 1 end return n == 27"));
}

TEST(MiscSystem, SharedMemoryBetweenTwoStates)
{
    const std::string name = memoryName("pair");
    MiscLuaState writer;
    MiscLuaState reader;
    // The size covers an eight-byte length in front of the data, so 16 bytes hold at most 8 of
    // text, and "8 bytes!" fills the block exactly.
    ASSERT_EQ(writer.run("shm = misc.win_create_sharememory('" + name + "', 16)"), "");
    EXPECT_EQ(writer.run("shm:write('8 bytes!')"), "");
    ASSERT_EQ(reader.run("shm = misc.win_open_sharememory('" + name + "')"), "");
    EXPECT_EQ(reader.bytes("shm:read()"), "8 bytes!");
    // Nine bytes of text and eight of length make the 17 in the message.
    EXPECT_NE(writer.run("shm:write('9 bytes!!')").find("[ERROR] data size is biger 17 than 16"), std::string::npos);
    // A memory that was opened, not created, has a write limit of 0, so even an empty text, which
    // needs 8 bytes for its length, is refused: the opener can only read.
    EXPECT_NE(reader.run("shm:write('')").find("[ERROR] data size is biger 8 than 0"), std::string::npos);
    // The stored length, not a zero byte, ends the text, so all three bytes come back.
    EXPECT_EQ(writer.run("shm:write('a\\0b')"), "");
    EXPECT_EQ(reader.bytes("shm:read()"), std::string("a\0b", 3));
    EXPECT_EQ(writer.run("shm:write('')"), "");
    EXPECT_EQ(reader.bytes("shm:read()"), "");
}

// Another program's block of the same user: a game's script that names it neither reads it nor
// grows and writes it; a program that shares with scripts names the block with their prefix.
TEST(MiscSystem, ScriptsReachOnlyTheBlocksMadeForScripts)
{
    const std::string name = memoryName("foreign");
    // This block is created natively under the bare name, without the prefix that script blocks
    // carry.
    Platform::SharedMemory foreign;
    ASSERT_TRUE(foreign.create(name, 16));
    {
        Platform::SharedMemory::View view = foreign.map(16, true);
        ASSERT_TRUE(view);
        // Fills all 16 bytes: eight for the length, six of text and two zeros. The block has the
        // layout scripts use, so it is the name that keeps them away from it.
        std::memcpy(view.data(), "\x05\0\0\0\0\0\0\0theirs\0\0", 16);
    }
    MiscLuaState game(MiscLuaLib::ProcessFunctions::LeftOut);
    EXPECT_NE(game.run("misc.win_open_sharememory('" + name + "')").find("can't open share memory " + name),
              std::string::npos);
    // Creating under the same name succeeds because the script gets a block of its own. The
    // foreign one must keep its 16 bytes and its text, where sharing it would have grown it to 64
    // and overwritten "theirs".
    ASSERT_EQ(game.run("shm = misc.win_create_sharememory('" + name + "', 64) shm:write('mine')"), "");
    EXPECT_EQ(foreign.size(), 16u);
    {
        Platform::SharedMemory::View view = foreign.map(16, false);
        ASSERT_TRUE(view);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()) + 8, 6), "theirs");
    }

    Platform::SharedMemory peer;
    // With the prefix in front, native code reaches the script's block. Twelve bytes are mapped:
    // eight of length and the four of "mine".
    ASSERT_TRUE(peer.open(std::string(QUADRON::ShareMemoryObject::BlockNamePrefix) + name));
    Platform::SharedMemory::View shared = peer.map(12, false);
    ASSERT_TRUE(shared);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shared.data()) + 8, 4), "mine");
}

TEST(MiscSystem, SharedMemoriesKeepTheirOwnLimits)
{
    MiscLuaState state;
    ASSERT_EQ(state.run("small = misc.win_create_sharememory('" + memoryName("small") + "', 12)"), "");
    ASSERT_EQ(state.run("large = misc.win_create_sharememory('" + memoryName("large") + "', 64)"), "");
    // Five bytes and the eight of length make 13, one more than the block holds. In the large
    // block 56 + 8 = 64 just fits.
    EXPECT_NE(state.run("small:write('12345')").find("biger 13 than 12"), std::string::npos);
    EXPECT_EQ(state.run("large:write(string.rep('x', 56))"), "");
    // The method is fetched from the small memory but called on the large one. The limit of 64 in
    // the message shows that it comes from the object passed, not from the one the method was
    // taken from.
    EXPECT_NE(state.run("small.write(large, string.rep('x', 57))").find("biger 65 than 64"), std::string::npos);
}

TEST(MiscSystem, SharedMemoryRefusals)
{
    MiscLuaState state;
    struct Case
    {
        std::string code;
        const char* message;
    };
    // In order: a block that does not exist, a name with a slash, a size of 0, a name of 300
    // characters, and a read called on a plain table instead of a shared memory. The expected
    // texts are fragments, since the full messages can hold changing parts such as the process id.
    const Case cases[] = {
        {"misc.win_open_sharememory('" + memoryName("absent") + "')", "[ERROR] can't open share memory pelorin_misc_absent"},
        {"misc.win_create_sharememory('a/b', 16)", "[ERROR] can't create share memory a/b with maxlen 16"},
        {"misc.win_create_sharememory('" + memoryName("zero") + "', 0)", "can't create share memory"},
        {"misc.win_create_sharememory('" + std::string(300, 'n') + "', 16)", "can't create share memory"},
        {"local shm = misc.win_create_sharememory('" + memoryName("self") + "', 16) getmetatable(shm).__index.read({})",
         "bad argument #1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        const std::string error = state.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(MiscSystem, WatchedFileFiresOnce)
{
    TempGameFolder folder("watch");
    folder.write("sub/file.txt", "old");
    MiscLuaState state;
    ASSERT_EQ(state.run("watch = misc.win_filewatch_start('" + folder.path() + "')"), "");
    ASSERT_TRUE(state.check("return math.type(watch) == 'integer'"));
    // The file was written before the watch began, so there is nothing to report yet.
    EXPECT_TRUE(state.check("return misc.win_filewatch_next(watch) == false"));
    folder.write("sub/file.txt", "new");
    // The change is noticed some time after the write, hence the polling. The call that returns
    // true also takes the change, so the next one gives false until something else changes.
    EXPECT_TRUE(eventually(state, "return misc.win_filewatch_next(watch)"));
    EXPECT_TRUE(state.check("return misc.win_filewatch_next(watch) == false"));
    EXPECT_EQ(state.run("misc.win_filewatch_stop(watch)"), "");
    // A stopped watch answers false like a quiet one, whereas starting one on a folder that does
    // not exist gives nil.
    EXPECT_TRUE(state.check("return misc.win_filewatch_next(watch) == false"));
    EXPECT_TRUE(state.check("return misc.win_filewatch_start('" + folder.path() + "none') == nil"));
}

// Games follow one another in one process, each in a state of its own: a watch that a game left
// open went on with its thread after the game, and the next game's numbers named it.
TEST(MiscSystem, AStatesHandlesAreItsOwnAndGoWithIt)
{
    TempGameFolder folder("watchowner");
    folder.write("file.txt", "old");
    // Held by pointer so that this state can be closed in the middle of the test while the other
    // one lives on.
    auto owner = std::make_unique<MiscLuaState>();
    MiscLuaState other;
    ASSERT_EQ(owner->run("watch = misc.win_filewatch_start('" + folder.path() + "')"), "");
    // States share no values, so the handle's number is carried over as text and pasted into the
    // other states' scripts.
    const std::string handle = owner->bytes("tostring(watch)");
    folder.write("file.txt", "new");
    // Waiting on the watch sees the change without taking it. That leaves it pending, so the owner
    // can still collect it after the other state has tried.
    ASSERT_TRUE(owner->check("return misc.win_waitobject(watch, 30000)")) << "the change is seen, not taken";

    EXPECT_TRUE(other.check("return misc.win_filewatch_next(" + handle + ") == false"));
    EXPECT_EQ(other.run("misc.win_filewatch_stop(" + handle + ") misc.win_closehandle(" + handle + ")"), "");
    EXPECT_TRUE(owner->check("return misc.win_filewatch_next(watch)")) << "the owner's watch went on";

    // Closing the state must end its watch as well. The script never stops it.
    owner.reset();
    MiscLuaState next;
    ASSERT_EQ(next.run("own = misc.win_filewatch_start('" + folder.path() + "')"), "");
    folder.write("file.txt", "newer");
    ASSERT_TRUE(next.check("return misc.win_waitobject(own, 30000)"));
    // The new state may be given the same number again, in which case the check passes at once. If
    // the numbers differ, the old one must name nothing here, even though a change has just been
    // seen.
    EXPECT_TRUE(next.check("return own == " + handle + " or misc.win_filewatch_next(" + handle + ") == false"));
}

TEST(MiscSystem, MemoryCountersAndCodePages)
{
    MiscLuaState state;
    EXPECT_TRUE(state.check(R"(
        local info = misc.win_memory_info()
        local names = {'PeakWorkingSetSize', 'WorkingSetSize', 'QuotaPeakPagedPoolUsage', 'QuotaPagedPoolUsage',
                       'QuotaPeakNonPagedPoolUsage', 'QuotaNonPagedPoolUsage', 'PagefileUsage', 'PeakPagefileUsage'}
        for _, name in ipairs(names) do
            if math.type(info[name]) ~= 'integer' then return false end
        end
        return info.WorkingSetSize > 0 and info.PeakWorkingSetSize >= info.WorkingSetSize)"));
    // ASCII text has the same bytes in UTF-8 and in the usual system code pages, so it must pass
    // unchanged in both directions, whatever the locale.
    EXPECT_EQ(state.bytes("misc.win_u8s_to_mbs('plain text 123')"), "plain text 123");
    EXPECT_EQ(state.bytes("misc.win_mbs_to_u8s('plain text 123')"), "plain text 123");
}

// Each watch and each shared memory holds a descriptor: a script's loop stops at the bound rather
// than take every one the process may open (and every watch instance the user's programs share).
// A state opens at most its share of the shared memories, so that another (the client's own
// beside a game) still opens its own, and a third finds the process's bound. What goes makes
// room again.
TEST(MiscSystem, WatchesAndSharedMemoriesStopAtTheirBounds)
{
    TempGameFolder folder("bounds");
    MiscLuaState state;
    const std::string bounds = "watchBound, memoryShare = " + std::to_string(QUADRON::ScriptHandles::MostWatches) +
                               ", " + std::to_string(QUADRON::ShareMemoryObject::MostOpenOfAState);
    ASSERT_EQ(state.run(bounds), "");
    const std::string watch = "misc.win_filewatch_start('" + folder.path() + "')";
    // Two starts more than the bound are tried. Refused ones give nil, which stores nothing, so
    // the length of the table is the number that really started.
    EXPECT_TRUE(state.check("watches = {} for i = 1, watchBound + 2 do watches[i] = " + watch + " end"
                            " return #watches == watchBound"));
    EXPECT_TRUE(state.check("misc.win_filewatch_stop(watches[1]) watches[1] = " + watch + " return watches[1] ~= nil"));
    const std::string name = memoryName("bound");
    // The prefix is a script global set by each state before the loop, so the states create blocks
    // with different names: a1, a2 and on, then b1, b2 and on.
    const std::string fill = "memories = {} for i = 1, memoryShare do memories[i] = misc.win_create_sharememory('" +
                             name + "' .. prefix .. i, 16) end return #memories == memoryShare";
    EXPECT_TRUE(state.check("prefix = 'a' " + fill));
    // Both ways to get a memory count against the share. The block a1 exists, so opening it can be
    // refused only because of the limit.
    const std::string over[] = {"misc.win_create_sharememory('" + name + "_over', 16)",
                                "misc.win_open_sharememory('" + name + "a1')"};
    for (const std::string& call : over)
    {
        SCOPED_TRACE(call);
        EXPECT_NE(state.run(call).find("this state's scripts hold 32 open, their share of the 64"), std::string::npos);
    }
    // Two states with 32 each reach the 64 of the process. The third holds none itself and so
    // meets the other message.
    MiscLuaState other;
    ASSERT_EQ(other.run(bounds), "");
    EXPECT_TRUE(other.check("prefix = 'b' " + fill));
    MiscLuaState third;
    for (const std::string& call : over)
    {
        SCOPED_TRACE(call);
        EXPECT_NE(third.run(call).find("64 are open, the most scripts may"), std::string::npos);
    }
    // Dropping the reference is not enough: the room comes back when the collector runs the
    // finaliser. The block a2 is still held by the table, so it can be opened again in the freed
    // place.
    EXPECT_TRUE(state.check("memories[1] = nil collectgarbage() collectgarbage()"
                            " return misc.win_open_sharememory('" + name + "a2') ~= nil"));
}

// A script that calls a shared memory's finaliser itself, even twice, ends it once: its methods
// then refuse it, the collector leaves it, and its room is given back once.
TEST(MiscSystem, ASharedMemoryFinalisedByItsScriptEndsOnce)
{
    MiscLuaState state;
    const std::string name = memoryName("finalised");
    // The first call ends the memory and the second must raise an error, which the pcall turns
    // into false for the assert.
    ASSERT_EQ(state.run("shm = misc.win_create_sharememory('" + name + "', 16) local gc = getmetatable(shm).__gc"
                        " gc(shm) assert(not pcall(gc, shm))"),
              "");
    EXPECT_NE(state.run("shm:write('x')"), "");
    // A read method fetched from a live memory refuses the ended one too, so the state of the
    // object itself decides.
    EXPECT_NE(state.run("getmetatable(misc.win_create_sharememory('" + name + "_other', 16)).__index.read(shm)"), "");
    EXPECT_EQ(state.run("shm = nil collectgarbage() collectgarbage()"), "");
    // Opening a full share at once shows that neither the ended memory nor the collected "_other"
    // still takes up room.
    EXPECT_TRUE(state.check("memories = {} for i = 1, " + std::to_string(QUADRON::ShareMemoryObject::MostOpenOfAState) +
                            " do memories[i] = misc.win_create_sharememory('" + name + "' .. i, 16) end"
                            " memories = nil collectgarbage() collectgarbage() return true"));
}

// What a script writes into a shared memory stays in the system's memory until the block goes:
// a created block is charged to the script's state at its size while it stands.
TEST(MiscSystem, ACreatedSharedMemoryIsChargedAtItsSize)
{
    LUA_REGISTER::ScriptBounds bounds;
    // MiscLuaState makes its state without bounds, so this test builds one that counts its memory
    // in them and runs its chunks through protectedCall.
    lua_State* L = LUA_REGISTER::ScriptBounds::newState(bounds);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    MiscLuaLib::registerModule(L, MiscLuaLib::ProcessFunctions::LeftOut);
    const auto call = [L](const std::string& code) {
        if (luaL_loadstring(L, code.c_str()) == LUA_OK && LUA_REGISTER::protectedCall(L, 0, 0, 0) == LUA_OK)
            return std::string();
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    };
    ASSERT_EQ(call("misc = require 'misc'"), "");
    // Collects what loading the libraries left over, so that the figures taken next are a steady
    // baseline.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    // Leaves about 1 MiB above present use: the block of 64 MiB (64 << 20) cannot fit, the one of
    // 64 KiB (1 << 16) can.
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 20));
    EXPECT_NE(call("big = misc.win_create_sharememory('" + memoryName("big") + "', 64 << 20)").find("not enough memory"),
              std::string::npos);
    ASSERT_EQ(call("small = misc.win_create_sharememory('" + memoryName("small") + "', 1 << 16)"), "");
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, std::size_t(1) << 16);
    bounds.setMemoryLimit(0);
    ASSERT_EQ(call("big, small = nil, nil collectgarbage() collectgarbage()"), "");
    // The exact match shows that the collected block gave back its whole charge and that the
    // refused one left none behind.
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    lua_close(L);
}
