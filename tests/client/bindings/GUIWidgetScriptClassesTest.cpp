#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "client/bindings/GUIWidgetScriptClasses.h"
#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void addWidgetClasses()
{
    GameClient::registerGUIScriptClasses();
    for (void (*open)(lua_State*) :
         {&GameClient::openGUIButtonScriptClass, &GameClient::openGUICheckBoxScriptClass,
          &GameClient::openGUIRadioButtonScriptClass, &GameClient::openGUIStaticTextScriptClass,
          &GameClient::openGUIStaticImageScriptClass, &GameClient::openGUIProgressBarScriptClass,
          &GameClient::openGUISliderScriptClass, &GameClient::openGUILayoutScriptClass,
          &GameClient::openGUICellScriptClass, &GameClient::openGUIMutualNonoverlappingGroupScriptClass})
        ScriptTest::addSuiteClass(open);
    registerWidgetTypes();
}

TEST(GUIWidgetScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addWidgetClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_WIDGETS_NAMES_FILE), IsEmpty());
}

// Widgets of the real window factory under the root window, each a script global of its name.
class GUIWidgetScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addWidgetClasses(); }

    template <typename Widget>
    Widget* widget(const char* name, const char* type, GUIWindow* parent = nullptr)
    {
        auto* made = dynamic_cast<Widget*>(makeChild(parent != nullptr ? parent : root, name, 10, 10, 120, 40, type));
        setWindow(name, made);
        return made;
    }
    // Counts the firings of the named event on window.
    int& countFirings(GUIWindow* window, const char* eventName)
    {
        int& count = firings[window->GetName().c_str()];
        connections.push_back(window->subscribeEvent(eventName, [&count](EventArgs&) {
            ++count;
            return true;
        }));
        return count;
    }

    std::map<std::string, int> firings;
    std::vector<GUIEvent::Connection> connections;
};

