// Script values read by the conversions of the GUI texts and geometry. The input's first byte
// chooses: 't' reads the rest as the bytes of one Lua string through the four text forms and
// pushes each back, and the GUI library's text must hold the code points the library's own
// decoder gives; anything else runs the rest as a Lua expression (a state without
// libraries, with an instruction budget) and reads its value with every geometry and list
// reader under a protected call, as a call wrapper does. Any value gives a value or a Lua error,
// never a crash.
#include "client/bindings/CEGUIValues.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/guiimage/ImageBufferScript.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using LUA_REGISTER::LuaValue;

void stopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

template <typename T>
int readAndPushBack(lua_State* L)
{
    LuaValue<T>::push(L, LuaValue<T>::read(L, 1));
    return 1;
}

template <typename T>
int readOnly(lua_State* L)
{
    LuaValue<T>::read(L, 1);
    return 0;
}

const lua_CFunction TextReaders[] = {
    &readAndPushBack<CEGUI::String>,
    &readAndPushBack<ZEPH::GUIString>,
    &readAndPushBack<ZEPH::String>,
    &readAndPushBack<std::string>,
};

const lua_CFunction ValueReaders[] = {
    &readAndPushBack<CEGUI::UDim>,        &readAndPushBack<ZEPH::UDim>,       &readAndPushBack<CEGUI::URect>,
    &readAndPushBack<ZEPH::URect>,        &readAndPushBack<ZEPH::ERect>,      &readAndPushBack<CEGUI::ColourRect>,
    &readOnly<std::vector<std::int32_t>>, &readAndPushBack<std::vector<float>>, &readAndPushBack<std::vector<std::int64_t>>,
    &readAndPushBack<std::vector<ZEPH::GUIString>>,
    &readOnly<std::vector<ZEPH::String>>, &readOnly<std::vector<std::vector<ZEPH::String>>>,
    &readOnly<ZEPH::ImageBufferList>,     &readAndPushBack<CEGUI::Vector2f>, &readAndPushBack<CEGUI::UVector2>, &readAndPushBack<CEGUI::USize>,
    &readAndPushBack<CEGUI::Rectf>, &readAndPushBack<CEGUI::Sizef>,
};

// The scripts' fast text decoder against the library's: any difference is a fault.
void checkTextDecoding(lua_State* L, const std::string& bytes)
{
    CEGUI::String ours;
    LuaValue<CEGUI::String>::readInto(L, -1, ours);
    if (ours != CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(bytes.data()), bytes.size()))
        std::abort();
}

template <std::size_t N>
void readWithEach(lua_State* L, const lua_CFunction (&readers)[N])
{
    const int value = lua_gettop(L);
    for (lua_CFunction reader : readers)
    {
        lua_pushcfunction(L, reader);
        lua_pushvalue(L, value);
        lua_pcall(L, 1, 0, 0);
        lua_settop(L, value);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopRunaway, LUA_MASKCOUNT, 100000);
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 't')
    {
        lua_pushlstring(L, rest.data(), rest.size());
        checkTextDecoding(L, rest);
        readWithEach(L, TextReaders);
    }
    else
    {
        const std::string code = "return " + rest;
        if (luaL_loadbufferx(L, code.data(), code.size(), "=value", "t") == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK)
            readWithEach(L, ValueReaders);
    }
    lua_close(L);
    return 0;
}
