#include "BindingNames.h"
#include "SuiteScriptRegistrations.h"

#include "client/bindings/GUIScriptClasses.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "engine/texture/bindings/TextureManagerScriptClass.h"
#include "tests/engine/guifont/HostPageTexture.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/support/LuaEval.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(GUIWindowScriptClass, TheClassTableHoldsExactlyItsNames)
{
    // As the client's list opens it, and as the window cases of this binary leave it registered:
    // opened once more for this suite alone, the table would hold a second constructor.
    GameClient::registerGUIScriptClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_WINDOW_NAMES_FILE), IsEmpty());
}

// A window tree under the GUI system's root, renderer-less, with the windows as script globals:
// root > parent > kid > grand, and a static text window beside them.
class GUIWindowScript : public GUIWindowFixture
{
protected:
    GUIWindowScript()
    {
        GameClient::registerGUIScriptClasses();
        registerWidgetTypes();
        system = Singleton<GUISystem>::create();
        root = make("root");
        system->SetRootWindow(root);
        parent = makeChild(root, "parent", 0, 0, 200, 100);
        kid = makeChild(parent, "kid", 10, 10, 50, 20);
        grand = makeChild(kid, "grand", 0, 0, 5, 5);
        text = makeChild(root, "text", 0, 0, 10, 10, "StaticText");
        lua.init();
        lua_State* L = lua.getState();
        // The static text class as the client API registers it: a child class of "GUIWindow".
        LUA_REGISTER::class_def<GUIStaticText>("GUIStaticText", L).parent<GUIWindow>("GUIWindow");
        for (auto [name, window] : {std::pair{"root", root}, {"parent", parent}, {"kid", kid}, {"grand", grand}, {"text", text}})
            setGlobal(name, window);
        LUA_REGISTER::ObjectConversion<Touch>::push(L, &touch);
        lua_setglobal(L, "touch");
    }
    ~GUIWindowScript() override { Singleton<GUISystem>::destroy(); }

