// The world-editing module as scripts see it: its table and sub-tables, widget ids and flags,
// frames and chunk widgets, digests and UTF-16 text against Python, zip archives read back by
// Python's zipfile with their handles and path confinement, instance ids through a clock seam,
// and map saving in place, as a copy and refused.
#include "client/editor/BlockWidgetRender.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorRenderer.h"
#include "client/editor/EditorScriptModule.h"
#include "client/editor/GizmoRenderer.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "logic/instance/Instance.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/MapManager.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/scriptlib/misc/TempGameFolder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using QUADRON::EditorScriptModule;
using TestSupport::evalLua;
using TestSupport::runLua;

// A client world with "editor.core" as "ec" over a game folder of its own.
class EditorModuleTest : public ::testing::Test
{
protected:
    // The renderers are reached through instance() and outlive a single test, so they are emptied
    // here as well as in TearDown: a test counts frames from zero even if an earlier one left some
    // behind.
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::WorldClient>("g1", "", nullptr);
        L = world->getLuaState();
        ASSERT_EQ(runLua(L, "ec = require('editor.core')"), "");
        resetRenderers();
    }
    // Undoes what the tests set outside the fixture: renderers, saving hooks, clock and chunk
    // sources. The order matters at the end: s_map is cleared before the map it points to goes,
    // and the map is released before the world whose manager made it. Tests that have already
    // reset the world can still run this, since resetting an empty pointer does nothing.
    void TearDown() override
    {
        resetRenderers();
        EditorScriptModule::setMapSaving(nullptr, nullptr);
        EditorScriptModule::setClock(nullptr);
        QUADRON::EditChunkLibrary::setSources(nullptr, nullptr);
        s_map = nullptr;
        map.reset();
        world.reset();
    }
    static void resetRenderers()
    {
        QUADRON::EditorRenderer::instance().clear();
        // The loop has no step: each round looks up the first frame afresh, because deleting an
        // entry ends the life of an iterator to it. It stops when no widget is left.
        for (QUADRON::PCFrameWidgetRenderer& pc = QUADRON::PCFrameWidgetRenderer::instance(); pc.hasWidget();)
            pc.deleteFrame(pc.getFrames().begin()->first);
    }
    // Opens the map under instance id 3 and makes it the chunk library's source. A failed ASSERT
    // here returns from this helper alone, so the calling test would go on without a map.
    void useMap(const std::string& path)
    {
        map = world->getMapManager()->createMapInstance(3, path.c_str(), true, world.get());
        ASSERT_NE(map, nullptr);
        s_map = map.get();
        // The lambda captures nothing and so cannot see the fixture's members; it reads the static
        // s_map at each call, which lets a test change or clear the map later.
        QUADRON::EditChunkLibrary::setSources([]() -> QUADRON::MapInstance* { return s_map; }, nullptr);
    }
    // The text of the Lua expression's hex bytes.
    std::string hexOf(const std::string& expression)
    {
        // The parentheses let any expression, a literal included, take the method call. In a Lua
        // pattern '.' matches every byte, zero and newline too, so each byte becomes two hex
        // digits.
        return evalLua(L, "(" + expression + "):gsub('.', function(c) return string.format('%02x', c:byte()) end)");
    }
    void setGlobal(const char* name, const std::string& bytes)
    {
        // The length is passed along, so zero bytes in the text reach the script; setting the
        // global then pops the value and leaves the stack as it was.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, name);
    }

    // Does not own the map; the shared pointer below does.
    static inline QUADRON::MapInstance* s_map = nullptr;
    // Declared before the world and the map, so it is destroyed after them and their files have a
    // folder for as long as they live.
    TempGameFolder folder{"editor_module"};
    std::unique_ptr<QUADRON::WorldClient> world;
    std::shared_ptr<QUADRON::MapInstance> map;
    // Belongs to the world: it must not be used once world is reset.
    lua_State* L = nullptr;
};

