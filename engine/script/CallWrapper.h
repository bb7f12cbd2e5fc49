#pragma once

#include "engine/exception/Exception.h"
#include "engine/script/BoundFunctionWrappers.h"
#include "engine/script/CallArgument.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/UpvalueSlots.h"

#include <lua.hpp>

#include <cstddef>
#include <cstring>
#include <exception>
#include <type_traits>
#include <utility>

namespace LUA_REGISTER
{
// The call wrappers: one native Lua function per bound signature, shared by every function of
// that signature; the closure's first upvalue, an upvalue slot, says which function runs: the
// member-function pointer of a member wrapper, the function's address of a static wrapper. A
// static function known at compile time may instead have a wrapper of its own, a plain native
// function without upvalues that calls it directly; both forms convert and report alike.
//
// A call converts the arguments in order (so the lowest bad argument is the one reported), then
// self at index 1 for a member, calls, and pushes the result: 1 result, or 0 for none. Missing
// arguments read as nil and extra ones are ignored. A call with an argument its type refuses
// (logged as it is read) is not made and answers nil. A native exception leaving the call becomes
// a Lua error carrying its message, raised after the call's temporaries are released.

template <typename T>
concept ScriptPushable = requires(lua_State* L, const T& value) { LuaValue<T>::push(L, value); };

// A library whose exceptions carry their own message apart from what() (which may add a name or
// a source position) adds a rule that gives that message, or null for an exception it does not
// know. Rules are added at start-up on the main thread; the first that answers wins.
using ExceptionMessageRule = const char* (*)(const std::exception& exception);
void addExceptionMessageRule(ExceptionMessageRule rule);
// The message a script sees for the exception: the first rule's answer, else what().
const char* scriptExceptionMessage(const std::exception& exception);

namespace CallDetail
{
constexpr std::size_t ExceptionMessageSize = 512;

inline void copyMessage(char (&buffer)[ExceptionMessageSize], const char* text)
{
    std::strncpy(buffer, text != nullptr ? text : "", ExceptionMessageSize - 1);
    buffer[ExceptionMessageSize - 1] = '\0';
}

// Lua's own errors are no std::exception and pass through untouched. Inlined into each
// wrapper, so a call spends no frame of its own on the guard.
template <typename Body>
[[gnu::always_inline]] inline int guardNativeExceptions(lua_State* L, Body body)
{
    char message[ExceptionMessageSize];
    try
    {
        return body();
    }
    catch (const std::exception& exception)
    {
        copyMessage(message, scriptExceptionMessage(exception));
    }
    catch (const ZEPH::Exception& exception)
    {
        copyMessage(message, exception.getMessage().c_str());
    }
    return luaL_error(L, "%s", message);
}

// Values by their LuaValue; bound value types without a table form as a proxy owning a copy.
template <typename R, typename V>
int pushResult(lua_State* L, V&& value)
{
    using Value = std::remove_cvref_t<R>;
    if constexpr (ScriptPushable<Value>)
        LuaValue<Value>::push(L, value);
    else if constexpr (std::is_class_v<Value>)
        pushValProxy<Value>(L, value);
    else
        static_assert(ScriptPushable<Value>, "no script conversion for this result type");
    return 1;
}

template <typename Self, typename Method, auto ReadSelf, int ExtraUpvalues, typename R, typename... Ps>
struct MemberCall
{
    // A result of a class of handles comes with its state's proxy cache table as the upvalue
    // after the extra ones.
    using Result = R;
    static constexpr bool KeepsResultCache = CachedHandleResult<R>;
    static constexpr int ResultCacheUpvalue = lua_upvalueindex(ExtraUpvalues + 2);

    static int call(lua_State* L)
    {
        const Method method = readSlotUpvalue<Method>(L, &call);
        return guardNativeExceptions(L, [L, method] { return invoke(L, method, std::index_sequence_for<Ps...>()); });
    }

    template <std::size_t... I>
    static int invoke(lua_State* L, Method method, std::index_sequence<I...>)
    {
        [[maybe_unused]] CallArguments<Ps...> arguments(L, 2);
        Self* self = ReadSelf(L);
        if (arguments.anyRefused())
            return answerRefusedCall(L);
        if constexpr (std::is_void_v<R>)
        {
            (self->*method)(arguments.template at<I>().get()...);
            return 0;
        }
        else if constexpr (KeepsResultCache)
        {
            using Object = std::remove_cv_t<std::remove_pointer_t<R>>;
            ObjectConversion<Object>::push(L, const_cast<Object*>((self->*method)(arguments.template at<I>().get()...)),
                                           ResultCacheUpvalue);
            return 1;
        }
        else
        {
            return pushResult<R>(L, (self->*method)(arguments.template at<I>().get()...));
        }
    }
};

template <typename R, typename... Ps>
struct StaticCall
{
    using Function = R (*)(Ps...);

    static int call(lua_State* L)
    {
        const Function function = readSlotUpvalue<Function>(L, &call);
        return guardNativeExceptions(L, [L, function] { return invoke(L, function); });
    }

    // Inlined, so a wrapper that passes a constant calls the function directly.
    [[gnu::always_inline]] static int invoke(lua_State* L, Function function)
    {
        return invoke(L, function, std::index_sequence_for<Ps...>());
    }

