#pragma once

#include "logic/instance/InstanceRegistrar.h"

#include <utility>

namespace INSTANCE_BINDER
{
// The first part of a class's registerClass: once per process, its parent first (guarded before
// that, so a class the parent's registration reaches is not declared twice), then its class
// record, script class and, when creatable, its creator. True on the first call only, when the
// caller goes on to bind the class's own properties.
template <typename Class, typename Parent>
bool registerInstanceClassOnce(const ZEPH::String& scriptName, bool creatable,
                               LUA_REGISTER::AutoRunner::Entry scriptEntry)
{
    static bool s_registered = false;
    if (s_registered)
        return false;
    s_registered = true;
    Parent::registerClass();
    registerInstanceCreator<Class>(Class::staticTypeName().str(), Parent::staticTypeName().str(), scriptName,
                                   creatable, std::move(scriptEntry));
    return true;
}
}
