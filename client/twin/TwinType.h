#pragma once

#include "client/twin/ClientTwin.h"

// Defines the class checks of a twin declared with QUADRON_INSTANCE_TYPE: its own key before
// its parent's list, and isA looking the name up in those keys rather than asking the parent.
#define QUADRON_DEFINE_TWIN_TYPE(Class, Parent, Name)                                                                  \
    const ZEPH::StringName& Class::staticTypeName()                                                                    \
    {                                                                                                                  \
        static const ZEPH::StringName s_name(Name);                                                                    \
        return s_name;                                                                                                 \
    }                                                                                                                  \
    const QUADRON::Instance::TypeKeys& Class::getTypeKeys()                                                            \
    {                                                                                                                  \
        static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Parent::getTypeKeys());                       \
        return s_keys;                                                                                                 \
    }                                                                                                                  \
    const ZEPH::StringName& Class::getTypeName() const { return staticTypeName(); }                                    \
    bool Class::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }            \
    bool Class::isA(const ZEPH::String& className) const                                                               \
    {                                                                                                                  \
        return QUADRON::ClientTwin::listsTypeName(getTypeKeys(), className);                                           \
    }
