/*
 * Runs small Lua chunks against the root's script class and compares the result text with the
 * state of the root. Each test gets a fresh root, folder tree and Lua state, with the root held in
 * a script global. Initialize is made to fail on purpose, which leaves a root with its path set
 * but without the engine's managers. The tests cover value ranges, change notices, frame rates,
 * flags and the folder limits on names and paths.
 */
#include "engine/root/Root.h"
#include "engine/root/bindings/RootScriptClass.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include "tests/engine/script/ChunkResultText.h"
#include "tests/support/StaleTempFolders.h"

#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A root with its folders in a temporary tree, and a state holding the class "Root" and the
// global "root".
class RootScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        m_folder = TestSupport::makeTempFolder("pelorin-root-script-");
        std::filesystem::create_directories(m_folder / "writable");
        m_pRoot = Singleton<Root>::create();
        // A root folder that does not exist yet: initialize stores it and stops before the
        // engine's managers are made.
        RootConfig config;
        config.rootPath = (m_folder / "engine").string().c_str();
        config.synchronous = true;
        EXPECT_FALSE(m_pRoot->initialize(config));
        // Made only after initialize has failed, since an existing root folder would let it go
        // further.
        std::filesystem::create_directories(m_folder / "engine" / "games");
        m_pRoot->setWriteablePath((m_folder / "writable/").string().c_str());
        L = luaL_newstate();
        luaL_openlibs(L);
        openRootScriptClass(L);
        ASSERT_EQ(run("root = Root.Instance()"), "");
    }

    void TearDown() override
    {
        // The Lua state closes while the root its global refers to still exists.
        lua_close(L);
        Singleton<Root>::destroy();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The chunk's first result as text, or the error's text.
    std::string run(const std::string& chunk) { return ScriptTest::chunkResultText(L, chunk); }
    // Prefixing "return" means only an expression fits here; statements need run or a function
    // wrapped around them.
    std::string eval(const std::string& expression) { return run("return " + expression); }

    ShadowSettings& shadow() { return m_pRoot->getRenderSettings().shadow(); }

    std::filesystem::path m_folder;
    Root* m_pRoot = nullptr;
    lua_State* L = nullptr;
};

TEST_F(RootScriptClass, InstanceIsTheRootAndNilWithoutOne)
{
    EXPECT_EQ(eval("getmetatable(root) == Root"), "true");
    EXPECT_EQ(eval("root:getRootPath()"), std::string(m_pRoot->getRootPath().c_str()));
    // The map path is the map package's folder; nothing fills the meta and game-master paths.
    m_pRoot->getClientSettings().mapFolder = "/games/tmp/forest/";
    EXPECT_EQ(eval("root:getMapPath()"), "/games/tmp/forest/");
    EXPECT_EQ(eval("root:getMetaPath() .. '|' .. root:getGameMasterPath()"), "|");
    // Destroying the root leaves the old script global behind, so only the class function is
    // called until a new root exists.
    Singleton<Root>::destroy();
    EXPECT_EQ(eval("Root.Instance()"), "nil");
    // TearDown destroys a root, so one is put back for it.
    m_pRoot = Singleton<Root>::create();
}