TEST_F(EditorModuleTest, RequireGivesTheTableWithItsSubTablesAndNoGlobal)
{
    EXPECT_EQ(evalLua(L, "require('editor.core') == ec"), "true");
    // rawget looks past any metatable on _G, so a global that merely appears through a lookup hook
    // does not count.
    EXPECT_EQ(evalLua(L, "rawget(_G, 'editor.core') == nil and rawget(_G, 'editor') == nil"), "true");
    // Counts names rather than distinct functions: an alias such as del_widget_chunk beside
    // del_widget_block adds one of its own. The sub-tables are not functions and stay out. n is a
    // global so that the next evaluation can read it.
    EXPECT_EQ(runLua(L, "n = 0 for _, f in pairs(ec) do if type(f) == 'function' then n = n + 1 end end"), "");
    EXPECT_EQ(evalLua(L, "n"), "40");
    for (const char* sub : {"frame_lib", "block_lib", "chunk_lib"})
        EXPECT_EQ(evalLua(L, std::string("type(ec.") + sub + ")"), "table") << sub;
    EXPECT_EQ(evalLua(L, "ec.chunk_lib.get_size ~= nil and ec.block_lib.get_size == nil"), "true");
    EXPECT_EQ(evalLua(L, "ec.del_widget_block == ec.del_widget_chunk"), "true");
    EXPECT_EQ(evalLua(L, "ec.gizmo_widget_set_pos == ec.gizmo_set_pos"), "true");
    EXPECT_EQ(evalLua(L, "ec.make_chunk ~= nil and ec.detect_collision ~= nil"), "true");
}

TEST_F(EditorModuleTest, FlagsAreIntegersInTheLastSlot)
{
    ASSERT_EQ(runLua(L, "id = ec.new_widget_frame({x = 0, y = 0, z = 0}, {x = 1, y = 1, z = 1})"), "");
    // A reference to the renderer's own container, so the checks below see each change a script
    // makes.
    const auto& frames = QUADRON::PCFrameWidgetRenderer::instance().getFrames();
    ASSERT_EQ(frames.size(), 1u);
    // In Lua the number 0 counts as true, so a hidden frame shows that the flag is read as a
    // number and not by truthiness.
    EXPECT_EQ(runLua(L, "ec.show_widget_frame(id, 0)"), "");
    EXPECT_FALSE(frames.begin()->second.shown);
    // A boolean is an argument error, raised before the frame is touched: it stays hidden although
    // true was passed.
    EXPECT_NE(runLua(L, "ec.show_widget_frame(id, true)").find("number expected, got boolean"), std::string::npos);
    EXPECT_FALSE(frames.begin()->second.shown);
    EXPECT_EQ(evalLua(L, "ec.show_widget_frame(id, 1)"), "true");
    EXPECT_TRUE(frames.begin()->second.shown);

    QUADRON::GizmoRenderer& gizmo = QUADRON::GizmoRenderer::instance();
    EXPECT_EQ(runLua(L, "ec.gizmo_widget_switch(1) ec.Front_Is_Controller(0)"), "");
    EXPECT_TRUE(gizmo.isVisible());
    EXPECT_FALSE(gizmo.m_bFrontIsController);
    EXPECT_TRUE(gizmo.m_bBackIsController);
    // 7 stands for any non-zero value here: the flag is tested against zero, not compared with 1.
    EXPECT_EQ(runLua(L, "ec.gizmo_widget_switch(0) ec.Front_Is_Controller(7)"), "");
    EXPECT_FALSE(gizmo.isVisible());
    EXPECT_TRUE(gizmo.m_bFrontIsController);
    EXPECT_EQ(runLua(L, "ec.gizmo_set_pos({x = 1.5, y = 2, z = 3})"), "");
    EXPECT_EQ(gizmo.getStartPosition(), ZEPH::Vector3(1.5f, 2.0f, 3.0f));
}

