#pragma once

#include "engine/memory/String.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/var_base.h"

#include <type_traits>

namespace LUA_REGISTER
{
// Pushes what the const member function returns for the C at stack index 1.
template <typename C, typename R, typename M>
void getProperty(lua_State* L, R (M::*getter)() const)
{
    LuaValue<std::remove_cv_t<std::remove_reference_t<R>>>::push(L, (readSelf<C>(L)->*getter)());
}

// Raises the error of a write to the read-only class variable of the name.
[[noreturn]] inline void refuseWrite(lua_State* L, const char* name)
{
    luaL_error(L, "'%s' is a read-only property", name);
    __builtin_unreachable();
}

// A read-only class variable: reads go through a const member function of C, writes raise
// "'%s' is a read-only property".
template <typename C, typename R>
class prop_var final : public var_base
{
public:
    using Getter = R (C::*)() const;

    prop_var(const char* name, Getter getter) : m_strName(name), m_getter(getter) {}

    void get(lua_State* L) override { getProperty<C>(L, m_getter); }
    void set(lua_State* L) override { refuseWrite(L, m_strName.c_str()); }

private:
    ZEPH::String m_strName;
    Getter m_getter;
};

// The accessor functions of a read-only class variable whose getter is known at compile time.
// A write is refused under the name it was made to, the key at stack index 2.
template <typename C, auto Getter>
struct PropertyAccessor
{
    static void get(lua_State* L) { getProperty<C>(L, Getter); }
    static void set(lua_State* L) { refuseWrite(L, lua_tostring(L, 2)); }
};
}
