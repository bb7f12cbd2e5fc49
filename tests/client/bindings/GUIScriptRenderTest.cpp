// The engine GUI's script classes over a GUI set up on a renderer (surfaceless Mesa).
#include "tests/engine/guirender/GUIRenderTestSupport.h"

#include "client/bindings/GUIScriptClasses.h"
#include "engine/gui/GUISystem.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/LuaEngine.h"
#include "engine/tess/TessManager.h"
#include "tests/support/LuaEval.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ZEPH
{
// A script initialises the GUI system itself: "sys" is the system, and stands in for the state
// argument that Initialize asks for and never reads.
class GUIScriptRenderTest : public GUIRenderTest
{
protected:
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        SceneManager::Instance()->initRenderQueueGroup();
        // A scene window's quad: a window without one is refused.
        Singleton<TessManager>::create();
        GameClient::registerGUIScriptClasses();
        lua.init();
        ASSERT_EQ(failure("sys = GUISystem.Instance() sys:Initialize(32, 32, sys)"), "");
        m_pGui = GUIRenderManager::Instance();
    }
    void TearDown() override
    {
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        Singleton<TessManager>::destroy();
        GUIRenderTest::TearDown();
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    std::string failure(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }
    static GLint boundFramebuffer()
    {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        return framebuffer;
    }

    LUA_REGISTER::LuaEngine lua;
};

TEST_F(GUIScriptRenderTest, ASecondInitializeLeavesTheFirstManagersAndTheirWindows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindowManager* windows = GUIWindowManager::Instance();
    GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(failure("kept = GUIWindowManager.Instance():CreateGUIWindow1('DefaultWindow', 'kept')"), "");
    ASSERT_EQ(failure("sys:Initialize(64, 64, sys)"), "");
    EXPECT_EQ(GUIWindowManager::Instance(), windows);
    EXPECT_EQ(m_pSystem->GetWindowManager(), windows);
    EXPECT_EQ(GUIRenderTargetManager::Instance(), targets);
    EXPECT_EQ(GUIRenderManager::Instance(), m_pGui);
    EXPECT_EQ(eval("kept:GetName()"), "kept");
}

TEST_F(GUIScriptRenderTest, RenderTargetIdsOutsideTheGUIsRangeBindNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const GLint before = boundFramebuffer();
    // The line names the slot index, the id less the first GUI id.
    const std::pair<const char*, const char*> cases[] = {{"26", "-1"}, {"539", "512"}};
    for (const auto& [id, index] : cases)
    {
        SCOPED_TRACE(id);
        ASSERT_EQ(failure(std::string("GUIRenderTargetManager.Instance():BeginRenderTarget(") + id + ", 16, 16)"), "");
        EXPECT_EQ(boundFramebuffer(), before);
        EXPECT_TRUE(logged(std::string("GUIRenderTargetManager::BeginRenderTarget  failed, GUI rt index is bigger than "
                                       "cout! nindex: ") +
                           index));
    }
    // A target of the GUI's own range does bind, and its end restores the previous binding.
    ASSERT_EQ(failure("id = GUIRenderTargetManager.Instance():CreateRenderTarget(16, 16, 0, false)"), "");
    const std::string id = eval("id");
    ASSERT_GE(std::stoi(id), GUIRenderTargetManager::FirstId);
    ASSERT_LE(std::stoi(id), GUIRenderTargetManager::LastId);
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():BeginRenderTarget(id, 16, 16)"), "");
    EXPECT_NE(boundFramebuffer(), before);
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():EndRenderTarget()"), "");
    EXPECT_EQ(boundFramebuffer(), before);
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():DestroyRenderTarget(id)"), "");
}

// A script's sizes make no target larger than any texture, nor one of a side that is no number;
// a plausible one is still made.
TEST_F(GUIScriptRenderTest, RenderTargetsBeyondAnyTextureSizeAreRefused)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    for (const char* size : {"1e10, 16, 2", "16, math.huge, 1", "20000, 16, 1", "16, 1e30, 0", "0/0, 16, 2"})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(eval(std::string("GUIRenderTargetManager.Instance():CreateRenderTarget(") + size + ", false)"), "-1");
    }
    ASSERT_EQ(failure("id = GUIRenderTargetManager.Instance():CreateRenderTarget(512, 256, 2, false)"), "");
    EXPECT_NE(eval("id"), "-1");
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():DestroyRenderTarget(id)"), "");
}

// The targets of scene and head windows are the GUI system's: a script that names one is refused,
// and the record keeps it. Before, its slot went free, a script's next target took it, and the
// record's removal then destroyed that target under the script that had just made it.
TEST_F(GUIScriptRenderTest, AScriptDestroysOnlyTheTargetsItMade)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindow* window = GUIWindowManager::Instance()->CreateGUIWindow1("DefaultWindow", "scene");
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("scene", window, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    const std::int32_t recordTarget = m_pSystem->GetSceneWindows().at("scene").renderTargetId;
    ASSERT_GE(recordTarget, GUIRenderTargetManager::FirstId);
    const auto used = [](std::int32_t id) {
        return GUIRenderTargetManager::Instance()->slot(id - GUIRenderTargetManager::FirstId).used;
    };
    const std::string named = std::to_string(recordTarget);
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():DestroyRenderTarget(" + named + ")"), "");
    EXPECT_TRUE(used(recordTarget));
    EXPECT_TRUE(logged("GUIRenderTargetManager:DestroyRenderTarget: " + named + " is no target a script made"));

    ASSERT_EQ(failure("mine = GUIRenderTargetManager.Instance():CreateRenderTarget(16, 16, 0, false)"), "");
    const std::int32_t mine = std::stoi(eval("mine"));
    ASSERT_NE(mine, recordTarget);
    m_pSystem->RemoveSceneWindow("scene");
    EXPECT_FALSE(used(recordTarget));
    EXPECT_TRUE(used(mine)) << "the script's target outlives the record";
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():DestroyRenderTarget(mine)"), "");
    EXPECT_FALSE(used(mine));
    // Destroyed once, the id is no longer the script's.
    ASSERT_EQ(failure("GUIRenderTargetManager.Instance():DestroyRenderTarget(mine)"), "");
    EXPECT_TRUE(logged("GUIRenderTargetManager:DestroyRenderTarget: " + std::to_string(mine) + " is no target a script made"));
}
}

