#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwidget/GUIAnimatMgr.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/math/URect.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/ProxyImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(GUIServiceScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    GameClient::registerGUIScriptClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_SERVICES_NAMES_FILE), IsEmpty());
}

class GUIServiceScript : public GUIScriptFixture
{
protected:
    GUIServiceScript() { animations = Singleton<GUIAnimatMgr>::create(); }
    ~GUIServiceScript() override { Singleton<GUIAnimatMgr>::destroy(); }

    GUIAnimatMgr* animations = nullptr;
};

TEST_F(GUIServiceScript, ZephConfigReadsAFileOnlyWhenItsNameChanges)
{
    run("GUIAnimatMgr.Instance():zephConfig('anim.json')");
    EXPECT_TRUE(logged("anim.json not exist!"));
    tree.write("game/anim.json", R"({"AnimateConfig": [{"Id": 4, "Name": "spin", "PlayTime": 100, "Loop": true,
        "Image": ["a", "b"], "Alpha": [1, 1]}]})");
    // The same name again: the file that now exists is not read.
    run("GUIAnimatMgr.Instance():zephConfig('anim.json')");
    EXPECT_EQ(eval("GUIAnimatMgr.Instance():GetAnimatById(4)"), "nil");
    EXPECT_EQ(LogCapture::countContaining("anim.json not exist!"), 1u);
    tree.write("game/other.json", fileBytes(tree.path() + "/game/anim.json"));
    run("GUIAnimatMgr.Instance():zephConfig('other.json')");
    EXPECT_EQ(eval("type(GUIAnimatMgr.Instance():GetAnimatById(4))"), "userdata");
    // Lent, not owned: collecting the script's value leaves the animation with the manager.
    run("GUIAnimatMgr.Instance():GetAnimatById(4):clearImage() collectgarbage()");
    EXPECT_NE(animations->GetAnimatById(4), nullptr);
    EXPECT_EQ(eval("GUIAnimatMgr.Instance():GetAnimatById(5)"), "nil");
}

TEST_F(GUIServiceScript, ScriptsMakeAnimationsTextsAndEventArguments)
{
    run("a = GUIAnimate.new() a:clearImage() a:doPlay({0, 0, 10, 10}, box)");
    EXPECT_EQ(eval("type(EventArgs.new())"), "userdata");
    run("t = GUIRenderText.new() t:SetText('hello') t:SetWidth(40) t:setRenderOffset({x = 2, y = 3})");
    EXPECT_EQ(eval("t:getRenderOffset().x .. ',' .. t:getRenderOffset().y"), "2.0,3.0");
    EXPECT_EQ(eval("t:GetFont()"), "nil");
    EXPECT_EQ(eval("t:GetTextExtent()"), "0.0");
    run("t:SetTextHorzAlign(2.7) t:SetTextColor({1, 0.5, 0, 1})");
    EXPECT_EQ(eval("t:GetTextHorzAlign()"), "2");
    EXPECT_EQ(eval("t:GetTextColor()[2]"), "0.5");
    // An owned value is the script's only as self.
    EXPECT_NE(failure("a:doPlay({0, 0, 1, 1}, EventArgs.new())"), "");
}

TEST_F(GUIServiceScript, ElemInfoTakesItsNumbersInTheirCrossedOrder)
{
    run("info = ElemInfo.new(box, 2.7, 5, 1.5, 2.5)");
    lua_State* L = lua.getState();
    lua_getglobal(L, "info");
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, -1);
    ASSERT_NE(proxy, nullptr);
    const auto* info = static_cast<const ElemInfo*>(proxy->castTo(LUA_REGISTER::ClassInfo::of<ElemInfo>()));
    lua_pop(L, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->background, box);
    EXPECT_EQ(info->time, 5);
    EXPECT_EQ(info->state, 2);
    EXPECT_EQ(info->rise, 1.5f);
    EXPECT_EQ(info->target, 2.5f);
    EXPECT_NE(failure("ElemInfo.new(nil, 1, 2, 3, 4)"), "");
}

TEST_F(GUIServiceScript, AFadeControllerReportsItsFixedWholeTimeWhateverWasStored)
{
    run("c = GUIAnimateController.new(box)");
    EXPECT_EQ(eval("c:GetAnimateType() .. ' ' .. c:GetWholeTime() .. ' ' .. tostring(c:IsStarted())"), "0.0 0 false");
    EXPECT_EQ(eval("tostring(c:GetNeedRT())"), "true");
    run("c:SetAnimateType(5.8) c:SetWholeTime(42)");
    EXPECT_EQ(eval("c:GetAnimateType() .. ' ' .. c:GetWholeTime()"), "5.0 600");
    run("c:SetWhloeTime(7) c:SetAnimateType(2)");
    EXPECT_EQ(eval("c:GetWholeTime()"), "0");
    run("c:SetNeedRT(false)");
    EXPECT_EQ(eval("tostring(c:GetNeedRT())"), "false");
}