TEST_F(GUIWidgetScript, MembersTakeSelfOnlyByALiveHandle)
{
    GUIButton* button = widget<GUIButton>("button", "Button");
    ASSERT_NE(button, nullptr);
    // A window that a member returns wears its own class and works.
    run("found = root:GetChildByName('button') found:SetNormalImage('set:normal')");
    EXPECT_EQ(eval("getmetatable(found) == GUIButton"), "true");
    EXPECT_EQ(button->GetImageName(), "set:normal");

    // The value "new" makes is owned, no handle: refused as self.
    run("made = GUIButton.new(found:GetType(), 'made')");
    EXPECT_EQ(eval("getmetatable(made) == GUIButton"), "true");
    EXPECT_THAT(failure("made:SetTextScale(2)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("GUIButton.SetTextScale(nil, 2)"), HasSubstr("no class at first argument"));
    EXPECT_THAT(failure("GUIButton:new('made')"), HasSubstr("no class at first argument"));
    // Another widget's handle is no button.
    widget<GUIProgressBar>("bar", "ProgressBar");
    EXPECT_THAT(failure("GUIButton.SetTextScale(bar, 2)"), HasSubstr("type does not match. stack index 1"));

    m_pManager->DestroyGUIWindow(button);
    m_pManager->CleanDeadPool();
    EXPECT_THAT(failure("found:SetTextScale(2)"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("found:GetProperty('Text', '')"), HasSubstr("access object by invalid handle. stack index 1"));
}

// Widgets a script makes with new are charged to its state: a loop that keeps them stops at the
// limit, with the state and its widgets within it, and one that drops them runs to its end.
TEST_F(GUIWidgetScript, NewWidgetsAreChargedToTheScriptsState)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    constexpr std::size_t Room = std::size_t(1) << 20;
    bounds.setMemoryLimit(bounds.bytesInUse() + Room);
    EXPECT_EQ(TestSupport::runLuaInCall(
                  L, "kept = {} for i = 1, 100000 do kept[i] = GUIButton.new(box:GetType(), 'kept') end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    EXPECT_LE(std::stoul(eval("#kept")) * sizeof(GUIButton), Room);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "kept = nil collectgarbage()"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
    EXPECT_EQ(TestSupport::runLuaInCall(
                  L, "for i = 1, 5000 do local dropped = GUIButton.new(box:GetType(), 'dropped') end"),
              "");
    bounds.setMemoryLimit(0);
}

// Windows a script has the manager make are the program's, destroyed only when a script or the
// program destroys them: each is charged to the script's state until then.
const char* const DefineDestroy = "function destroy(w) wm:DestroyGUIWindow(w) wm:CleanDeadPool() end";

TEST_F(GUIWidgetScript, WindowsAScriptHasMadeAreChargedToItsStateUntilDestroyed)
{
    using TestSupport::destroyedLoopsOf;
    run(DefineDestroy);
    run("source = wm:CreateGUIWindow(box:GetType(), 'source') source:AddChildWindow(wm:CreateGUIWindow(box:GetType(), "
        "'child'), '')");
    const TestSupport::ScriptChargeCase cases[] = {
        destroyedLoopsOf("CreateGUIWindow", "wm:CreateGUIWindow(box:GetType(), 'w')", "", sizeof(GUIWindow)),
        destroyedLoopsOf("CreateGUIWindow1", "wm:CreateGUIWindow1('DefaultWindow', 'w')", "", sizeof(GUIWindow)),
        destroyedLoopsOf("CloneWindow", "wm:CloneWindow('c', source)", "", 2 * sizeof(GUIWindow)),
        destroyedLoopsOf("Clone", "wm:CreateGUIWindow(box:GetType(), 'w')", "w:Clone('c', source)",
                         2 * sizeof(GUIWindow)),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// The texts and properties a script gives a window are charged to its state while the window
// holds them: each kept window given a long text counts it.
TEST_F(GUIWidgetScript, TextsAScriptGivesAWindowAreChargedToItsState)
{
    using TestSupport::destroyedLoopsOf;
    constexpr std::size_t TextLength = 16384;
    run(DefineDestroy);
    run("text = string.rep('t', 16384)");
    constexpr std::size_t TextBytes = sizeof(GUIWindow) + TextLength * sizeof(GUIString::value_type);
    const auto given = [](const char* name, const std::string& call) {
        return destroyedLoopsOf(name, "wm:CreateGUIWindow(box:GetType(), 'w')", "w:" + call, TextBytes);
    };
    const TestSupport::ScriptChargeCase cases[] = {
        given("SetText", "SetText(text)"),
        given("SetTextWithJump", "SetTextWithJump(text, false, 1, 1)"),
        given("SetProperty Text", "SetProperty('Text', text)"),
        given("SetProperty of the script's own", "SetProperty('Mine', text)"),
        given("setStringUserData", "setStringUserData(text)"),
        given("SetName", "SetName(text)"),
        destroyedLoopsOf("a static text's SetProperty", "wm:CreateGUIWindow1('StaticText', 'w')",
                         "w:SetProperty('Mine', text)", TextBytes),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// On a window of the program's, the distinct property names a script sets add up to the limit,
// while one name set again holds only its last value; the charge goes with the window.
TEST_F(GUIWidgetScript, PropertiesAScriptSetsOnTheProgramsWindowAreChargedUntilTheWindowGoes)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    GUIWindow* held = widget<GUIStaticText>("held", "StaticText");
    run("text = string.rep('t', 4096)");
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 100000 do held:SetProperty('Mine' .. i, text) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    m_pManager->DestroyGUIWindow(held);
    m_pManager->CleanDeadPool();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 100000 do box:SetProperty('Mine', text) end"), "");
    bounds.setMemoryLimit(0);
}

// A setter called every frame with a text like the one it replaces leaves the count as it was, on a
// window small enough that what a call reserves for its arguments passes twice what it holds.
TEST_F(GUIWidgetScript, ATextLikeTheOneItReplacesLeavesTheChargeAsItWas)
{
    for (const char* setter : {"SetText", "SetName", "setStringUserData"})
    {
        SCOPED_TRACE(setter);
        const std::string call = std::string("box:") + setter;
        run(call + "('first') " + call + "('second')");
        const std::size_t charged = lua.bounds().nativeBytesInUse();
        run("for i = 1, 101 do " + call + "(i % 2 == 1 and 'first' or 'second') end");
        EXPECT_EQ(lua.bounds().nativeBytesInUse(), charged);
    }
}

// A handler of the text's change may destroy the window and free it at once: the call settles no
// charge on it afterwards, and what it reserved goes with the window.
TEST_F(GUIWidgetScript, ATextWhoseChangeFreesTheWindowSettlesNothingOnIt)
{
    for (const char* call : {"doomed:SetText('gone')", "doomed:SetProperty('Text', 'gone')"})
    {
        SCOPED_TRACE(call);
        GUIWindow* doomed = makeChild(root, "doomed", 0, 0, 10, 10);
        setWindow("doomed", doomed);
        doomed->subscribeEvent("WindowTextChanged", [this, doomed](EventArgs&) {
            m_pManager->DestroyGUIWindow(doomed);
            m_pManager->CleanDeadPool();
            return true;
        });
        const std::uint64_t deletions = m_pManager->GetDeletionCount();
        const std::size_t charged = lua.bounds().nativeBytesInUse();
        run(call);
        EXPECT_EQ(m_pManager->GetDeletionCount(), deletions + 1);
        EXPECT_EQ(lua.bounds().nativeBytesInUse(), charged);
    }
}

// Growing a window's charge past the limit runs a full collection first, whose finalisers are the
// script's: one may destroy the very window being charged and free it at once. The call then
// refuses the window as it refuses any freed one, and leaves no charge behind.
TEST_F(GUIWidgetScript, AWindowTheCollectionOfItsChargeFreesIsRefused)
{
    struct Case
    {
        const char* name;
        const char* call;
        const char* refusal;
    };
    const Case cases[] = {
        {"SetText", "doomed:SetText(text)", "invalid handle"},
        {"SetProperty", "doomed:SetProperty('Mine', text)", "invalid handle"},
        {"setStringUserData", "doomed:setStringUserData(text)", "invalid handle"},
        {"ImportTemplateData", "doomed:ImportTemplateData(text)", "invalid handle"},
        {"the clones it is given", "doomed:Clone('c', source)", ""},
    };
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    run(DefineDestroy);
    GUIWindow* source = makeChild(root, "source", 0, 0, 10, 10);
    for (int i = 0; i < 8; ++i)
        makeChild(source, ("part" + std::to_string(i)).c_str(), 0, 0, 1, 1);
    setWindow("source", source);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        setWindow("doomed", makeChild(root, "doomed", 0, 0, 10, 10));
        // Garbage the collection frees, so that the charge is admitted after it, and a finaliser.
        lua_gc(L, LUA_GCSTOP, 0);
        run("text = string.rep('t', 65536) "
            "junk = string.rep('j', 1 << 20) "
            "setmetatable({}, {__gc = function() destroy(doomed) end}) junk = nil");
        const std::size_t charged = bounds.nativeBytesInUse();
        bounds.setMemoryLimit(bounds.bytesInUse() + charged + 1024);
        const std::uint64_t deletions = m_pManager->GetDeletionCount();
        const std::string failure = TestSupport::runLuaInCall(L, test.call);
        if (*test.refusal == '\0')
            EXPECT_EQ(failure, "");
        else
            EXPECT_THAT(failure, HasSubstr(test.refusal));
        bounds.setMemoryLimit(0);
        lua_gc(L, LUA_GCRESTART, 0);
        EXPECT_GT(m_pManager->GetDeletionCount(), deletions);
        EXPECT_EQ(bounds.nativeBytesInUse(), charged);
    }
}

TEST_F(GUIWidgetScript, ArgumentsCrossByTheirKinds)
{
    GUIRadioButton* radio = widget<GUIRadioButton>("radio", "RadioButton");
    struct Case
    {
        const char* argument;
        const char* groupID;
    } const cases[] = {{"2.5", "0"}, {"2.0", "2"}, {"'2'", "2"}, {"-1", "4294967295"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        run(std::string("radio:SetGroupID(") + c.argument + ")");
        EXPECT_EQ(eval("radio:GetGroupID()"), c.groupID);
    }
    // Colours are arrays; a missing alpha is opaque.
    run("radio:SetTextColor({1, 0, 0})");
    EXPECT_EQ(radio->GetTextColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(eval("table.concat(radio:GetTextColor(), ',')"), "1.0,0.0,0.0,1.0");
}

TEST_F(GUIWidgetScript, PropertyOutputsStayNative)
{
    widget<GUIStaticText>("text", "StaticText");
    run("text:SetProperty('Text', 'hello')");
    EXPECT_EQ(eval("select('#', text:GetProperty('Text', 'kept'))"), "1");
    EXPECT_EQ(eval("text:GetProperty('Text', 'kept')"), "true");
    EXPECT_EQ(eval("text:GetProperty('NoSuchProperty', '')"), "false");
    run("names = {'mine'} count = select('#', text:GetPropertyList(names))");
    EXPECT_EQ(eval("count .. ':' .. #names .. ':' .. names[1]"), "0:1:mine");
    EXPECT_THAT(failure("text:GetPropertyList()"), HasSubstr("attempt to get length"));
    EXPECT_EQ(eval("select('#', text:GetPropertyType('Text', 7))"), "1");
}

TEST_F(GUIWidgetScript, ProgressIgnoresNegativesAndStopsAtOne)
{
    GUIProgressBar* bar = widget<GUIProgressBar>("bar", "ProgressBar");
    run("bar:SetProgress(0.25) bar:SetProgress(-0.5)");
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.25f);
    run("bar:SetProgress(2)");
    EXPECT_EQ(eval("bar:GetProgress()"), "1.0");
}

TEST_F(GUIWidgetScript, CheckBoxFiresOnlyOnAChange)
{
    GUICheckBox* box = widget<GUICheckBox>("check", "CheckBox");
    const int& fired = countFirings(box, "CheckStateChanged");
    run("check:SetChecked(true) check:SetChecked(true)");
    EXPECT_EQ(fired, 1);
    run("check:SetChecked(0)");
    EXPECT_FALSE(box->GetChecked());
    run("check:SetChecked(1)");
    EXPECT_EQ(eval("check:GetChecked()"), "true");
    EXPECT_EQ(fired, 3);
    run("check:SetCheckedNoEvent(false)");
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(fired, 3);
}

TEST_F(GUIWidgetScript, SelectingARadioButtonClearsItsGroup)
{
    GUIRadioButton* a = widget<GUIRadioButton>("a", "RadioButton");
    GUIRadioButton* b = widget<GUIRadioButton>("b", "RadioButton");
    GUIRadioButton* c = widget<GUIRadioButton>("c", "RadioButton");
    for (GUIRadioButton* button : {a, b, c})
        button->SetGroupID(4);
    run("a:SetSelected(true)");
    const int& firedA = countFirings(a, "RadioStateChanged");
    const int& firedB = countFirings(b, "RadioStateChanged");
    const int& firedC = countFirings(c, "RadioStateChanged");
    run("b:SetSelected(true)");
    EXPECT_EQ(eval("tostring(a:IsSelected()) .. tostring(b:IsSelected()) .. tostring(c:IsSelected())"),
              "falsetruefalse");
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 1);
    EXPECT_EQ(firedC, 0);
}

TEST_F(GUIWidgetScript, ButtonImageNameIgnoresItsNumber)
{
    widget<GUIButton>("button", "Button");
    run("button:SetNormalImage('set:up')");
    for (const char* number : {"0", "1", "7.9", "nil"})
    {
        SCOPED_TRACE(number);
        EXPECT_EQ(eval(std::string("button:GetImageName(") + number + ")"), "set:up");
    }
}

TEST_F(GUIWidgetScript, StaticTextMeasuresUnderBothNamesAndCopiesItsRenderer)
{
    GUIStaticText* text = widget<GUIStaticText>("text", "StaticText");
    run("text:SetText('one two three') text:SetWordWrap(true)");
    EXPECT_EQ(eval("text:GetStringHeight() == text:GetTextStringHigh()"), "true");
    EXPECT_EQ(eval("text:GetStringHeight()"), eval("text:GetTextStringHigh()"));
    // The renderer comes back as a value of its own class; changing it leaves the window's.
    run("copy = text:GetRenderText() copy:SetTextScale(3)");
    EXPECT_EQ(eval("getmetatable(copy) == GUIRenderText"), "true");
    EXPECT_NE(text->GetRenderText().GetTextScale(), 3.0f);
}
}
