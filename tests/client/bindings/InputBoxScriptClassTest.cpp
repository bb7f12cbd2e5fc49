/*
 * Calls a modal text prompt from Lua with its answers queued beforehand, and checks which code and
 * text return for an accepted call, a cancelled one and one without a buffer. The queue belongs to
 * the dialog class and not to the fixture, so it is filled before the script runs and emptied
 * after the test.
 */
#include "client/bindings/InputBoxScriptClass.h"
#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace
{
using ZEPH::CWin32InputBox;

// A script asks for a text and waits; headless, the dialog answers what the test queued.
class InputBoxScriptClass : public ::testing::Test
{
protected:
    InputBoxScriptClass()
    {
        lua.init();
        GameClient::openInputBoxScriptClass(lua.getState());
    }
    ~InputBoxScriptClass() override { CWin32InputBox::ClearScriptedAnswers(); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }

    LUA_REGISTER::LuaEngine lua;
};

TEST_F(InputBoxScriptClass, AScriptGetsTheAnswerTheTextOrItsBufferBack)
{
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "typed name");
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDCANCEL, "");
    lua_State* L = lua.getState();
    // The two queued answers serve the first two calls: OK gives 1 and the typed text, cancel
    // gives 2 and the buffer that was passed in, "old". The third call passes nil for the buffer
    // and gets 0 and nil, after which the error code is read.
    ASSERT_EQ(luaL_dostring(L, R"(ok, text = CWin32InputBox.InputBox("Input", "Name", "old", 150, false, nil)
                                  no, kept = CWin32InputBox.InputBox("Input", "Name", "old", 150, false, nil)
                                  none, nothing = CWin32InputBox.InputBox("Input", "Name", nil, 150, false, nil)
                                  code = CWin32InputBox.GetLastError())"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(eval("ok"), "1");
    EXPECT_EQ(eval("text"), "typed name");
    EXPECT_EQ(eval("no"), "2");
    EXPECT_EQ(eval("kept"), "old");
    EXPECT_EQ(eval("none"), "0");
    EXPECT_EQ(eval("nothing"), "nil");
    EXPECT_EQ(eval("code"), "87");
    // The bytes are UTF-8 already and come back unchanged.
    EXPECT_EQ(eval("CWin32InputBox.AnsiToUtf8('\xE4\xB8\x80')"), "\xE4\xB8\x80");
}
}
