#pragma once

#include "engine/script/CallWrapper.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

#include <type_traits>
#include <utility>

namespace QUADRON
{
// The script closures of the node kinds' methods. Unlike the generic member wrapper, the object
// may be nil or an instance of another class: the method then runs on no object, which for a
// node kind means the call does nothing and gives no result. Any other value at index 1 is
// refused by the instance conversion's own errors. Arguments are read from index 2 by their
// declared types before the object, as every bound call reads them.
namespace NodeMethodDetail
{
template <typename Node>
Node* readNodeSelf(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return nullptr;
    Instance* instance = LUA_REGISTER::ObjectConversion<Instance>::read(L, 1);
    if (instance == nullptr || !instance->isKindOf(Node::staticTypeName()))
        return nullptr;
    return static_cast<Node*>(instance);
}

template <typename Node, typename Method, typename R, typename... Ps>
struct NodeCall
{
    static int call(lua_State* L)
    {
        const Method method = LUA_REGISTER::readUpvalueBlock<Method>(L, &call);
        return LUA_REGISTER::CallDetail::guardNativeExceptions(
            L, [L, method] { return invoke(L, method, std::index_sequence_for<Ps...>()); });
    }

    template <std::size_t... I>
    static int invoke(lua_State* L, Method method, std::index_sequence<I...>)
    {
        [[maybe_unused]] LUA_REGISTER::CallArguments<Ps...> arguments(L, 2);
        Node* self = readNodeSelf<Node>(L);
        if (self == nullptr)
            return 0;
        if (arguments.anyRefused())
            return LUA_REGISTER::answerRefusedCall(L);
        if constexpr (std::is_void_v<R>)
        {
            (self->*method)(arguments.template at<I>().get()...);
            return 0;
        }
        else
        {
            return LUA_REGISTER::CallDetail::pushResult<R>(L, (self->*method)(arguments.template at<I>().get()...));
        }
    }
};

template <typename Node, typename Method>
struct NodeWrapper;

template <typename Node, typename C, typename R, typename... Ps>
struct NodeWrapper<Node, R (C::*)(Ps...)> : NodeCall<Node, R (C::*)(Ps...), R, Ps...>
{
};
template <typename Node, typename C, typename R, typename... Ps>
struct NodeWrapper<Node, R (C::*)(Ps...) const> : NodeCall<Node, R (C::*)(Ps...) const, R, Ps...>
{
};
}

// Pushes the closure of a method of the node kind Node: its wrapper with the member-function
// pointer in an upvalue block, the closure's one upvalue.
template <typename Node, typename Method>
void pushNodeMethod(lua_State* L, Method method)
{
    static_assert(std::is_member_function_pointer_v<Method>, "a method is a member-function pointer");
    constexpr lua_CFunction wrapper = &NodeMethodDetail::NodeWrapper<Node, Method>::call;
    LUA_REGISTER::pushUpvalueBlock(L, wrapper, method);
    lua_pushcclosure(L, wrapper, 1);
}

// Stores the node method under its script name in the global class table of that name, when
// the table exists: the body of a member-method registration entry.
template <typename Node, typename Method>
void setNodeMethod(lua_State* L, const char* scriptClass, const char* name, Method method)
{
    if (lua_getglobal(L, scriptClass) == LUA_TTABLE)
    {
        pushNodeMethod<Node>(L, method);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}
}
