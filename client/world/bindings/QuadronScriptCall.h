#pragma once

#include "client/world/Quadron.h"
#include "engine/script/CallArgument.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace QUADRON
{
// A script value left where it stands, for the members that read or keep it themselves
// (a camera configuration, a tween's target, a follow window's options).
struct ScriptValueAt
{
    lua_State* L;
    int idx;
};

// A number that the member receives truncated toward zero (a mouse button), by the rule of the
// enumerations: 1.9 is 1, not the 0 of an integer argument that is no exact integer.
enum class TruncatedInt32 : std::int32_t
{
};
}

// The members check the number themselves.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::TruncatedInt32> : LUA_REGISTER::ScriptEnumInt32<QUADRON::TruncatedInt32>
{
};

namespace LUA_REGISTER
{
template <>
struct LuaValue<QUADRON::ScriptValueAt>
{
    static QUADRON::ScriptValueAt read(lua_State* L, int idx) { return {L, lua_absindex(L, idx)}; }
};
}

namespace QUADRON::QuadronScriptCall
{
// The entry of a "Quadron" name whose callee the plain member wrapper cannot call: a static
// function of the class, a member that pushes its own result table (its first parameter is the
// state), or a function of this binding that takes the object first (Quadron&). As the member
// wrapper does, it converts the arguments from position 2 in order, then self at position 1
// (the no-class error for a dot call or another object), then calls; a callee that takes the
// state leaves exactly its one result on the stack.
template <typename... Ts>
struct List
{
};

template <typename F>
struct Callee;
template <typename R, typename... Ps>
struct Callee<R (Quadron::*)(Ps...)>
{
    using Result = R;
    using Params = List<Ps...>;
    static constexpr bool IsMember = true;
};
template <typename R, typename... Ps>
struct Callee<R (Quadron::*)(Ps...) const> : Callee<R (Quadron::*)(Ps...)>
{
};
template <typename R, typename... Ps>
struct Callee<R (*)(Ps...)>
{
    using Result = R;
    using Params = List<Ps...>;
    static constexpr bool IsMember = false;
};

// The script's parameters: what follows an object parameter and a state parameter.
template <typename L>
struct Leading
{
    using ScriptParams = L;
    static constexpr bool TakesSelf = false;
    static constexpr bool TakesState = false;
};
template <typename... Ps>
struct Leading<List<lua_State*, Ps...>>
{
    using ScriptParams = List<Ps...>;
    static constexpr bool TakesSelf = false;
    static constexpr bool TakesState = true;
};
template <typename Q, typename... Ps>
    requires(std::is_reference_v<Q> && std::is_same_v<std::remove_cvref_t<Q>, Quadron>)
struct Leading<List<Q, Ps...>> : Leading<List<Ps...>>
{
    static constexpr bool TakesSelf = true;
};

template <auto Function>
using LeadingOf = Leading<typename Callee<decltype(Function)>::Params>;

template <auto Function, typename Params = typename LeadingOf<Function>::ScriptParams>
struct Entry;

template <auto Function, typename... Ps>
struct Entry<Function, List<Ps...>>
{
    using Lead = LeadingOf<Function>;
    using Result = typename Callee<decltype(Function)>::Result;
    static_assert(!Lead::TakesState || std::is_void_v<Result>, "a member that takes the state pushes its result");

    static int call(lua_State* L)
    {
        return LUA_REGISTER::CallDetail::guardNativeExceptions(
            L, [L] { return invoke(L, std::index_sequence_for<Ps...>()); });
    }

private:
    template <typename... As>
    static decltype(auto) dispatch(Quadron& self, lua_State* L, As&&... as)
    {
        if constexpr (Callee<decltype(Function)>::IsMember)
        {
            if constexpr (Lead::TakesState)
                return (self.*Function)(L, std::forward<As>(as)...);
            else
                return (self.*Function)(std::forward<As>(as)...);
        }
        else if constexpr (Lead::TakesSelf && Lead::TakesState)
            return Function(self, L, std::forward<As>(as)...);
        else if constexpr (Lead::TakesSelf)
            return Function(self, std::forward<As>(as)...);
        else if constexpr (Lead::TakesState)
            return Function(L, std::forward<As>(as)...);
        else
            return Function(std::forward<As>(as)...);
    }

    template <std::size_t... I>
    static int invoke(lua_State* L, std::index_sequence<I...>)
    {
        [[maybe_unused]] LUA_REGISTER::CallArguments<Ps...> arguments(L, 2);
        Quadron& self = *LUA_REGISTER::readSelf<Quadron>(L);
        if (arguments.anyRefused())
            return LUA_REGISTER::answerRefusedCall(L);
        if constexpr (Lead::TakesState)
        {
            // What the callee pushed last is the result; a callee that pushed nothing gives nil
            // rather than the last argument.
            const int top = lua_gettop(L);
            dispatch(self, L, arguments.template at<I>().get()...);
            if (lua_gettop(L) == top)
                lua_pushnil(L);
            return 1;
        }
        else if constexpr (std::is_void_v<Result>)
        {
            dispatch(self, L, arguments.template at<I>().get()...);
            return 0;
        }
        else
        {
            return LUA_REGISTER::CallDetail::pushResult<Result>(L,
                                                                dispatch(self, L, arguments.template at<I>().get()...));
        }
    }
};
}