    template <std::size_t... I>
    [[gnu::always_inline]] static int invoke(lua_State* L, Function function, std::index_sequence<I...>)
    {
        [[maybe_unused]] CallArguments<Ps...> arguments(L, 1);
        if (arguments.anyRefused())
            return answerRefusedCall(L);
        if constexpr (std::is_void_v<R>)
        {
            function(arguments.template at<I>().get()...);
            return 0;
        }
        else
        {
            return pushResult<R>(L, function(arguments.template at<I>().get()...));
        }
    }
};

// The signature's call of a function pointer, noexcept or not.
template <typename Function>
struct StaticCallOf;
template <typename R, typename... Ps>
struct StaticCallOf<R (*)(Ps...)>
{
    using Type = StaticCall<R, Ps...>;
};
template <typename R, typename... Ps>
struct StaticCallOf<R (*)(Ps...) noexcept>
{
    using Type = StaticCall<R, Ps...>;
};

// The wrapper of one static function: the signature's call with the function as a constant.
template <auto Function>
struct FunctionCall
{
    using Signature = typename StaticCallOf<decltype(Function)>::Type;

    static int call(lua_State* L)
    {
        return guardNativeExceptions(L, [L] { return Signature::invoke(L, Function); });
    }
};
}

// The wrapper of a member function called on objects of Self (the class it is bound to, which
// may derive from the function's class). ReadSelf finds the object at index 1 once the
// arguments are converted, raising its own error when there is none; by default the class's
// conversion and the no-class error. Its closure holds ExtraUpvalues values for that ReadSelf
// after the slot.
template <typename Self, typename Method, auto ReadSelf = &readSelf<Self>, int ExtraUpvalues = 0>
struct MemberWrapper;

template <typename Self, auto ReadSelf, int ExtraUpvalues, typename C, typename R, typename... Ps>
struct MemberWrapper<Self, R (C::*)(Ps...), ReadSelf, ExtraUpvalues>
    : CallDetail::MemberCall<Self, R (C::*)(Ps...), ReadSelf, ExtraUpvalues, R, Ps...>
{
};
template <typename Self, auto ReadSelf, int ExtraUpvalues, typename C, typename R, typename... Ps>
struct MemberWrapper<Self, R (C::*)(Ps...) const, ReadSelf, ExtraUpvalues>
    : CallDetail::MemberCall<Self, R (C::*)(Ps...) const, ReadSelf, ExtraUpvalues, R, Ps...>
{
};
template <typename Self, auto ReadSelf, int ExtraUpvalues, typename C, typename R, typename... Ps>
struct MemberWrapper<Self, R (C::*)(Ps...) noexcept, ReadSelf, ExtraUpvalues>
    : CallDetail::MemberCall<Self, R (C::*)(Ps...) noexcept, ReadSelf, ExtraUpvalues, R, Ps...>
{
};
template <typename Self, auto ReadSelf, int ExtraUpvalues, typename C, typename R, typename... Ps>
struct MemberWrapper<Self, R (C::*)(Ps...) const noexcept, ReadSelf, ExtraUpvalues>
    : CallDetail::MemberCall<Self, R (C::*)(Ps...) const noexcept, ReadSelf, ExtraUpvalues, R, Ps...>
{
};

// Pushes the closure of a member function: its wrapper with the pointer in an upvalue slot as
// upvalue 1, the ExtraUpvalues values on top of the stack as the upvalues after it (what a
// ReadSelf of its own may read for its error), and last, for a result of a class of handles,
// the state's proxy cache table of that class.
template <typename Self, auto ReadSelf = &readSelf<Self>, int ExtraUpvalues = 0, typename Method>
void pushMethod(lua_State* L, Method method)
{
    static_assert(std::is_member_function_pointer_v<Method>, "a method is a member-function pointer");
    using Wrapper = MemberWrapper<Self, Method, ReadSelf, ExtraUpvalues>;
    constexpr lua_CFunction wrapper = &Wrapper::call;
    pushSlotUpvalue(L, wrapper, method);
    if constexpr (ExtraUpvalues > 0)
        lua_insert(L, -(ExtraUpvalues + 1));
    int upvalues = ExtraUpvalues + 1;
    if constexpr (Wrapper::KeepsResultCache)
    {
        using Result = std::remove_pointer_t<typename Wrapper::Result>;
        ObjectConversion<std::remove_cv_t<Result>>::pushCacheTable(L);
        ++upvalues;
    }
    lua_pushcclosure(L, wrapper, upvalues);
}

// Pushes the closure of a static or free function: its wrapper with the function's address.
template <typename R, typename... Ps>
void pushStaticFunction(lua_State* L, R (*function)(Ps...))
{
    constexpr lua_CFunction wrapper = &CallDetail::StaticCall<R, Ps...>::call;
    pushSlotUpvalue(L, wrapper, function);
    lua_pushcclosure(L, wrapper, 1);
}

// Pushes the wrapper of a static or free function known at compile time: a native function of
// its own that calls it directly, listed among the bound functions' wrappers.
template <auto Function>
void pushStaticFunction(lua_State* L)
{
    using Pointer = decltype(Function);
    static_assert(std::is_pointer_v<Pointer> && std::is_function_v<std::remove_pointer_t<Pointer>>,
                  "a static function is a function pointer known at compile time");
    constexpr lua_CFunction wrapper = &CallDetail::FunctionCall<Function>::call;
    [[maybe_unused]] static const bool listed = (BoundFunctionWrappers::add(wrapper), true);
    lua_pushcfunction(L, wrapper);
}

// A static or free function as the global of the name.
template <typename R, typename... Ps>
void setGlobalFunction(lua_State* L, const char* name, R (*function)(Ps...))
{
    pushStaticFunction(L, function);
    lua_setglobal(L, name);
}
template <auto Function>
void setGlobalFunction(lua_State* L, const char* name)
{
    pushStaticFunction<Function>(L);
    lua_setglobal(L, name);
}
}
