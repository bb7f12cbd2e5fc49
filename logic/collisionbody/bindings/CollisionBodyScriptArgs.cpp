/*
 * Turns a script's collider table into its shape alone; an argument that is not a table gives
 * null.
 */
#include "logic/collisionbody/bindings/CollisionBodyScriptArgs.h"

#include "engine/script/TableVisitor.h"

namespace QUADRON::CollisionBodyArgs
{
std::shared_ptr<btCollisionShape> shapeOf(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return nullptr;
    return ColliderConfig::ParseColliderConfig(LUA_REGISTER::TableVisitor(L, index)).shape;
}
}
