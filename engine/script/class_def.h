#pragma once

#include "engine/script/AccessorSlots.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/ClassTable.h"
#include "engine/script/ConstructorEntry.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/mem_var.h"
#include "engine/script/prop_var.h"
#include "engine/script/var_base.h"

#include "engine/log/Log.h"
#include "engine/memory/String.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace LUA_REGISTER
{
// Opens the class table of T for a registration function and fills it, one line a member, in
// the order of the class's registration: parents, constructors, methods, static functions,
// class variables and raw functions.
//
//   class_def<Widget>("Widget", L)
//       .parent<Element>("Element")
//       .constructor<const ZEPH::String&, bool>()
//       .method("show", &Widget::show)
//       .staticFunction<&Widget::Instance>("Instance")
//       .variable<&Widget::m_fAlpha>("alpha")
//       .property<&Widget::getName>("name")
//       .function("draw", &drawWidget);
//
// The name goes into T's name slot, through which constructors and pushers find the table. An
// existing global of the name is extended, not replaced, so two registrations of one Lua class
// give one table; a global that is no table takes nothing. The builder keeps the table on the
// stack while it lives and leaves the stack as it found it.
template <typename T>
class class_def
{
public:
    class_def(const char* name, lua_State* L) : m_pState(L)
    {
        if (!ClassInfo::of<T>().setClassName(name))
        {
            // A name its slot cannot hold would leave the pushers and constructors looking for
            // another global: the class is not opened at all.
            logNameTooLong("class", name);
            lua_pushnil(L);
        }
        else if (lua_getglobal(L, name) == LUA_TNIL)
        {
            lua_pop(L, 1);
            createClassTable(L, name);
        }
        m_nTable = lua_gettop(L);
    }
    ~class_def() { lua_remove(m_pState, m_nTable); }
    class_def(const class_def&) = delete;
    class_def& operator=(const class_def&) = delete;

    // A parent class: the next free "__parent%d" link names it, the name goes into Base's name
    // slot (both only when T has a class table; a parent linked before is not linked twice), and
    // T's proxies convert to Base.
    template <typename Base>
    class_def& parent(const char* parentLuaName)
    {
        ClassInfo::addBase<T, Base>();
        if (!isTable())
            return *this;
        if (!ClassInfo::of<Base>().setClassName(parentLuaName))
        {
            logNameTooLong("parent", parentLuaName);
            return *this;
        }
        if (isLinkedParent(parentLuaName))
            return *this;
        lua_pushstring(m_pState, parentLuaName);
        setField(nextFreeKey("__parent%d", 0));
        return *this;
    }

    // A constructor entry that makes a T from Args read at positions 1 to n (ConstructorEntry).
    template <typename... Args>
    class_def& constructor()
    {
        return constructor(&ConstructorEntry<T, Args...>::call);
    }

    // A constructor: "new" for the first, "new%d" with 1, 2, ... for further overloads.
    class_def& constructor(lua_CFunction function)
    {
        lua_pushcfunction(m_pState, function);
        lua_pushliteral(m_pState, "new");
        const bool hasFirst = isTable() && lua_rawget(m_pState, m_nTable) != LUA_TNIL;
        lua_pop(m_pState, 1);
        setField(hasFirst ? nextFreeKey("new%d", 1) : ZEPH::String("new"));
        return *this;
    }

    // A native function stored raw under the name.
    class_def& function(const char* name, lua_CFunction function)
    {
        lua_pushcfunction(m_pState, function);
        setField(name);
        return *this;
    }

    // A method, called through the wrapper of its signature on objects of T.
    template <typename Method>
    class_def& method(const char* name, Method pointer)
    {
        pushMethod<T>(m_pState, pointer);
        setField(name);
        return *this;
    }

    // A static function of the class (called with '.'), through the wrapper of its signature.
    template <typename R, typename... Ps>
    class_def& staticFunction(const char* name, R (*function)(Ps...))
    {
        pushStaticFunction(m_pState, function);
        setField(name);
        return *this;
    }

    // A static function known at compile time, through a wrapper of its own that calls it
    // directly: .staticFunction<&Widget::Instance>("Instance").
    template <auto Function>
    class_def& staticFunction(const char* name)
    {
        pushStaticFunction<Function>(m_pState);
        setField(name);
        return *this;
    }

    // A class variable reading and writing a data member known at compile time, through
    // accessor functions of its own: .variable<&Widget::m_fAlpha>("alpha").
    template <auto Member>
    class_def& variable(const char* name)
    {
        pushAccessor(m_pState, {&DataMemberAccessor<T, Member>::get, &DataMemberAccessor<T, Member>::set});
        setField(name);
        return *this;
    }

    // The same, written through a writer of its own (one that charges what the member keeps):
    // .variable<&Widget::m_strText, &setText>("text").
    template <auto Member, void (*Set)(lua_State*)>
    class_def& variable(const char* name)
    {
        pushAccessor(m_pState, {&DataMemberAccessor<T, Member>::get, Set});
        setField(name);
        return *this;
    }

    // A class variable reading and writing a data member known only at run time.
    template <typename V>
    class_def& variable(const char* name, V T::*member)
    {
        var_base::push<mem_var<T, V>>(m_pState, member);
        setField(name);
        return *this;
    }

    // A read-only class variable read through a const member function known at compile time:
    // .property<&Widget::getName>("name").
    template <auto Getter>
    class_def& property(const char* name)
    {
        pushAccessor(m_pState, {&PropertyAccessor<T, Getter>::get, &PropertyAccessor<T, Getter>::set});
        setField(name);
        return *this;
    }

    // A read-only class variable read through a const member function known only at run time.
    template <typename R>
    class_def& property(const char* name, R (T::*getter)() const)
    {
        var_base::push<prop_var<T, R>>(m_pState, name, getter);
        setField(name);
        return *this;
    }

    // A class variable of an accessor of its own (a var_base made from args).
    template <typename V, typename... Args>
    class_def& accessor(const char* name, Args&&... args)
    {
        var_base::push<V>(m_pState, std::forward<Args>(args)...);
        setField(name);
        return *this;
    }

private:
    static void createClassTable(lua_State* L, const char* name)
    {
        lua_newtable(L);
        setBindingFields(L, name, &ProxyImpl::collect);
        createObjectMetatable(L, -1, name, &ProxyImpl::collect);
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
        lua_pushstring(L, name);
        lua_setfield(L, LUA_REGISTRYINDEX, name);
    }

    static void logNameTooLong(const char* what, const char* name)
    {
        ZEPH_LOG_ERROR("class_def<%s>: %s name of %zu characters does not fit the class-name slot of %zu: \"%.64s...\"",
                       printedTypeName(typeid(T)).c_str(), what, std::strlen(name), ClassInfo::ClassNameSize - 1, name);
    }

    // A global of the name that is no table takes no members.
    bool isTable() const { return lua_istable(m_pState, m_nTable); }

    // Whether a "__parent%d" link of the table names the class already.
    bool isLinkedParent(const char* parentLuaName) const
    {
        char key[32];
        for (int n = 0;; ++n)
        {
            std::snprintf(key, sizeof(key), "__parent%d", n);
            lua_pushstring(m_pState, key);
            const int linkType = lua_rawget(m_pState, m_nTable);
            const bool same = linkType == LUA_TSTRING && std::strcmp(lua_tostring(m_pState, -1), parentLuaName) == 0;
            lua_pop(m_pState, 1);
            if (linkType == LUA_TNIL || same)
                return same;
        }
    }

    // Stores the value on the stack top under key, raw.
    void setField(const ZEPH::String& key)
    {
        if (isTable())
        {
            lua_pushlstring(m_pState, key.data(), key.size());
            lua_insert(m_pState, -2);
            lua_rawset(m_pState, m_nTable);
        }
        else
        {
            lua_pop(m_pState, 1);
        }
    }

    // The first key of the numbered family that the table does not hold yet, so members of a
    // class opened twice go on numbering where the first registration stopped.
    ZEPH::String nextFreeKey(const char* pattern, int first) const
    {
        char key[64];
        for (int n = first;; ++n)
        {
            std::snprintf(key, sizeof(key), pattern, n);
            if (!isTable())
                return key;
            lua_pushstring(m_pState, key);
            const bool taken = lua_rawget(m_pState, m_nTable) != LUA_TNIL;
            lua_pop(m_pState, 1);
            if (!taken)
                return key;
        }
    }

    lua_State* m_pState;
    int m_nTable = 0;
};
}