TEST_F(RootScriptClass, ShadowSettersKeepTheirRangesAndRePlaceTheCamera)
{
    int moves = 0;
    // The hook counts how often the camera is placed again; a refused or unchanged value must not
    // add to it.
    shadow().setCameraHook([&moves] { ++moves; });
    const std::string level = eval("root:getRealtimeShadowTexSizeLevel()");
    // Values outside the range are ignored and not clamped: after 4 and -1 the level is still what
    // it was.
    run("root:setRealtimeShadowTexSizeLevel(4) root:setRealtimeShadowTexSizeLevel(-1)");
    EXPECT_EQ(eval("root:getRealtimeShadowTexSizeLevel()"), level);
    EXPECT_EQ(moves, 0);

    struct Case
    {
        const char* value;
        const char* expected;
    } intensities[] = {{"10", "10.0"}, {"10.5", "10.0"}, {"0/0", "10.0"}, {"-1", "10.0"}, {"0", "0.0"}};
    // The cases build on each other: 10 is stored, then 10.5, not-a-number and -1 each leave it
    // alone, and 0 is taken as the lower bound. Not-a-number is neither below 0 nor above 10, so a
    // check that only looks for values outside those bounds would let it in.
    for (const Case& c : intensities)
    {
        SCOPED_TRACE(c.value);
        run(std::string("root:setRealtimeShadowIntensityLevel(") + c.value + ")");
        EXPECT_EQ(eval("root:getRealtimeShadowIntensityLevel()"), c.expected);
    }

    const std::string size = eval("root:getRealtimeShadowCamSizeLevel()");
    run("root:setRealtimeShadowCamSizeLevel(0)");
    EXPECT_EQ(eval("root:getRealtimeShadowCamSizeLevel()"), size);
    EXPECT_EQ(moves, 0);
    // The same size is set twice but the camera moves once, as the second call changes nothing.
    run("root:setRealtimeShadowCamSizeLevel(2.5) root:setRealtimeShadowCamSizeLevel(2.5)");
    EXPECT_EQ(eval("root:getRealtimeShadowCamSizeLevel()"), "2.5");
    EXPECT_EQ(moves, 1);
}

TEST_F(RootScriptClass, TheShadowTypeSwitchesTheMacrosAndTellsTheListeners)
{
    std::vector<std::string> macros;
    std::vector<int> told;
    // The hook records additions as "+" and removals as "-", in call order, so the checks below
    // fix the order of the macros as well.
    shadow().setMacroHook([&macros](const char* macro, bool add) { macros.push_back((add ? "+" : "-") + std::string(macro)); });
    shadow().addShaderChangeListener("test", [&told](std::int32_t type) { told.push_back(type); });
    run("root:setEnableRealtimeShadowType(3)");
    // Choosing one type also removes the macros of the other two, so no earlier choice stays
    // active beside it.
    EXPECT_EQ(macros, (std::vector<std::string>{"+USE_SHADOW_CSM", "-USE_SHADOW_PCF_POISSON", "-USE_SHADOW_PCF"}));
    EXPECT_EQ(told, (std::vector<int>{3}));
    macros.clear();
    run("root:setEnableRealtimeShadowType(0)");
    EXPECT_EQ(macros, (std::vector<std::string>{"-USE_SHADOW_CSM", "-USE_SHADOW_PCF_POISSON", "-USE_SHADOW_PCF"}));
    // Off is a change of shader too: what was drawn shadowed is told to stop.
    EXPECT_EQ(told, (std::vector<int>{3, 0}));
    macros.clear();
    run("root:setEnableRealtimeShadowType(0)");
    // Setting the type it already has must touch no macro and tell no listener.
    EXPECT_TRUE(macros.empty());
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(eval("root:getEnableRealtimeShadowType()"), "0");
}

TEST_F(RootScriptClass, RealFrameRateOverTheRingOfStamps)
{
    std::int64_t now = 0;
    m_pRoot->setMicrosecondClock([&now] { return now; });
    // Without a stamp the rate is 0, and with a single one it is 1, as there is no interval to
    // divide by.
    EXPECT_EQ(eval("root:getRealFPS()"), "0");
    m_pRoot->frameMove(20);
    EXPECT_EQ(eval("root:getRealFPS()"), "1");
    for (int i = 1; i < 5; ++i)
    {
        now += 20000;
        m_pRoot->frameMove(20);
    }
    // Five stamps over four intervals: floor(5 * 1e6 / 80000).
    EXPECT_EQ(eval("root:getRealFPS()"), "62");
}

