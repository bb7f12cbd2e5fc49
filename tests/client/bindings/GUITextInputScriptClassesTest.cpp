#include "GUIScriptFixture.h"

#include "client/bindings/GUIEditBoxScriptClasses.h"
#include "client/bindings/GUITextInputScriptClasses.h"
#include "client/bindings/GUIValueScriptClasses.h"
#include "client/bindings/InputBoxScriptClass.h"
#include "engine/guiwidget/EditBoxImplWin.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;

// A script's own typing on a real edit box "edit" under the root window.
class GUITextInputScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        GameClient::registerGUIScriptClasses();
        for (void (*open)(lua_State*) :
             {&GameClient::openGUIEditBoxImplScriptClass, &GameClient::openEditBoxImplWinScriptClass,
              &GameClient::openInputBoxScriptClass, &GameClient::openInputBoxParamScriptClass,
              &GameClient::openGUIEditBoxScriptClass, &GameClient::openGUIMultiLineEditScriptClass,
              &GameClient::openCreateSystemEditBoxGlobal, &GameClient::openDestroySystemEditBoxGlobal})
            ScriptTest::addSuiteClass(open);
        registerWidgetTypes();
    }
    GUITextInputScript()
    {
        edit = dynamic_cast<GUIEditBox*>(makeChild(root, "edit", 10, 10, 100, 20, "Edit"));
        setWindow("edit", edit);
    }
    ~GUITextInputScript() override
    {
        lua_gc(lua.getState(), LUA_GCCOLLECT, 0);
    }

    GUIEditBox* edit = nullptr;
};

TEST_F(GUITextInputScript, ANewImplementationStartsAsTheBoxesOwnAndTypesAtMost149Bytes)
{
    run("impl = EditBoxImplWin.new(edit)");
    EXPECT_EQ(eval("impl:getMaxLength()"), "-1");
    EXPECT_EQ(eval("impl:getText()"), "");
    const std::string long_text(200, 'a');
    run("impl:setText('" + long_text + "', 0) impl:setText(nil, 0)");
    EXPECT_EQ(eval("#impl:getText()"), "200");
    EXPECT_EQ(std::string(edit->GetText().c_str()).size(), 200u);
    run("impl:openKeyboard() impl:closeKeyboard()");
    EXPECT_EQ(eval("impl:isEditing()"), "false");
    EXPECT_THAT(failure("EditBoxImplWin.new(root)"), HasSubstr("type does not match. stack index 1"));
}

TEST_F(GUITextInputScript, TheTypingShowsTheFirst149BytesOfALongText)
{
    run("impl = EditBoxImplWin.new(edit) impl:setText(string.rep('b', 200), 0) impl:openKeyboard()");
    lua_getglobal(lua.getState(), "impl");
    EditBoxImplWin* impl = LUA_REGISTER::ObjectConversion<EditBoxImplWin>::tryRead(lua.getState(), -1);
    lua_pop(lua.getState(), 1);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->typedText(), std::string(149, 'b'));
    run("impl:closeKeyboard()");
}

// The sanitizer build shows a use of the freed box if the implementation kept a pointer to it.
TEST_F(GUITextInputScript, AfterItsBoxIsDestroyedTheImplementationLeavesItAlone)
{
    run("impl = EditBoxImplWin.new(edit)");
    root->RemoveChildWindow1(edit);
    GUIWindowManager::Instance()->DestroyGUIWindow(edit);
    GUIWindowManager::Instance()->CleanDeadPool();
    run("impl:setText('late', 0) impl:openKeyboard() impl:closeKeyboard()");
    EXPECT_EQ(eval("impl:getText()"), "late");
    EXPECT_EQ(eval("impl:isEditing()"), "false");
}

// What a script makes for typing is charged to its state: the implementations and dialogs its
// values own until they are collected, the system edit boxes until the script deletes them.
TEST_F(GUITextInputScript, WhatAScriptMakesForTypingIsChargedToItsState)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    run("param = WIN32INPUTBOX_PARAM.new()");
    const TestSupport::ScriptChargeCase cases[] = {
        TestSupport::loopsOf("EditBoxImplWin", "EditBoxImplWin.new(edit)", sizeof(EditBoxImplWin)),
        TestSupport::loopsOf("CWin32InputBox", "CWin32InputBox.new(param)", sizeof(CWin32InputBox)),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(L, bounds, test);

    // The table has its room before the limit, so that no box is left out of it by a refused growth.
    run("kept = {} for i = 1, 10000 do kept[i] = false end collectgarbage()");
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(256) << 10));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 10000 do kept[i] = __createSystemEditBox(edit) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for _, made in ipairs(kept) do "
                                           "if made then __destroySystemEditBox(made) end "
                                           "end kept = nil collectgarbage()"),
              "");
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    // Fewer than the kept loop: the first boxes' values grow the state's own bytes for good (10,000
    // of them left 317 KB after a collection), which the room holds too.
    EXPECT_EQ(
        TestSupport::runLuaInCall(L, "for i = 1, 2000 do __destroySystemEditBox(__createSystemEditBox(edit)) end"), "");
    bounds.setMemoryLimit(0);
}

// The sanitizer build shows a leak if the global never deletes, and a double delete or a use of
// the freed implementation if it deletes what it did not make or leaves its value usable.
TEST_F(GUITextInputScript, TheGlobalsDeleteOnlyTheImplementationsTheyMadeAndOnlyOnce)
{
    run("made = __createSystemEditBox(edit)");
    EXPECT_EQ(eval("tostring(getmetatable(made) == EditBoxImplWin)"), "true");
    run("made:setText('typed', 0)");
    EXPECT_STREQ(edit->GetText().c_str(), "typed");
    run("kept = made __destroySystemEditBox(made)");
    EXPECT_THAT(failure("kept:getText()"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("__destroySystemEditBox(made)"), HasSubstr("type does not match. stack index 1"));
    run("owned = EditBoxImplWin.new(edit) __destroySystemEditBox(owned)");
    EXPECT_EQ(eval("owned:getMaxLength()"), "-1");

    EXPECT_THAT(failure("__createSystemEditBox(root)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("__createSystemEditBox(nil)"), HasSubstr("no class at first argument"));
    EXPECT_THAT(failure("__destroySystemEditBox(nil)"), HasSubstr("no class at first argument"));
}

TEST_F(GUITextInputScript, ADefaultParameterBlockAnswersZeroAtOnce)
{
    EXPECT_EQ(eval("CWin32InputBox.InputBoxEx(WIN32INPUTBOX_PARAM.new())"), "0");
    EXPECT_EQ(eval("CWin32InputBox.AnsiToUtf8('') .. CWin32InputBox.Utf8ToAnsi(nil)"), "");
    EXPECT_EQ(eval("tostring(getmetatable(CWin32InputBox.new(WIN32INPUTBOX_PARAM.new())) == CWin32InputBox)"), "true");
}
}
