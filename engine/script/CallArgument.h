#pragma once

#include "engine/script/LuaCallable.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"

#include <lua.hpp>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace LUA_REGISTER
{
template <typename T>
concept ScriptReadable = requires(lua_State* L) { LuaValue<T>::read(L, 1); };

// One parameter of a bound call, converted from its stack index when constructed and handed to
// the call by get(). The converted value (a string, a list, a reference) lives as long as the
// argument, and is released also when a later conversion raises a Lua error: the C++ build of
// Lua unwinds by exception, so destructors run.
//
// By default the parameter's LuaValue reads it; a parameter by reference receives the converted
// temporary, and nothing is written back.
template <typename P>
class CallArgument
{
    using Value = std::remove_cvref_t<P>;
    static_assert(ScriptReadable<Value>, "no script conversion for this parameter type");

public:
    CallArgument(lua_State* L, int idx) : m_value(LuaValue<Value>::read(L, idx)) {}
    P get() { return static_cast<P&&>(m_value); }

private:
    Value m_value;
};

// A value its type may refuse (an enumeration's number that names none of its values): the
// refusal is logged here, with the function's name, and the call is not made.
template <typename P>
    requires RefusableScriptValue<std::remove_cvref_t<P>>
class CallArgument<P>
{
    using Value = std::remove_cvref_t<P>;

public:
    CallArgument(lua_State* L, int idx) : m_value(LuaValue<Value>::tryRead(L, idx))
    {
        if (!m_value)
            logRefusedValue(L, idx);
    }
    bool refused() const { return !m_value.has_value(); }
    P get() { return static_cast<P&&>(*m_value); }

private:
    std::optional<Value> m_value;
};

// An object of a bound class by reference: its class's conversion, and no null object.
template <typename P>
    requires(std::is_reference_v<P> && std::is_class_v<std::remove_cvref_t<P>> &&
             !ScriptReadable<std::remove_cvref_t<P>>)
class CallArgument<P>
{
    using Object = std::remove_cvref_t<P>;

public:
    CallArgument(lua_State* L, int idx) : m_pObject(ObjectConversion<Object>::read(L, idx))
    {
        if (m_pObject == nullptr)
            ProxyImpl::raiseNoClassError(L);
    }
    P get() { return static_cast<P>(*m_pObject); }

private:
    Object* m_pObject;
};

// A value of a bound type taken by value: a copy of what any proxy of the type holds, an owning
// one included, since the callee never keeps a pointer into the proxy. The copy is made as the
// argument is read: a later argument's conversion may run a script (a table's "__index") that
// finalises the proxy, ending the object it held.
template <typename P>
    requires(!std::is_reference_v<P> && std::is_class_v<P> && !ScriptReadable<P>)
class CallArgument<P>
{
public:
    CallArgument(lua_State* L, int idx) : m_value(read(L, idx)) {}
    P get() { return std::move(m_value); }

private:
    static const P& read(lua_State* L, int idx)
    {
        const auto* value = static_cast<const P*>(ProxyImpl::check(L, idx)->castTo(ClassInfo::of<P>()));
        if (value == nullptr)
            ProxyImpl::raiseTypeMismatch(L, idx);
        return *value;
    }

    P m_value;
};

// Whether an argument of the call was refused as it was read: the call is then not made.
// Only arguments whose type can refuse a value say so (refused()).
template <typename Argument>
bool wasRefused(const Argument& argument)
{
    if constexpr (requires { argument.refused(); })
        return argument.refused();
    else
        return false;
}

// The parameters of a bound call, converted from consecutive stack indices from the first given,
// left to right (a member is made before the next), each in its place: a tuple of converted
// temporaries moved every text and list once more on every call. A later conversion's Lua error
// releases those made before it.
template <typename... Ps>
class CallArguments
{
public:
    CallArguments(lua_State*, int) {}
    bool anyRefused() const { return false; }
    // Declared for a call without parameters, whose empty expansion of at<I>() still names it.
    template <std::size_t I>
    void at() = delete;
};

template <typename P, typename... Rest>
class CallArguments<P, Rest...>
{
public:
    CallArguments(lua_State* L, int idx) : m_first(L, idx), m_rest(L, idx + 1) {}
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    bool anyRefused() const { return wasRefused(m_first) || m_rest.anyRefused(); }

    // The argument of the I-th parameter.
    template <std::size_t I>
    auto& at()
    {
        if constexpr (I == 0)
            return m_first;
        else
            return m_rest.template at<I - 1>();
    }

private:
    CallArgument<P> m_first;
    CallArguments<Rest...> m_rest;
};

// What a refused call answers: nil.
inline int answerRefusedCall(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}
}
