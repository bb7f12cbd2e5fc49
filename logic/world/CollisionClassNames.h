#pragma once

#include "engine/util/StringName.h"

namespace QUADRON::CollisionClassNames
{
// Classes of the part kinds and of script-made collision objects, which the collision filters of
// objects know by name.
inline const ZEPH::StringName& regionPart()
{
    static const ZEPH::StringName s_name("RegionPart");
    return s_name;
}

inline const ZEPH::StringName& collisionObject()
{
    static const ZEPH::StringName s_name("CollisionObject");
    return s_name;
}
}
