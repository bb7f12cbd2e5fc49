#pragma once

#include "engine/memory/String.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceRegistrar.h"

#include <lua.hpp>

#include <cstdint>
#include <initializer_list>

// The registration every client twin of a logic instance class follows: the class database
// record under its parent (the parent's registrar runs first), the script class with its
// "__parent0" link to the parent's script class, one script entry per bound method, and the
// class checks over the twin's own list of class keys.
namespace QUADRON::ClientTwin
{
// Whether one of the keys reads as the name; a null key stands only for an empty name.
bool listsTypeName(const Instance::TypeKeys& keys, const ZEPH::String& name);

// The instance as T when it is of T's class, else null: what a script hands to a native field
// of type T*.
template <typename T>
T* castFrom(Instance* instance)
{
    return instance != nullptr && instance->isKindOf(T::staticTypeName()) ? static_cast<T*>(instance) : nullptr;
}

// The parent's handlers first, the twin's own after; reversed, its own first.
template <typename Parent, typename T, typename Own>
void notifyInOrder(T& self, std::int32_t code, bool reversed, Own own)
{
    if (reversed)
    {
        (self.*own)(code);
        self.Parent::notification(code, reversed);
        return;
    }
    self.Parent::notification(code, reversed);
    (self.*own)(code);
}

namespace Detail
{
// A method's closure: upvalue 1 is the call wrapper of its signature, 2 the method's name and
// 3 the twin's script name. A receiver that is not of the twin's class never reaches the
// method: the error names the method instead.
template <typename T>
int callOnTwin(lua_State* L)
{
    Instance* receiver = LUA_REGISTER::findInstance(L, 1);
    if (receiver == nullptr || !receiver->isKindOf(T::staticTypeName()))
        return luaL_error(L, "%s.%s: the receiver is no %s", lua_tostring(L, lua_upvalueindex(3)),
                          lua_tostring(L, lua_upvalueindex(2)), lua_tostring(L, lua_upvalueindex(3)));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}
}

// The script entry of one method: stores the method's closure in the twin's class table, which
// the class entry opened before (a global of another kind takes nothing).
template <typename T, typename Method>
LUA_REGISTER::AutoRunner::Entry methodEntry(const char* luaName, const char* methodName, Method method)
{
    return [luaName, methodName, method](lua_State* L) {
        if (lua_getglobal(L, luaName) == LUA_TTABLE)
        {
            lua_pushstring(L, methodName);
            LUA_REGISTER::pushMethod<T>(L, method);
            lua_pushstring(L, methodName);
            lua_pushstring(L, luaName);
            lua_pushcclosure(L, &Detail::callOnTwin<T>, 3);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    };
}

// Registers twin T once its parent's registrar has run. The class entry opens the script class
// luaName and links the script name of the parent's class under "__parent0"; the method entries
// follow it in the AutoRunner list, in the order given. The class database reports scriptName
// for T, and a creatable twin is made by that name: a twin of a logic class passes the logic
// class's name, so that creating the logic class by name on the client builds the twin.
template <typename T, typename Parent>
void registerTwin(void (*parentRegistrar)(), const char* luaName, const char* scriptName, bool creatable,
                  std::initializer_list<LUA_REGISTER::AutoRunner::Entry> methods)
{
    parentRegistrar();
    INSTANCE_BINDER::registerInstanceCreator<T>(T::staticTypeName().str(), Parent::staticTypeName().str(), scriptName,
                                                creatable, [luaName](lua_State* L) {
                                                    const ZEPH::String parent =
                                                        ClassDB::getScriptName(Parent::staticTypeName().str());
                                                    LUA_REGISTER::class_def<T>(luaName, L).template parent<Parent>(
                                                        parent.c_str());
                                                });
    for (const LUA_REGISTER::AutoRunner::Entry& method : methods)
        LUA_REGISTER::AutoRunner::add(method);
}

// A client-only class, or a twin whose script name is its own.
template <typename T, typename Parent>
void registerTwin(void (*parentRegistrar)(), const char* luaName, bool creatable,
                  std::initializer_list<LUA_REGISTER::AutoRunner::Entry> methods)
{
    registerTwin<T, Parent>(parentRegistrar, luaName, luaName, creatable, methods);
}
}
