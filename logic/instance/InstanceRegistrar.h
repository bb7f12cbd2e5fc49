#pragma once

#include "engine/log/Log.h"
#include "engine/script/AutoRunner.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/instance/Instance.h"

#include <type_traits>

namespace INSTANCE_BINDER
{
// Registers instance class T once: the class database record with its script name, T's script
// class entry, its order number (under its class name: a twin that takes its logic class's
// script name must not renumber that class) and, when bound creatable, its creator with the
// script charge T names (its own, or that of the nearest class above it that names one). Every
// class but Instance makes sure Instance is registered first.
template <typename T>
void registerInstanceCreator(const ZEPH::String& className, const ZEPH::String& parentName,
                             const ZEPH::String& scriptName, bool creatable, LUA_REGISTER::AutoRunner::Entry scriptEntry)
{
    if constexpr (!std::is_same_v<T, QUADRON::Instance>)
        QUADRON::Instance::registerClass();
    ClassDB::addClass(className, parentName);
    ClassDB::setScriptName(className, scriptName);
    if (scriptEntry)
        LUA_REGISTER::AutoRunner::add(std::move(scriptEntry));
    recordClassOrder(className);
    if (!creatable)
        return;
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
        ZEPH_LOG_WARNING("Instance class '%s' is bound with creatable(true) but it's not constructible",
                         scriptName.c_str());
    else
        addCreator(scriptName, [] { return static_cast<QUADRON::Instance*>(new T()); }, T::ScriptChargeBytes);
}
}
