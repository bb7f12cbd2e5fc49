#pragma once

struct lua_State;

namespace GameClient
{
// "CWin32InputBox" for scripts: InputBox(title, prompt, buffer, size, multiLine, parent) waits for
// the dialog and answers its result and the buffer's text (nil for a nil buffer, with the result
// 0 and GetLastError() 87); AnsiToUtf8 and Utf8ToAnsi give their text back; GetLastError.
void openInputBoxScriptClass(lua_State* L);
}
