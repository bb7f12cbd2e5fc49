#pragma once

#include "engine/memory/String.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/var_base.h"

#include <type_traits>

namespace LUA_REGISTER
{
// A read-only class variable: reads go through a const member function of C, writes raise
// "'%s' is a read-only property".
template <typename C, typename R>
class prop_var final : public var_base
{
public:
    using Getter = R (C::*)() const;

    prop_var(const char* name, Getter getter) : m_strName(name), m_getter(getter) {}

    void get(lua_State* L) override
    {
        LuaValue<std::remove_cv_t<std::remove_reference_t<R>>>::push(L, (readSelf<C>(L)->*m_getter)());
    }
    void set(lua_State* L) override { luaL_error(L, "'%s' is a read-only property", m_strName.c_str()); }

private:
    ZEPH::String m_strName;
    Getter m_getter;
};
}
