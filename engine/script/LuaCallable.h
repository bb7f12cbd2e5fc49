#pragma once

#include "engine/script/LuaStateLifetime.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <type_traits>

namespace LUA_REGISTER
{
// Releases a registry reference on the state that made it, while that state is open, and the
// heap integer holding it.
struct LuaRefDeleter
{
    lua_State* pState;
    LuaStateLifetime::Flag open;
    void operator()(int* ref) const;
};

// What every Lua function called back from native code shares: the registry reference, kept on
// the state's main thread (a coroutine the function came from may be dead by the time it is
// called), and the protected call under the traceback handler.
class LuaCallableBase
{
public:
    lua_State* getState() const { return m_pState; }
    // False once the state is closed: a call then does nothing and gives the empty value.
    bool isStateOpen() const { return LuaStateLifetime::isOpen(m_open); }

protected:
    // References nothing.
    LuaCallableBase() = default;
    // References the value at idx of L, which stays on the stack.
    LuaCallableBase(lua_State* L, int idx);

    // Pushes the traceback handler and the referenced value; returns the handler's index.
    int pushHandlerAndFunction() const;
    // Calls with the arguments above the function, expecting one result. A failure goes to the
    // script exception report and answers false; the top then holds the error text.
    bool call(int handler, int argumentCount) const;
    // Runs reader(out, result) on the result at the top in a protected call, so that a
    // conversion that refuses the value raises no error where no Lua call runs to catch it. A
    // refusal goes to the script exception report and answers false.
    bool readTop(lua_CFunction reader, void* out) const;

    lua_State* m_pState = nullptr;
    LuaStateLifetime::Flag m_open;
    std::shared_ptr<int> m_pRef;
};

template <typename Signature>
class LuaCallable;

// A Lua function as a native callable: copies share one reference, released with the last (or
// forgotten, when the state has closed first). Call it on the thread that runs its Lua state; it leaves the stack as it found it. Arguments reach
// the function as LuaValue pushes them; a result is read as LuaValue reads it, and a failed call
// (or a result of no object of the wanted class) gives the result type's empty value.
template <typename R, typename... Args>
class LuaCallable<R(Args...)> : public LuaCallableBase
{
public:
    LuaCallable(lua_State* L, int idx) : LuaCallableBase(L, idx) {}

    R operator()(Args... args) const
    {
        if (!isStateOpen())
            return R();
        const int top = lua_gettop(m_pState);
        const int handler = pushHandlerAndFunction();
        (LuaValue<std::remove_cvref_t<Args>>::push(m_pState, args), ...);
        const bool succeeded = call(handler, static_cast<int>(sizeof...(Args)));
        if constexpr (std::is_void_v<R>)
        {
            lua_settop(m_pState, top);
        }
        else
        {
            R result = succeeded ? readResult() : R();
            lua_settop(m_pState, top);
            return result;
        }
    }

private:
    using Result = std::remove_cvref_t<R>;

    // No Lua call is running to catch an error here, so an object result is read without one
    // and any other under a protected call of its own.
    R readResult() const
    {
        if constexpr (std::is_pointer_v<R> && std::is_class_v<std::remove_pointer_t<R>>)
            return ObjectConversion<std::remove_cv_t<std::remove_pointer_t<R>>>::tryRead(m_pState, -1);
        else
        {
            Result result{};
            return readTop(&readInto, &result) ? result : Result();
        }
    }

    static int readInto(lua_State* L)
    {
        *static_cast<Result*>(lua_touserdata(L, 1)) = LuaValue<Result>::read(L, 2);
        return 0;
    }
};

// A parameter of callable type takes the Lua value at its index as a LuaCallable.
template <typename R, typename... Args>
struct LuaValue<std::function<R(Args...)>>
{
    static std::function<R(Args...)> read(lua_State* L, int idx) { return LuaCallable<R(Args...)>(L, idx); }
};
}