TEST_F(EditorModuleTest, FramesChunkWidgetsAndTheirErrors)
{
    EXPECT_EQ(runLua(L, "flat = ec.new_widget_frame({x = 0, y = 4, z = 0}, {x = 2, y = 4, z = 1})"), "")
        << "min equal to max on an axis";
    EXPECT_EQ(evalLua(L, "ec.frame_lib.get_pos(flat).y"), "4.0");
    // x runs from 3 down to 2. One axis with min above max is enough to refuse the box, while the
    // equal 4 and 4 above passed.
    EXPECT_EQ(runLua(L, "ec.new_widget_frame({x = 3, y = 0, z = 0}, {x = 2, y = 1, z = 1})"), "box is invalid");
    EXPECT_EQ(runLua(L, "ec.frame_lib.set_bound(flat, {x = 0, y = 2, z = 0}, {x = 1, y = 1, z = 1})"),
              "box is invalid");

    // An id no frame has: a made-up widget id of the right shape.
    ASSERT_EQ(runLua(L, "ec.del_widget_frame(flat)"), "");
    // A well-formed id whose frame is gone makes the getters raise an error, but a second delete
    // just returns false. A value of the wrong type, as in the calls after it, is an argument
    // error instead.
    EXPECT_EQ(runLua(L, "ec.frame_lib.get_pos(flat)"), "frame get pos error");
    EXPECT_EQ(runLua(L, "ec.frame_lib.get_bound(flat)"), "frame get pos error");
    EXPECT_EQ(evalLua(L, "ec.del_widget_frame(flat)"), "false");
    EXPECT_NE(runLua(L, "ec.del_widget_frame({})").find("widget id expected"), std::string::npos);
    EXPECT_NE(runLua(L, "ec.del_widget_frame(ec.make_chunk_byid({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, "
                        "true, 1))")
                  .find("widget id expected"),
              std::string::npos)
        << "a chunk buffer is no widget id";

    useMap(folder.file("map"));
    // Both corners belong to the chunk, so each size is max - min + 1: 0 to 2, 0 to 3 and 0 to 4
    // give 3, 4 and 5, read below as "345".
    ASSERT_EQ(runLua(L, "buffer = ec.make_chunk_byid({x = 0, y = 0, z = 0}, {x = 2, y = 3, z = 4}, true, 1) "
                        "cw = ec.new_widget_chunk({x = 5, y = 6, z = 7}, buffer)"),
              "");
    EXPECT_EQ(evalLua(L, "ec.chunk_lib.get_size(cw).x .. ec.chunk_lib.get_size(cw).y .. ec.chunk_lib.get_size(cw).z"),
              "345");
    EXPECT_EQ(runLua(L, "ec.chunk_lib.set_pos(cw, {x = 1, y = 2, z = 3})"), "");
    // The position set through chunk_lib is read through block_lib, so both tables work on the
    // same widget. It prints as the integer "3", where a frame's position above prints as the
    // float "4.0".
    EXPECT_EQ(evalLua(L, "ec.block_lib.get_pos(cw).z"), "3");
    EXPECT_NE(runLua(L, "ec.new_widget_chunk({x = 0, y = 0, z = 0}, cw)"), "") << "a widget id is no chunk buffer";
    EXPECT_EQ(evalLua(L, "ec.del_widget_chunk(cw)"), "true");
    EXPECT_EQ(runLua(L, "ec.chunk_lib.get_size(cw)"), "create error");
}

