#pragma once

#include "engine/script/LuaStateLifetime.h"
#include "engine/script/LuaValue.h"

#include <cstddef>

struct lua_State;

namespace LUA_REGISTER
{
// A literal that the program pushes on every event (an event name; a called global's name is only
// read, see LuaEngine::callFunction): its Lua string is kept in the registry of the state that last
// pushed it, so later pushes neither measure, hash nor intern it again. Keeps one state at a time:
// a push into another state (or a new state at a closed one's address) makes the string there and
// lets the old one go. Main thread only, like the states it serves.
class LuaKeptString
{
public:
    template <std::size_t N>
    constexpr explicit LuaKeptString(const char (&text)[N]) : m_pText(text), m_nLength(N - 1)
    {
    }
    LuaKeptString(const LuaKeptString&) = delete;
    LuaKeptString& operator=(const LuaKeptString&) = delete;

    const char* c_str() const { return m_pText; }
    void push(lua_State* L) const;

private:
    void keep(lua_State* L) const;

    const char* m_pText;
    std::size_t m_nLength;
    mutable lua_State* m_pState = nullptr;
    mutable LuaStateLifetime::Flag m_open;
    mutable int m_nRef = 0;
};

template <>
struct LuaValue<LuaKeptString>
{
    static void push(lua_State* L, const LuaKeptString& value) { value.push(L); }
};
}
