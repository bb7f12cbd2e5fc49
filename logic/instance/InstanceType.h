#pragma once

#include "logic/instance/Instance.h"

// The type identity that every class of the instance tree has: its name, its keys (its own name,
// then its parent's keys) and the three virtual tests. A class declares it once in its body with
// QUADRON_INSTANCE_TYPE and defines it once in its source with QUADRON_DEFINE_INSTANCE_TYPE;
// a class whose tests answer more than its own name and its parent's writes them by hand.
#define QUADRON_INSTANCE_TYPE                                                                                          \
    static const ZEPH::StringName& staticTypeName();                                                                   \
    static const TypeKeys& getTypeKeys();                                                                              \
    const ZEPH::StringName& getTypeName() const override;                                                              \
    bool isKindOf(const ZEPH::StringName& key) const override;                                                         \
    bool isA(const ZEPH::String& className) const override

// Name is the type's name as scripts and class tests see it. The name, the keys and the two tests
// that read only the keys; QUADRON_DEFINE_INSTANCE_TYPE adds isA, a class that answers isA
// otherwise (the client's twins) adds its own.
#define QUADRON_DEFINE_INSTANCE_TYPE_KEYS(Class, Parent, Name)                                                         \
    const ZEPH::StringName& Class::staticTypeName()                                                                    \
    {                                                                                                                  \
        static const ZEPH::StringName s_name(Name);                                                                    \
        return s_name;                                                                                                 \
    }                                                                                                                  \
    const ::QUADRON::Instance::TypeKeys& Class::getTypeKeys()                                                          \
    {                                                                                                                  \
        static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Parent::getTypeKeys());                       \
        return s_keys;                                                                                                 \
    }                                                                                                                  \
    const ZEPH::StringName& Class::getTypeName() const { return staticTypeName(); }                                   \
    bool Class::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

#define QUADRON_DEFINE_INSTANCE_TYPE(Class, Parent, Name)                                                              \
    QUADRON_DEFINE_INSTANCE_TYPE_KEYS(Class, Parent, Name)                                                             \
    bool Class::isA(const ZEPH::String& className) const                                                               \
    {                                                                                                                  \
        return className == staticTypeName().str() || Parent::isA(className);                                          \
    }
