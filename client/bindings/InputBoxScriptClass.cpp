#include "client/bindings/InputBoxScriptClass.h"

#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace GameClient
{
namespace
{
using ZEPH::CWin32InputBox;

// A script's buffer size is its own number: kept to what a dialog text can sensibly hold.
constexpr lua_Integer MaxBufferSize = 64 * 1024;

const char* optionalText(lua_State* L, int index) { return lua_isnoneornil(L, index) ? "" : luaL_checkstring(L, index); }

// (title, prompt, buffer, size, multiLine, parent) -> result, text or nil
int inputBox(lua_State* L)
{
    const std::string title = optionalText(L, 1);
    const std::string prompt = optionalText(L, 2);
    const bool multiLine = lua_toboolean(L, 5) != 0;
    if (lua_isnoneornil(L, 3))
    {
        lua_pushinteger(L, CWin32InputBox::InputBox(title.c_str(), prompt.c_str(), nullptr, 0, multiLine, nullptr));
        lua_pushnil(L);
        return 2;
    }
    std::size_t length = 0;
    const char* initial = luaL_checklstring(L, 3, &length);
    const lua_Integer size = std::clamp<lua_Integer>(luaL_optinteger(L, 4, 150), 1, MaxBufferSize);
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    std::copy_n(initial, std::min(length, buffer.size() - 1), buffer.begin());
    const std::int32_t result = CWin32InputBox::InputBox(title.c_str(), prompt.c_str(), buffer.data(),
                                                         static_cast<std::uint32_t>(size), multiLine, nullptr);
    lua_pushinteger(L, result);
    lua_pushstring(L, buffer.data());
    return 2;
}

int getLastError(lua_State* L)
{
    lua_pushinteger(L, CWin32InputBox::GetLastError());
    return 1;
}

// The text up to its first zero byte; nil is the empty text.
template <std::string (*Convert)(const std::string&)>
int convertText(lua_State* L)
{
    lua_pushstring(L, Convert(optionalText(L, 1)).c_str());
    return 1;
}

// (param) -> result: a block without a result buffer answers 0 at once.
int inputBoxEx(lua_State* L)
{
    lua_pushinteger(L, CWin32InputBox::InputBoxEx(LUA_REGISTER::ProxyDataToCpp<ZEPH::WIN32INPUTBOX_PARAM>(L, 1)));
    return 1;
}

// (param): a dialog object the value owns. No name reads it, so it keeps nothing of the block,
// which may go before it.
int newInputBox(lua_State* L)
{
    LUA_REGISTER::ProxyDataToCpp<ZEPH::WIN32INPUTBOX_PARAM>(L, 1);
    return LUA_REGISTER::pushChargedNew<CWin32InputBox>(L);
}
}

void openInputBoxScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CWin32InputBox>("CWin32InputBox", L)
        .constructor(&newInputBox)
        .function("InputBox", &inputBox)
        .function("InputBoxEx", &inputBoxEx)
        .function("GetLastError", &getLastError)
        .function("AnsiToUtf8", &convertText<&CWin32InputBox::AnsiToUtf8>)
        .function("Utf8ToAnsi", &convertText<&CWin32InputBox::Utf8ToAnsi>);
}
}
