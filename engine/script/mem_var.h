#pragma once

#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/var_base.h"

#include <optional>
#include <type_traits>

namespace LUA_REGISTER
{
// Pushes the member of the C at stack index 1 (M is C or a base of it).
template <typename C, typename V, typename M>
void getDataMember(lua_State* L, V M::*member)
{
    LuaValue<V>::push(L, readSelf<C>(L)->*member);
}

// Stores the value at stack index 3 into the member of the C at index 1.
template <typename C, typename V, typename M>
void setDataMember(lua_State* L, V M::*member)
{
    // The value first, then self, as the call wrappers convert; a refused value is not stored.
    if constexpr (RefusableScriptValue<V>)
    {
        const std::optional<V> value = LuaValue<V>::tryRead(L, 3);
        if (!value)
            return logRefusedValue(L, 3);
        readSelf<C>(L)->*member = *value;
    }
    else
    {
        V value = LuaValue<V>::read(L, 3);
        readSelf<C>(L)->*member = value;
    }
}

// A class variable bound to a data member of C known only at run time.
template <typename C, typename V>
class mem_var final : public var_base
{
public:
    explicit mem_var(V C::*member) : m_pMember(member) {}

    void get(lua_State* L) override { getDataMember<C>(L, m_pMember); }
    void set(lua_State* L) override { setDataMember<C>(L, m_pMember); }

private:
    V C::*m_pMember;
};

// The accessor functions of the data member Member of C known at compile time: the member
// pointer is part of the code, so a read is one direct call.
template <typename C, auto Member>
struct DataMemberAccessor
{
    static_assert(std::is_member_object_pointer_v<decltype(Member)>, "a class variable names a data member");

    static void get(lua_State* L) { getDataMember<C>(L, Member); }
    static void set(lua_State* L) { setDataMember<C>(L, Member); }
};
}