    void setGlobal(const char* name, GUIWindow* window)
    {
        LUA_REGISTER::ObjectConversion<GUIWindow>::push(lua.getState(), window);
        lua_setglobal(lua.getState(), name);
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    // The error a call raises, "" when it runs.
    std::string failure(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }

    GUISystem* system = nullptr;
    GUIWindow* root = nullptr;
    GUIWindow* parent = nullptr;
    GUIWindow* kid = nullptr;
    GUIWindow* grand = nullptr;
    GUIWindow* text = nullptr;
    Touch touch;
    LUA_REGISTER::LuaEngine lua;
};

TEST_F(GUIWindowScript, AHandleAnswersUntilTheDeadPoolIsCleanedThenFailsAtItsIndex)
{
    ASSERT_EQ(failure("parent:CleanupChildren()"), "");
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(eval("kid:IsDestroy()"), "true");
    m_pManager->CleanDeadPool();
    EXPECT_THAT(failure("kid:GetName()"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("parent:IsAncestor(kid)"), HasSubstr("access object by invalid handle. stack index 2"));
    EXPECT_THAT(failure("parent:SetParent(kid)"), HasSubstr("access object by invalid handle. stack index 2"));
    EXPECT_EQ(parent->GetParent(), root);
}

TEST_F(GUIWindowScript, CallsWithoutAWindowOrWithAnOwnedValueAreRefusedBeforeTheNativeCall)
{
    EXPECT_THAT(failure("GUIWindow.GetName()"), HasSubstr("\n no class at first argument. (forgot ':' expression ?)"));
    EXPECT_THAT(failure("GUIWindow.GetName(touch)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("kid:SetPosition(kid:GetPosition())"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    EXPECT_THAT(failure("kid:SetArea2(kid:GetArea())"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    // A bad window argument stops the call before the first argument is used.
    EXPECT_THAT(failure("kid:AddWindowToDrawList(touch, true)"), HasSubstr("type does not match. stack index 2"));
    EXPECT_EQ(kid->GetDrawlistCount(), 1);
}

TEST_F(GUIWindowScript, ArgumentsAndResultsConvertAsScriptsExpect)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"parent:GetChildByIndex(-1)", "nil"},
        {"parent:GetChildByIndex(parent:GetChildCount())", "nil"},
        {"parent:GetChildByIndexInDrawlist(5)", "nil"},
        {"(function() kid:SetVisible(0) return kid:IsVisible() end)()", "false"},
        {"(function() kid:SetVisible(2) kid:SetVisible(nil) return kid:IsVisible() end)()", "false"},
        {"(function() kid:SetVisible(false) kid:SetVisible(2) return kid:IsVisible() end)()", "true"},
        {"(function() kid:SetVisible(false) kid:SetVisible('1') return kid:IsVisible() end)()", "true"},
        {"(function() kid:SetUserData(2.5) return kid:GetUserData() end)()", "0"},
        {"(function() kid:SetUserData(4294967301) return kid:GetUserData() end)()", "5"},
        {"kid:IsHit(5)", "false"},
        {"(function() kid:SetAlpha(2) return kid:GetAlpha() .. ' ' .. grand:GetAlpha() end)()", "1.0 1.0"},
        {"(function() kid:SetAlpha(-1) return kid:GetAlpha() .. ' ' .. grand:GetAlpha() end)()", "0.0 0.0"},
        {"kid:SetEffectName('abc.eff')", "0.0"},
        {"kid:GetPropertyString('NoSuchProperty')", "nil"},
        {"kid:GetPropertyString('Text') == kid:GetText()", "true"},
        {"select('#', kid:GetProperty('Text', 'scratch')) .. ' ' .. tostring(kid:GetProperty('Text', ''))", "1 true"},
        {"(function() kid:SetBackgroundColor({1, 0, 0}) local c = kid:GetBackgroundColor() return c[1] .. c[4] end)()", "1.01.0"},
        {"(function() kid:SetDrawColor({nil, 1}) local c = kid:GetDrawColor() return c[1] .. c[2] .. c[3] end)()", "0.01.00.0"},
        {"parent:GetChildByName('grand')", "nil"},
        {"parent:child('grand'):GetName()", "grand"},
        {"root:GetImageName() == ''", "true"},
        {"(function() kid:setStringUserData(nil) return kid:getStringUserData() == '' end)()", "true"},
        {"(function() local r = kid:GetUnclippedOuterRect() return r[1] .. ' ' .. r[2] .. ' ' .. r[3] .. ' ' .. r[4] end)()",
         "10.0 10.0 60.0 30.0"},
        {"(function() local s = kid:GetPixelSize() return s.x .. ' ' .. s.y end)()", "50.0 20.0"},
        {"(function() kid:SetXPosition({0.5}) local x = kid:GetXPosition() return x[1] .. ' ' .. x[2] end)()", "0.5 0.0"},
        {"(function() kid:SetHorizontalAlignment(2.9) return kid:GetHorizontalAlignment() end)()", "2"},
        {"type(kid:GetType())", "userdata"},
        {"kid:GetTypeStr() .. ' ' .. kid:GetTypeString()", "DefaultWindow DefaultWindow"},
        {"(function() local t = {'Text'} kid:GetPropertyList(t) return #t end)()", "1"},
        {"kid:GetAllProperties().Text == kid:GetText()", "true"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.code);
        kid->SetVisible(true);
        EXPECT_EQ(eval(each.code), each.expected);
    }
    EXPECT_EQ(kid->GetEffectName(), "");
}

TEST_F(GUIWindowScript, AnIndexPastTheChildrenIsLoggedWithTheScriptsTraceback)
{
    MessageRecorder recorder;
    EXPECT_EQ(eval("parent:GetChildByIndex(1)"), "nil");
    bool logged = false;
    for (const Platform::LogMessage& message : recorder.messages())
        logged = logged || message.text.starts_with("GUI_WINDOW_GET_CHILD_BY_INDEX_INDEX > SIZE----------------");
    EXPECT_TRUE(logged);
}

TEST_F(GUIWindowScript, AddingAChildAppendsWithoutRenamingAndAWindowIsNeverItsOwnChild)
{
    GUIWindow* extra = make("extra");
    setGlobal("extra", extra);
    ASSERT_EQ(failure("parent:AddChildWindow(extra, '', -1) kid:AddChildWindow(kid, 'renamed', -1)"), "");
    ASSERT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(parent->GetChildByIndex(1), extra);
    EXPECT_EQ(extra->GetName(), "extra");
    EXPECT_EQ(kid->GetName(), "kid");
    EXPECT_EQ(kid->GetChildCount(), 1);
    // A name given renames, an absent index appends.
    ASSERT_EQ(failure("root:AddChildWindow(extra, 'moved')"), "");
    EXPECT_EQ(root->GetChildByIndex(root->GetChildCount() - 1), extra);
    EXPECT_EQ(extra->GetName(), "moved");
    EXPECT_EQ(parent->GetChildCount(), 1);
}

// The frame's own steps hold the dead pool for their walk; a script calling a step itself gets
// the same: a handler inside it that destroys windows and cleans the pool frees them only when
// the step is done, not under the windows it is still walking.
TEST_F(GUIWindowScript, AFrameStepAScriptCallsFreesWhatItsHandlersDestroyOnlyWhenItEnds)
{
    // The kid's deferred text change fires inside the parent's update, which goes on to the
    // kid's action and children. Only windows with a font are updated.
    GUIPixmapFont font("font", "");
    for (GUIWindow* window : {parent, kid, grand})
        window->SetFont(&font);
    kid->SetTextChangePending();
    freeOn(*kid, "WindowTextChanged", *parent);
    const std::uint64_t deletions = m_pManager->GetDeletionCount();
    ASSERT_EQ(failure("parent:Update(16)"), "");
    EXPECT_EQ(m_pManager->GetDeletionCount(), deletions + 3);
    EXPECT_THAT(failure("kid:GetName()"), HasSubstr("access object by invalid handle. stack index 1"));
}

TEST_F(GUIWindowScript, APushedWindowCarriesTheClassOfItsNativeType)
{
    GUIWindow* button = makeChild(root, "button", 0, 0, 10, 10, "Button");
    setGlobal("button", button);
    EXPECT_EQ(eval("getmetatable(button).__name"), "GUIWindow");
    EXPECT_EQ(eval("getmetatable(root:GetChildByName('text')).__name"), "GUIStaticText");
    EXPECT_EQ(eval("root:GetChildByName('text'):GetName()"), "text");
}

// A window without a material stores nothing that a later material would bind.
TEST_F(GUIWindowScript, ShaderParametersNeedTheWindowsMaterial)
{
    ASSERT_NE(kid->getMaterial(), nullptr);
    EXPECT_EQ(eval("getmetatable(kid:getMaterial()) ~= nil"), "true");
    EXPECT_EQ(eval("kid:insertShaderParam1f('glow', 2)"), "true");
    EXPECT_EQ(eval("kid:modifyShaderParam1f('glow', 3)"), "true");
    // A slot no material fills leaves the window without one.
    ASSERT_EQ(failure("grand:setMaterial(99.7)"), "");
    ASSERT_EQ(grand->getMaterial(), nullptr);
    EXPECT_EQ(eval("grand:getMaterial()"), "nil");
    EXPECT_EQ(eval("grand:insertShaderParam1f('glow', 2)"), "false");
    EXPECT_EQ(eval("grand:insertShaderParam4f('tint', {x = 1})"), "false");
    EXPECT_EQ(eval("grand:modifyShaderParam1f('glow', 3)"), "false");
    EXPECT_EQ(eval("grand:modifyShaderParam4f('tint', {x = 2})"), "false");
}

// A window cloning its own ancestor would hold each new clone among the children it copies, and
// never end: it is refused, the tree unchanged; a sibling's subtree still clones.
TEST_F(GUIWindowScript, AWindowClonesNoAncestorOfItsOwn)
{
    MessageRecorder recorder;
    for (const char* call : {"kid:Clone('c_', parent)", "grand:Clone('c_', root)"})
    {
        SCOPED_TRACE(call);
        ASSERT_EQ(failure(call), "");
    }
    EXPECT_EQ(kid->GetChildCount(), 1);
    EXPECT_EQ(grand->GetChildCount(), 0);
    std::size_t refusals = 0;
    for (const Platform::LogMessage& message : recorder.messages())
        refusals += message.text.find("cannot clone its own ancestor") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 2u);

