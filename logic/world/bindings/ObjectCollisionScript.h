#pragma once

struct lua_State;

namespace QUADRON
{
// The collision queries of the script class "Object", each with the object at index 1.

// collideTestClosest (direction [, distance [, group [, mask]]]) -> {"targetType", "blockPos" or
// "target", "ratio"; on a hit also "normalOnHitObject" and "collidePos"}, or nothing for a
// distance below 1e-4 (NaN included) or an object without a collider in a map.
int scriptCollideTestClosest(lua_State* L);
// getCollisionList () -> array of the touched objects' ids, ascending (0 for anything else).
int scriptGetCollisionList(lua_State* L);
// setIgnoreBlocks (array): the integers at 1, 2, ... up to the first nil.
int scriptSetIgnoreBlocks(lua_State* L);
// setBoundingVolume (collider table): the new collider, turned to the object's rotation.
int scriptSetBoundingVolume(lua_State* L);
}