TEST_F(RootScriptClass, FlagsAreStoredAsZeroOrOne)
{
    // The setter is a statement and eval takes an expression, so both calls sit in a function that
    // is run on the spot. The number 2 must read back as plain true.
    EXPECT_EQ(eval("(function() root:setEnableLazyUpdate(2) return root:getEnableLazyUpdate() end)()"), "true");
    EXPECT_TRUE(m_pRoot->getRenderSettings().world().enableLazyUpdate);
    EXPECT_EQ(eval("(function() root:setEnableFrameProfile(0) return root:getEnableFrameProfile() end)()"), "false");
    EXPECT_EQ(eval("(function() root:setRealtimeShadowCullFront(true) return root:getRealtimeShadowCullFront() end)()"),
              "true");
    EXPECT_EQ(eval("(function() root:setEnableScreenSpaceCull(1) return root:getEnableScreenSpaceCull() end)()"), "true");
    // Called with a dot there is no object to work on, and this must come back as an error naming
    // the class.
    EXPECT_NE(eval("Root.getEnableLazyUpdate()").find("class"), std::string::npos);
}

TEST_F(RootScriptClass, ScreenShotNamesAndTheGamePathStayInsideTheirFolders)
{
    const std::string writable = (m_folder / "writable").string();
    const std::string rootPath = m_pRoot->getRootPath().c_str();
    struct Case
    {
        std::string name;
        bool accepted;
    } names[] = {
        {"shot.png", true},
        {"shots/today.png", true},
        {"../shot.png", false},
        {"shots/../../shot.png", false},
        {writable + "/shot.png", false},
        {"/tmp/shot.png", false},
        {"", false},
    };
    // Subfolders are accepted, but a name that climbs out is refused even when it starts inside:
    // "shots/../../shot.png" enters shots, returns to the writable folder and then leaves it. An
    // absolute path is refused even when it points into that folder.
    for (const Case& c : names)
    {
        SCOPED_TRACE(c.name);
        const std::size_t errors = LogCapture::countContaining("Refused screenshot file name");
        // Each round starts from an empty queue and a known name, so a refused assignment shows by
        // leaving 'kept.png' in place.
        run("root:clearScreenShotInfo() root.screenShotFileName = 'kept.png'");
        // The name is handed over with its length as a global, so it needs no quoting inside the
        // chunk.
        lua_pushlstring(L, c.name.data(), c.name.size());
        lua_setglobal(L, "name");
        run("root:pushScreenShotInfo(name, 0, 0) root.screenShotFileName = name");
        EXPECT_EQ(m_pRoot->getScreenShotInfoSize(), c.accepted ? 1u : 0u);
        EXPECT_EQ(eval("root.screenShotFileName"), c.accepted ? c.name : "kept.png");
        // A refused name is logged twice, once for the push and once for the assignment.
        EXPECT_EQ(LogCapture::countContaining("Refused screenshot file name"), errors + (c.accepted ? 0 : 2));
    }
    // A link inside the writable folder to elsewhere leads out.
    std::filesystem::create_directory_symlink(m_folder, m_folder / "writable" / "out");
    // The name has no dots to climb with, so the check must follow the link to notice where it
    // leads.
    run("root:clearScreenShotInfo() root:pushScreenShotInfo('out/shot.png', 0, 0)");
    EXPECT_EQ(m_pRoot->getScreenShotInfoSize(), 0u);

    const std::string before = m_pRoot->getGamePath().c_str();
    struct GameCase
    {
        std::string path;
        bool accepted;
    } games[] = {
        {rootPath + "games/g1001/", true},
        {rootPath + "games/../../elsewhere/", false},
        {rootPath, false},
        {"/tmp/g1001/", false},
        {"games/g1001/", false},
    };
    for (const GameCase& c : games)
    {
        SCOPED_TRACE(c.path);
        // Put back before each case, because a path accepted in one round would otherwise be what
        // a refused one leaves behind.
        m_pRoot->setGamePath(before.c_str());
        lua_pushlstring(L, c.path.data(), c.path.size());
        lua_setglobal(L, "path");
        run("root:setGamePath(path)");
        // Only an absolute path below the root's games folder is taken. The root folder itself, a
        // relative path and one that climbs out through ".." all leave the old value.
        EXPECT_EQ(eval("root:getGamePath()"), c.accepted ? c.path : before);
    }
}
}
}
