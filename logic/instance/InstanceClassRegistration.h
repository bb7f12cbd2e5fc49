#pragma once

#include "logic/instance/InstanceRegistrar.h"

#include <utility>

namespace INSTANCE_BINDER
{
// The first part of a class's registerClass: once per process, its parent first (guarded before
// that, so a class the parent's registration reaches is not declared twice), then its class
// record, script class and, when creatable, its creator. The parent registers by its
// registerClass; a parent declared by another registrar names it (an inherited registerClass
// would declare the grandparent only). True on the first call only, when the caller goes on to
// bind the class's own properties.
template <typename Class, typename Parent, void (*RegisterParent)() = &Parent::registerClass>
bool registerInstanceClassOnce(const ZEPH::String& scriptName, bool creatable,
                               LUA_REGISTER::AutoRunner::Entry scriptEntry)
{
    static bool s_registered = false;
    if (s_registered)
        return false;
    s_registered = true;
    RegisterParent();
    registerInstanceCreator<Class>(Class::staticTypeName().str(), Parent::staticTypeName().str(), scriptName,
                                   creatable, std::move(scriptEntry));
    return true;
}
}