    ASSERT_EQ(failure("text:Clone('c_', parent)"), "");
    ASSERT_EQ(text->GetChildCount(), 1);
    EXPECT_EQ(text->GetChildByIndex(0)->GetName(), "c_kid");
}

TEST_F(GUIWindowScript, TheConstructorTakesOnlyAWindowTypeAndMakesAValueNoMethodAccepts)
{
    for (const char* argument : {"kid", "{x = 1, y = 2}", "touch", "nil", "7"})
    {
        SCOPED_TRACE(argument);
        EXPECT_THAT(failure(std::string("GUIWindow.new(") + argument + ", 'made')"),
                    HasSubstr("type does not match. stack index 1"));
    }
    const std::size_t before = m_pManager->GetLiveWindowCount();
    ASSERT_EQ(failure("made = GUIWindow.new(kid:GetType(), 'made')"), "");
    EXPECT_EQ(eval("type(made)"), "userdata");
    EXPECT_THAT(failure("made:GetName()"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("root:AddChildWindow(made, '', -1)"), HasSubstr("type does not match. stack index 2"));
    EXPECT_EQ(m_pManager->GetLiveWindowCount(), before);
    ASSERT_EQ(failure("made = nil collectgarbage()"), "");
}

// A widget's method is used only on a window of its class.
TEST_F(GUIWindowScript, AWidgetMethodRefusesAWindowOfAnotherClass)
{
    GUIWindow* list = makeChild(root, "list", 0, 0, 10, 10, "List");
    setGlobal("list", list);
    EXPECT_THAT(failure("GUIListBox.setContainerWindow(text, kid)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_EQ(failure("list:setContainerWindow(kid)"), "");
}

// A mask texture that a script keeps is refused once the window's reference, its last, is given
// back and the pool lets the texture go, instead of being read freed.
TEST_F(GUIWindowScript, AMaskTextureKeptPastTheWindowsReferenceIsRefused)
{
    HostPageTextureManager textures;
    openTextureScriptClass(lua.getState());
    ASSERT_EQ(failure("kid:setMaskTextureName('mask.png') t = kid:getMaskTexture()"), "");
    EXPECT_EQ(eval("t:getWidth() .. ' ' .. tostring(rawequal(t, kid:getMaskTexture()))"), "0 true");
    ASSERT_EQ(failure("kid:setMaskTextureName('')"), "");
    textures.updateDelayResource(ResourceManager::DefaultDelayMilliseconds);
    EXPECT_THAT(failure("t:getWidth()"), HasSubstr("access object by invalid handle. stack index 1"));
}
}