TEST_F(EditorModuleTest, Md5DigestsTheLastArgumentAsPythonDoes)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(311);
    std::string data(100000, '\0');
    // Two bytes of every three stay zero. Code that took the data for a zero-ended string would
    // stop within the first two bytes and give another digest.
    for (std::size_t i = 0; i < data.size(); i += 3)
        data[i] = static_cast<char>(random());
    folder.write("data.bin", data);
    setGlobal("data", data);
    const std::string python =
        TestSupport::runPython("import hashlib,sys; print(hashlib.md5(open(sys.argv[1], \"rb\").read()).hexdigest())",
                               folder.file("data.bin"));
    // 32 hex digits and the newline that print adds; the comparisons below cut the newline off.
    ASSERT_EQ(python.size(), 33u);
    EXPECT_EQ(evalLua(L, "ec.md5(data)"), python.substr(0, 32));
    EXPECT_EQ(evalLua(L, "ec.md5('ignored', data)"), python.substr(0, 32));
    EXPECT_EQ(runLua(L, "ec.md5('')"), "data is empty");
    // The first argument has data, yet the call fails: the last one is what counts, even when it
    // is empty.
    EXPECT_EQ(runLua(L, "ec.md5(data, '')"), "data is empty");
}

TEST_F(EditorModuleTest, Utf16TextBehindItsMark)
{
    // The mark U+FEFF in little-endian order is ff fe, then 'A' is 41 00.
    EXPECT_EQ(hexOf("ec.to_utf16('A')"), "fffe4100");
    // Holds characters of one, two, three and four UTF-8 bytes. The last, U+1F600, does not fit
    // one 16-bit unit and needs a surrogate pair, D83D DE00.
    const std::string text = "h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80!";
    folder.write("text.txt", text);
    setGlobal("text", text);
    // Python's "utf-16-le" writes no mark of its own, so the script puts U+FEFF in front of the
    // text.
    const std::string python = TestSupport::runPython(
        "import sys; print((chr(0xfeff) + open(sys.argv[1], \"rb\").read().decode(\"utf-8\")).encode(\"utf-16-le\").hex())",
        folder.file("text.txt"));
    EXPECT_EQ(hexOf("ec.to_utf16(text)") + "\n", python);

    // In order: a continuation byte alone, an overlong zero, a sequence cut short, the surrogate
    // U+D800, U+110000 just past the last code point, a lead byte UTF-8 does not have, and a bad
    // byte between good letters.
    const char* malformed[] = {"\x80", "\xc0\x80", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80",
                               "a\xffz"};
    for (const char* bytes : malformed)
    {
        setGlobal("bad", bytes);
        EXPECT_EQ(runLua(L, "ec.to_utf16(bad)"), "bad conversion") << hexOf("bad");
    }
}

// The ids are the instances' own: one count with theirs, which goes on from the last id when the
// clock is set back. The clocks here lie past the machine's and past any a test before read.
TEST_F(EditorModuleTest, InstanceIdsCountWithinAMicrosecondAndNeverRepeat)
{
    // Static because the clock lambda captures nothing. The clock counts tenths of a microsecond:
    // 32000000000000003 is microsecond 3200000000000000 with 3 tenths over.
    static std::int64_t s_tenths = 0;
    EditorScriptModule::setClock([] { return s_tenths; });
    s_tenths = 32000000000000003;
    // Microseconds of today reach above bit 50: the shift keeps the low 64 bits, as a script's
    // integer holds them.
    const std::uint64_t micro = 3200000000000000;
    // The expected id: microseconds above the low 14 bits, the counter within them. It is printed
    // signed because a Lua integer is.
    const auto id = [](std::uint64_t time, std::uint64_t counter) {
        return std::to_string(static_cast<std::int64_t>((time << 14) | counter));
    };
    EXPECT_EQ(evalLua(L, "ec.gen_instance_id()"), id(micro, 1));
    s_tenths += 5; // the same microsecond
    // The two calls take counters 2 and 3 of the same microsecond, and the left one runs first,
    // hence -1.
    EXPECT_EQ(evalLua(L, "ec.gen_instance_id() - ec.gen_instance_id()"), "-1");
    s_tenths += 10;
    EXPECT_EQ(evalLua(L, "ec.gen_instance_id()"), id(micro + 1, 1));
    // An id taken directly in C++ gets counter 2, after the script's 1, so both draw on one count.
    EXPECT_EQ(std::to_string(QUADRON::Instance::allocateId(micro + 1)), id(micro + 1, 2));
    // Back by 100 tenths, ten microseconds before the last id's. The id keeps the later time and
    // moves on to counter 3, so it cannot repeat one already given.
    s_tenths -= 100; // the system time set back
    EXPECT_EQ(evalLua(L, "ec.gen_instance_id()"), id(micro + 1, 3));
    EXPECT_EQ(evalLua(L, "ec.pid()"), std::to_string(::getpid()));
}

