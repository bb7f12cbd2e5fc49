#pragma once

#include "client/twin/ClientTwin.h"
#include "logic/instance/InstanceType.h"

// Defines the class checks of a twin declared with QUADRON_INSTANCE_TYPE: its own key before
// its parent's list, and isA looking the name up in those keys rather than asking the parent.
#define QUADRON_DEFINE_TWIN_TYPE(Class, Parent, Name)                                                                  \
    QUADRON_DEFINE_INSTANCE_TYPE_KEYS(Class, Parent, Name)                                                             \
    bool Class::isA(const ZEPH::String& className) const                                                               \
    {                                                                                                                  \
        return QUADRON::ClientTwin::listsTypeName(getTypeKeys(), className);                                           \
    }
