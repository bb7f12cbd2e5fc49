#pragma once

#include "engine/script/ScriptFloat.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/ColliderConfig.h"

#include <lua.hpp>

#include <cstdint>
#include <memory>

class btCollisionShape;

namespace QUADRON
{
// The argument conventions of the collision bodies' script methods.
namespace CollisionBodyArgs
{
// self at index 1; anything else raises a script error naming the class.
template <typename Body>
Body& self(lua_State* L)
{
    auto* body = dynamic_cast<Body*>(LUA_REGISTER::checkInstance(L, 1));
    if (body == nullptr)
        luaL_error(L, "%s method called without a %s", Body::ScriptClassName, Body::ScriptClassName);
    return *body;
}

// A Lua integer; a value that is not one reads 0.
inline std::int32_t integer(lua_State* L, int index)
{
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(L, index, &isInteger);
    return isInteger != 0 ? static_cast<std::int32_t>(value) : 0;
}

// A Lua number; anything else reads 0.
inline float number(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TNUMBER ? LUA_REGISTER::readFloat(L, index) : 0.0f;
}

// A boolean, or a number that is true when non-zero; anything else is false.
inline bool flag(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TBOOLEAN)
        return lua_toboolean(L, index) != 0;
    return lua_type(L, index) == LUA_TNUMBER && lua_tonumber(L, index) != 0;
}

// The shape of the collider table at index (null when it gives none); its placement is not used.
std::shared_ptr<btCollisionShape> shapeOf(lua_State* L, int index);

// The group and mask methods, the same for both kinds; Refilter puts the new filter to work.
template <typename Body, void (Body::*Refilter)()>
int setCollisionGroup(lua_State* L)
{
    Body& body = self<Body>(L);
    body.getFilter().setGroup(integer(L, 2));
    (body.*Refilter)();
    return 0;
}

template <typename Body, void (Body::*Refilter)()>
int setCollisionMask(lua_State* L)
{
    Body& body = self<Body>(L);
    body.getFilter().setMask(integer(L, 2));
    (body.*Refilter)();
    return 0;
}

template <typename Body, void (Body::*Refilter)()>
int setCollisionGroupAndMask(lua_State* L)
{
    Body& body = self<Body>(L);
    body.getFilter().setGroupAndMask(integer(L, 2), integer(L, 3));
    (body.*Refilter)();
    return 0;
}

template <typename Body, void (Body::*Refilter)()>
int resetCollisionGroupAndMask(lua_State* L)
{
    Body& body = self<Body>(L);
    body.getFilter().reset();
    (body.*Refilter)();
    return 0;
}

template <typename Body>
int getCollisionGroup(lua_State* L)
{
    lua_pushinteger(L, self<Body>(L).getFilter().getGroup());
    return 1;
}

template <typename Body>
int getCollisionMask(lua_State* L)
{
    lua_pushinteger(L, self<Body>(L).getFilter().getMask());
    return 1;
}

template <typename Body>
int setShape(lua_State* L)
{
    Body& body = self<Body>(L);
    body.setCollisionShape(shapeOf(L, 2));
    return 0;
}

}
}