TEST_F(GUIServiceScript, ASlideRunsForItsOwnWholeTimeAndEndsOnTheWindowsFirstArea)
{
    const URect first = box->GetArea();
    // Type 0 never starts.
    run("c = GUIAnimateController.new(box) c:Start()");
    EXPECT_EQ(eval("tostring(c:IsStarted())"), "false");
    // Both names store the time the slide's start then replaces.
    run("c:SetAnimateType(1) c:SetWhloeTime(100) c:SetWholeTime(100) c:Start() c:Update(250)");
    EXPECT_EQ(eval("tostring(c:IsStarted())"), "true");
    EXPECT_NE(box->GetArea(), first);
    EXPECT_FLOAT_EQ(box->GetAlpha(), 0.5f);
    // The clock at the whole time still runs; only passing it ends the slide.
    run("c:Update(250)");
    EXPECT_EQ(eval("tostring(c:IsStarted())"), "true");
    run("c:Update(1)");
    EXPECT_EQ(eval("tostring(c:IsStarted())"), "false");
    EXPECT_EQ(box->GetArea(), first);
    EXPECT_FLOAT_EQ(box->GetAlpha(), 1.0f);
    // Stopped, it leaves the window alone.
    run("c:Update(10)");
    EXPECT_EQ(box->GetArea(), first);
}

TEST_F(GUIServiceScript, AControllerIsMadeOnlyForAWindow)
{
    EXPECT_THAT(failure("GUIAnimateController.new(EventArgs.new())"), HasSubstr("type does not match"));
    EXPECT_THAT(failure("GUIAnimateController.new(4)"), HasSubstr("no class at first argument"));
}

// An animation's step sets the window's area and then more of it: a size handler that destroys
// the window and cleans the dead pool must not free it before the step is done.
TEST_F(GUIServiceScript, AnAnimationStepFreesWhatItsHandlersDestroyOnlyWhenItEnds)
{
    struct Case
    {
        const char* type;
        // What makes the step's area change a resize.
        void (*change)(GUIWindow&);
        const char* step;
    };
    const Case cases[] = {
        // The end of a fade gives the window back the area it had, then its alpha.
        {"5", [](GUIWindow& w) { w.SetArea(UDim(0, 100), UDim(0, 100), UDim(0, 80), UDim(0, 20)); }, "c:Update(1000)"},
        // A slide moves the window, which lays out a minimum size set since, then fades it.
        {"1", [](GUIWindow& w) { w.SetMinSize(80, 0); }, "c:DoAnimate()"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.step);
        GUIWindow* animated = makeChild(root, "animated", 100, 100, 50, 20);
        setWindow("animated", animated);
        run(std::string("c = GUIAnimateController.new(animated) c:SetAnimateType(") + each.type + ") c:Start()");
        each.change(*animated);
        freeOn(*animated, "SizeChanged", *animated);
        const std::uint64_t deletions = m_pManager->GetDeletionCount();
        ASSERT_EQ(failure(each.step), "");
        EXPECT_EQ(m_pManager->GetDeletionCount(), deletions + 1);
        EXPECT_THAT(failure("animated:GetName()"), HasSubstr("access object by invalid handle. stack index 1"));
    }
}

TEST_F(GUIServiceScript, RenderTargetIdsOutsideTheGUIsRangeAreLoggedAndIgnored)
{
    Singleton<GUIRenderTargetManager>::create();
    // The line names the slot index, the id less the first GUI id.
    const std::pair<int, int> cases[] = {{26, -1}, {539, 512}};
    for (const auto& [id, index] : cases)
    {
        SCOPED_TRACE(id);
        const std::string idText = std::to_string(id);
        const std::string indexText = std::to_string(index);
        run("GUIRenderTargetManager.Instance():BeginRenderTarget(" + idText + ", 16, 16)");
        EXPECT_TRUE(logged("GUIRenderTargetManager::BeginRenderTarget  failed, GUI rt index is bigger than cout! nindex: " +
                           indexText));
        // No script made such a target: the binding refuses it before the manager hears it.
        run("GUIRenderTargetManager.Instance():DestroyRenderTarget(" + idText + ")");
        EXPECT_TRUE(logged("GUIRenderTargetManager:DestroyRenderTarget: " + idText + " is no target a script made"));
    }
    Singleton<GUIRenderTargetManager>::destroy();
    EXPECT_EQ(eval("GUIRenderTargetManager.Instance()"), "nil");
}
}
