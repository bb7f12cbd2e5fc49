#pragma once

#include "engine/memory/String.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/InstanceRegistrar.h"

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

// The script entry of one method: opens the class table (a global of another kind takes
// nothing) and stores the method's call wrapper in it. A receiver that is nil or of another
// class raises the no-class error, whose traceback names the method, and the method never runs.
template <typename T, typename Method>
LUA_REGISTER::AutoRunner::Entry methodEntry(const char* luaName, const char* methodName, Method method)
{
    return [luaName, methodName, method](lua_State* L) { LUA_REGISTER::class_def<T>(luaName, L).method(methodName, method); };
}

// Registers twin T once its parent's registrar has run. The class entry opens the script class
// and links the script name of the parent's class under "__parent0"; the method entries follow
// it in the AutoRunner list, in the order given.
template <typename T, typename Parent>
void registerTwin(void (*parentRegistrar)(), const char* luaName, bool creatable,
                  std::initializer_list<LUA_REGISTER::AutoRunner::Entry> methods)
{
    parentRegistrar();
    INSTANCE_BINDER::registerInstanceCreator<T>(T::staticTypeName().str(), Parent::staticTypeName().str(), luaName,
                                                creatable, [luaName](lua_State* L) {
                                                    const ZEPH::String parent =
                                                        ClassDB::getScriptName(Parent::staticTypeName().str());
                                                    LUA_REGISTER::class_def<T>(luaName, L).template parent<Parent>(
                                                        parent.c_str());
                                                });
    for (const LUA_REGISTER::AutoRunner::Entry& method : methods)
        LUA_REGISTER::AutoRunner::add(method);
}
}
