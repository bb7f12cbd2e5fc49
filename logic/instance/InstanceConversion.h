#pragma once

#include "engine/script/ObjectConversion.h"
#include "logic/classdb/PropertySet.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"

#include <type_traits>

namespace LUA_REGISTER
{
// Instances and every class derived from them cross by runtime id. An instance of another
// class than the one asked for reads as null; at a self position readSelf turns that into
// the no-class error.
template <typename T>
struct ObjectConversion<T, std::enable_if_t<std::is_base_of_v<QUADRON::Instance, T>>>
{
    static T* read(lua_State* L, int idx) { return ofClass(checkInstance(L, idx)); }
    static T* tryRead(lua_State* L, int idx) { return ofClass(findInstance(L, idx)); }
    static void push(lua_State* L, T* object) { pushInstance(L, object); }

private:
    static T* ofClass(QUADRON::Instance* instance)
    {
        if constexpr (std::is_same_v<T, QUADRON::Instance>)
            return instance;
        else
            return dynamic_cast<T*>(instance);
    }
};

// The properties of an instance are reached through its script object, those of any other
// property set through its proxy.
template <>
struct ObjectConversion<QUADRON::PropertySet>
{
    static QUADRON::PropertySet* read(lua_State* L, int idx)
    {
        if (lua_istable(L, idx))
            return checkInstance(L, idx);
        return ProxyDataToCpp<QUADRON::PropertySet>(L, idx);
    }

    static QUADRON::PropertySet* tryRead(lua_State* L, int idx)
    {
        if (lua_istable(L, idx))
            return findInstance(L, idx);
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        return proxy != nullptr ? static_cast<QUADRON::PropertySet*>(proxy->castTo(ClassInfo::of<QUADRON::PropertySet>()))
                                : nullptr;
    }

    static void push(lua_State* L, QUADRON::PropertySet* object)
    {
        if (auto* instance = dynamic_cast<QUADRON::Instance*>(object))
            pushInstance(L, instance);
        else
            pushPtrProxy(L, object);
    }
};
}
