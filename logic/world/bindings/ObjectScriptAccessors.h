#pragma once

#include "engine/script/var_base.h"

namespace QUADRON
{
// "objID": a write files the object under the new id in its world and its map (Object::changeObjID).
class ObjIdAccessor final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override;
    void set(lua_State* L) override;
};

// getBoundingBox () -> {1, minimum, maximum}, or nil when the box is not valid.
int scriptGetBoundingBox(lua_State* L);
}
