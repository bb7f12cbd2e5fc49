#pragma once

#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/var_base.h"

namespace LUA_REGISTER
{
// A class variable bound to a data member of C.
template <typename C, typename V>
class mem_var final : public var_base
{
public:
    explicit mem_var(V C::*member) : m_pMember(member) {}

    void get(lua_State* L) override { LuaValue<V>::push(L, readSelf<C>(L)->*m_pMember); }
    void set(lua_State* L) override
    {
        // The value first, then self, as the call wrappers convert.
        V value = LuaValue<V>::read(L, 3);
        readSelf<C>(L)->*m_pMember = value;
    }

private:
    V C::*m_pMember;
};
}