TEST_F(EditorModuleTest, ZipArchivesAsPythonReadsThem)
{
    // The explicit length keeps the zero byte and the 'y' behind it.
    folder.write("source.bin", std::string("x\0y", 3));
    setGlobal("path", folder.file("out.zip"));
    setGlobal("source", folder.file("source.bin"));
    // The second entry of the same name replaces the first, and the parent folders 'a/' and 'a/b/'
    // get entries of their own, as the listing below shows.
    ASSERT_EQ(runLua(L, "z = ec.zip_open(path) "
                        "ec.zip_add_data(z, 'a/b/one.txt', 'first') "
                        "ec.zip_add_data(z, 'a/b/one.txt', 'second') "
                        "ec.zip_add_file(z, 'file.bin', source)"),
              "");
    // A name ending in a slash and a source file that does not exist are both refused, but the
    // archive stays usable: it closes well and lists neither.
    EXPECT_EQ(runLua(L, "ec.zip_add_data(z, 'folder/', 'x')"), "add data to zip error");
    EXPECT_EQ(runLua(L, "ec.zip_add_file(z, 'missing', path .. '.none')"), "add data to zip error");
    ASSERT_EQ(runLua(L, "ec.zip_close(z)"), "");
    EXPECT_EQ(TestSupport::runPython("import zipfile,sys; z = zipfile.ZipFile(sys.argv[1]); "
                                     "print(sorted(z.namelist()), z.read(\"a/b/one.txt\"), z.read(\"file.bin\"))",
                                     folder.file("out.zip")),
              "['a/', 'a/b/', 'a/b/one.txt', 'file.bin'] b'second' b'x\\x00y'\n");

    // A closed handle, a made-up one and no handle at all are argument errors.
    lua_pushlightuserdata(L, &folder);
    lua_setglobal(L, "madeUp");
    for (const char* call : {"ec.zip_add_data(z, 'n', 'd')", "ec.zip_close(z)", "ec.zip_close(madeUp)",
                             "ec.zip_add_file(madeUp, 'n', source)", "ec.zip_close('z')"})
        EXPECT_NE(runLua(L, call).find("open zip handle expected"), std::string::npos) << call;

    // An archive left open goes with the state, unwritten.
    ASSERT_EQ(runLua(L, "left = ec.zip_open(path .. '.left') ec.zip_add_data(left, 'n', 'd')"), "");
    // Takes the Lua state with it, so no script may run after this line.
    world.reset();
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.zip.left")));
}