namespace ZEPH
{
// A scene or head record made again under its name gives its target back, and the window it held
// goes back to the script that made it, charged to the script until destroyed as every window it
// has made: a loop that records a fresh window under one name each time and keeps none holds one
// target and stops at the state's limit.
TEST_F(GUIScriptRenderTest, ARecordMadeAgainHoldsOneTargetAndTheWindowsItLetGoStayCharged)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto targetsInUse = [] {
        int used = 0;
        for (std::int32_t i = 0; i < GUIRenderTargetManager::SlotCount; ++i)
            used += GUIRenderTargetManager::Instance()->slot(i).used ? 1 : 0;
        return used;
    };
    struct Case
    {
        const char* name;
        const char* record;
    };
    const Case cases[] = {
        {"scene", "sys:CreateSceneWindow('again', w, 1, 1, origin, origin, -1)"},
        {"head", "sys:CreateHeadWindow(7, w, 1, 1, origin)"},
    };
    ASSERT_EQ(failure("wm = GUIWindowManager.Instance() origin = {x = 0, y = 0, z = 0}"), "");
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    const int targetsBefore = targetsInUse();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
        const std::string loop =
            std::string("for i = 1, 100000 do local w = wm:CreateGUIWindow1('DefaultWindow', 'w') ") + c.record + " end";
        EXPECT_EQ(TestSupport::runLuaInCall(L, loop), "not enough memory");
        EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
        bounds.setMemoryLimit(0);
        EXPECT_EQ(targetsInUse(), targetsBefore + 1);
        m_pSystem->RemoveSceneWindow("again");
        m_pSystem->RemoveHeadWindow(7);
        EXPECT_EQ(targetsInUse(), targetsBefore);
    }
}
}

namespace ZEPH
{
// A script's target is charged for its pixels until the script destroys it: a loop of targets
// stops at the state's limit instead of asking the driver for gigabytes.
TEST_F(GUIScriptRenderTest, AScriptsTargetsAreChargedUntilItDestroysThem)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    ASSERT_EQ(failure("rt = GUIRenderTargetManager.Instance() made = {}"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t nativeBefore = bounds.nativeBytesInUse();
    ASSERT_EQ(failure("one = rt:CreateRenderTarget(256, 128, 2, true)"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), nativeBefore + 256 * 128 * 8);
    ASSERT_EQ(failure("rt:DestroyRenderTarget(one)"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), nativeBefore);

    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(
                  L, "for i = 1, 512 do made[#made + 1] = rt:CreateRenderTarget(256, 256, 2, false) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    bounds.setMemoryLimit(0);
    const int made = std::stoi(eval("#made"));
    EXPECT_GE(made, 1);
    EXPECT_LE(made, 4);
    ASSERT_EQ(failure("for _, id in ipairs(made) do rt:DestroyRenderTarget(id) end"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), nativeBefore);
}

// A target sized as a fraction of the screen grows with the window: its charge follows when the
// script begins it, and past the limit it is not begun.
TEST_F(GUIScriptRenderTest, AScreenSizedTargetsChargeFollowsTheWindowWhenItIsBegun)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    RenderTargetManager* targets = RenderTargetManager::current();
    ASSERT_NE(targets, nullptr);
    const std::uint32_t width = targets->getScreenWidth();
    const std::uint32_t height = targets->getScreenHeight();
    const auto resize = [&](std::uint32_t factor) {
        m_pRenderer->setScreenSize(width * factor, height * factor);
        targets->onResize(width * factor, height * factor);
    };
    ASSERT_EQ(failure("rt = GUIRenderTargetManager.Instance()"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t nativeBefore = bounds.nativeBytesInUse();
    ASSERT_EQ(failure("half = rt:CreateRenderTarget(0.5, 0.5, 0, false)"), "");
    const std::size_t madeBytes = bounds.nativeBytesInUse() - nativeBefore;
    EXPECT_EQ(madeBytes, GUIRenderTargetManager::TargetBytes(0.5f, 0.5f, 0, false));
    const auto id = static_cast<std::uint32_t>(std::stoi(eval("half")));

    resize(2);
    ASSERT_EQ(failure("rt:BeginRenderTarget(half, 16, 16)"), "");
    EXPECT_EQ(targets->getCurrentTarget(), id);
    ASSERT_EQ(failure("rt:EndRenderTarget()"), "");
    EXPECT_EQ(bounds.nativeBytesInUse() - nativeBefore, GUIRenderTargetManager::TargetBytes(0.5f, 0.5f, 0, false));
    EXPECT_GE(bounds.nativeBytesInUse() - nativeBefore, 3 * madeBytes);

    const std::size_t charged = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + charged + 4096);
    resize(4);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "rt:BeginRenderTarget(half, 16, 16)"), "");
    EXPECT_NE(targets->getCurrentTarget(), id);
    EXPECT_EQ(bounds.nativeBytesInUse(), charged);
    bounds.setMemoryLimit(0);

    resize(1);
    ASSERT_EQ(failure("rt:BeginRenderTarget(half, 16, 16) rt:EndRenderTarget() rt:DestroyRenderTarget(half)"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), nativeBefore);
}
}
