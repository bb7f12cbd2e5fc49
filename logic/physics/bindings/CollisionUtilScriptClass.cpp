#include "logic/physics/bindings/CollisionUtilScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderConfig.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <lua.hpp>

namespace QUADRON
{
namespace
{
struct CollisionUtil
{
};

// The state number of a box with finite extent, as the scripts' boxes carry it.
constexpr lua_Integer FiniteBoxState = 1;

// {state, minimum, maximum}: the shape's box placed at position, or both corners at the origin,
// wherever the position is, for a table that gives no shape.
int pushBoxOf(lua_State* L, ColliderConfig (*parse)(const LUA_REGISTER::TableVisitor&))
{
    const ZEPH::Vector3 position = LUA_REGISTER::readVector3(L, 1);
    ZEPH::Vector3 minimum(0, 0, 0);
    ZEPH::Vector3 maximum(0, 0, 0);
    if (lua_istable(L, 2) && position.x != LUA_REGISTER::InvalidComponent)
    {
        ColliderConfig config = parse(LUA_REGISTER::TableVisitor(L, 2));
        if (config.hasShape())
        {
            btTransform placed = config.getTransform();
            placed.getOrigin() += toBullet(position);
            btVector3 low;
            btVector3 high;
            config.shape->getAabb(placed, low, high);
            minimum = fromBullet(low);
            maximum = fromBullet(high);
        }
    }
    lua_createtable(L, 3, 0);
    lua_pushinteger(L, FiniteBoxState);
    lua_rawseti(L, -2, 1);
    LUA_REGISTER::pushVector3Table(L, minimum);
    lua_rawseti(L, -2, 2);
    LUA_REGISTER::pushVector3Table(L, maximum);
    lua_rawseti(L, -2, 3);
    return 1;
}

int parseBoundingVolumn2Box(lua_State* L) { return pushBoxOf(L, &ColliderConfig::ParseBoundingVolumeTable); }

int parseCollider2Box(lua_State* L) { return pushBoxOf(L, &ColliderConfig::ParseColliderConfig); }
}

void openCollisionUtilScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CollisionUtil>("CollisionUtil", L)
        .function("parseBoundingVolumn2Box", &parseBoundingVolumn2Box)
        .function("parseCollider2Box", &parseCollider2Box);
}

void registerCollisionUtilScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openCollisionUtilScriptClass);
}
}