TEST_F(EditorModuleTest, ZipPathsStayInsideTheGameFolders)
{
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("pelorin_editor_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    TestSupport::registerTempFolder(outside);
    std::filesystem::create_directories(folder.file("inside"));
    // By its text a path under "link" lies in the game folder; following the link shows that it
    // leads out.
    std::filesystem::create_directory_symlink(outside, folder.file("link"));
    folder.write("inside/source.bin", "s");
    // The source really exists here, so in the absolute and link cases the refusal comes from the
    // place and not from a missing file. The temporary stream is closed at the end of the
    // statement.
    std::ofstream(outside / "source.bin") << "s";
    struct Case
    {
        const char* name;
        std::string path; // of the archive; the source file is "source.bin" beside it
        // Goes for opening the archive at path and also for adding the source file beside it.
        bool allowed;
    };
    const Case cases[] = {
        {"inside", folder.file("inside/a.zip"), true},
        {"climbing out", folder.file("inside/../../a.zip"), false},
        {"absolute elsewhere", (outside / "a.zip").string(), false},
        {"through a link out", folder.file("link/a.zip"), false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        setGlobal("path", test.path);
        setGlobal("source", std::filesystem::path(test.path).replace_filename("source.bin").string());
        EXPECT_EQ(runLua(L, "z = ec.zip_open(path)"), test.allowed ? "" : "new zip error!");
        setGlobal("inner", folder.file("inside/b.zip"));
        // The archive itself lies inside in every case, so the result of the next call depends on
        // the source path alone. The global holds the path first and then the handle.
        ASSERT_EQ(runLua(L, "inner = ec.zip_open(inner)"), "");
        EXPECT_EQ(runLua(L, "ec.zip_add_file(inner, 'n', source)"), test.allowed ? "" : "add data to zip error");
        EXPECT_EQ(runLua(L, "ec.zip_close(inner)"), "");
        if (test.allowed)
        {
            EXPECT_EQ(runLua(L, "ec.zip_close(z)"), "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "a.zip"));
    TestSupport::removeTempFolder(outside);
}

// Saving through hooks that record what the module chose and do it as the client map does.
struct SaveRecord
{
    std::vector<std::string> calls;
};
SaveRecord& saves()
{
    // A local static, because the saving hooks capture nothing. It outlives the test, which
    // therefore clears it at the start.
    static SaveRecord s_record;
    return s_record;
}

TEST_F(EditorModuleTest, SaveMapWritesInPlaceOrACopyAndRefusesPathsOutside)
{
    saves().calls.clear();
    EditorScriptModule::setMapSaving(
        [](QUADRON::MapInstance& saved) {
            saves().calls.push_back("save");
            return static_cast<QUADRON::MapInstanceClient&>(saved).saveChanges();
        },
        [](QUADRON::MapInstance& saved, const ZEPH::String& path) {
            saves().calls.push_back("saveAs " + std::string(path.c_str()));
            return static_cast<QUADRON::MapInstanceClient&>(saved).saveAsNewStorage(path);
        });
    useMap(folder.file("map"));
    const std::string own = map->getStorage()->getPath().c_str();
    // A change not yet saved, to be looked for later in the copy.
    map->setBlockIdSimple({1, 2, 3}, 9);
    setGlobal("own", own);
    setGlobal("copy", folder.file("copy"));
    setGlobal("outside", folder.file("../escaped-copy"));
    // No argument, nil, the map's own path and that path with a slash at its end all mean saving
    // in place.
    ASSERT_EQ(runLua(L, "ec.save_map() ec.save_map(nil) ec.save_map(own) ec.save_map(own .. '/')"), "");
    EXPECT_EQ(saves().calls, (std::vector<std::string>{"save", "save", "save", "save"}));
    saves().calls.clear();
    // Unlike a refused archive this raises no script error: the refusal shows in that neither hook
    // is called and nothing is created.
    ASSERT_EQ(runLua(L, "ec.save_map(outside)"), "");
    EXPECT_TRUE(saves().calls.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("../escaped-copy")));
    ASSERT_EQ(runLua(L, "ec.save_map(copy)"), "");
    EXPECT_EQ(saves().calls, (std::vector<std::string>{"saveAs " + folder.file("copy")}));

    // The map goes on in the copy, which holds the block; the first storage keeps its place.
    EXPECT_EQ(map->getStorage(), world->getMapManager()->findMapStorage(folder.file("copy").c_str()));
    // The test's own hold on the instance goes first, then the manager's. The copy is then opened
    // as a new instance with id 4, so block 9 has to come from its storage and not from the old
    // instance's memory.
    map.reset();
    s_map = nullptr;
    world->getMapManager()->removeMapInstance(3);
    const auto reopened = world->getMapManager()->createMapInstance(4, folder.file("copy").c_str(), true, world.get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getBlockId({1, 2, 3}), 9u);
    EXPECT_TRUE(std::filesystem::exists(folder.file("map")));
}
}
