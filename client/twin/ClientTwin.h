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
#include "logic/instance/InstanceTextsCharge.h"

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
// Raises "<class>.<method>: the receiver is no <class>" from the running closure's upvalues 2
// (the method's name) and 3 (the twin's script name).
[[noreturn, gnu::cold, gnu::noinline]] void raiseWrongReceiver(lua_State* L);

// The receiver of a twin's method, read once in the method's own wrapper after its arguments:
// resolved as any instance argument is (so a non-table or a stale script object raises that
// error), then kept only when it is of T's class; nil or an instance of another class never
// reaches the method and the error names the method.
template <typename T>
T* readReceiver(lua_State* L)
{
    Instance* receiver = LUA_REGISTER::checkInstance(L, 1);
    if (receiver == nullptr || !receiver->isKindOf(T::staticTypeName())) [[unlikely]]
        raiseWrongReceiver(L);
    return static_cast<T*>(receiver);
}

// Stores the closure pushClosure pushes, the names for the receiver's error on the stack for it
// to take as its upvalues 2 and 3, under the method's name in the twin's class table, which the
// class entry opened before (a global of another kind takes nothing).
template <typename PushClosure>
LUA_REGISTER::AutoRunner::Entry closureEntry(const char* luaName, const char* methodName, PushClosure pushClosure)
{
    return [luaName, methodName, pushClosure](lua_State* L) {
        if (lua_getglobal(L, luaName) == LUA_TTABLE)
        {
            lua_pushstring(L, methodName);
            lua_pushstring(L, methodName);
            lua_pushstring(L, luaName);
            pushClosure(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    };
}
}

// The script entry of one method. The closure is the call wrapper of the method's signature
// itself, with the names for the receiver's error as its further upvalues.
template <typename T, typename Method>
LUA_REGISTER::AutoRunner::Entry methodEntry(const char* luaName, const char* methodName, Method method)
{
    return Detail::closureEntry(luaName, methodName, [method](lua_State* L) {
        LUA_REGISTER::pushMethod<T, &Detail::readReceiver<T>, 2>(L, method);
    });
}

// The script entry of a setter that keeps the texts it is given on the instance, bound with their
// charge to the script (logic/instance/InstanceTextsCharge.h); its receiver is read as a
// method's.
template <typename T, auto Method>
LUA_REGISTER::AutoRunner::Entry chargingTextsEntry(const char* luaName, const char* methodName)
{
    return Detail::closureEntry(luaName, methodName, [](lua_State* L) {
        // Upvalue 1, which a method's closure gives its wrapper, is unused here.
        lua_pushnil(L);
        lua_insert(L, -3);
        lua_pushcclosure(L, chargingInstanceTexts<T, Method, &Detail::readReceiver<T>>, 3);
    });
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
