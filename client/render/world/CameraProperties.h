#pragma once

#include "engine/config/GlobalProperty.h"

namespace QUADRON
{
// The camera's global properties; without a property table each reads as false or 0. A value
// of another type reads the same and is logged once by the table.
inline bool cameraBoolProperty(const char* name)
{
    const ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    return properties != nullptr && properties->getBoolProperty(name);
}

inline float cameraFloatProperty(const char* name)
{
    const ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    return properties != nullptr ? properties->getFloatProperty(name) : 0.0f;
}
}
