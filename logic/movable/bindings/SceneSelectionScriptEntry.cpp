/*
 * Lets Lua scripts run Scene's operations on a whole array of nodes at once. Each bound function
 * turns the table in argument 1 into a Scene::Selection, reads its other arguments by position,
 * calls one static Scene function and returns the number of results it left on the Lua stack. No
 * state is kept between calls; openSceneSelectionScriptEntry has to run on a Lua state before its
 * scripts can reach these functions.
 */
#include "logic/movable/bindings/SceneSelectionScriptEntry.h"

#include "engine/math/OrientedBox.h"
#include "engine/math/Transform.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"
#include "logic/movable/MovableNodeScriptClass.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Its own namespace: the unity build joins this file with the node's bindings.
namespace selection
{
// The array of nodes at idx, holes and other values skipped; empty for a non-table.
Scene::Selection readSelection(lua_State* L, int idx)
{
    Scene::Selection nodes;
    if (!lua_istable(L, idx))
        return nodes;
    // The loop pushes onto the stack, so a relative index such as -1 would then name the pushed
    // element instead of the table.
    idx = lua_absindex(L, idx);
    const lua_Integer length = LUA_REGISTER::readRawArrayLength(L, idx, "a list of nodes");
    for (lua_Integer n = 1; n <= length; ++n)
    {
        lua_rawgeti(L, idx, n);
        // Order and repeats are kept: a node listed twice is in the selection twice.
        if (MovableNode* node = readMovableNode(L, -1))
            nodes.push_back(node);
        lua_pop(L, 1);
    }
    return nodes;
}

float readDegrees(lua_State* L, int idx) { return LUA_REGISTER::readFloat(L, idx); }

int move(lua_State* L)
{
    Scene::move(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::LuaValue<bool>::read(L, 3));
    return 0;
}

int moveUntilCollide(lua_State* L)
{
    Scene::moveUntilCollide(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2));
    return 0;
}

int rotate(lua_State* L)
{
    Scene::rotate(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2));
    return 0;
}

// The Scene function is a template argument, so each axis gets its own plain lua_CFunction and
// needs no upvalue.
template <void (*Rotate)(const Scene::Selection&, float)>
int rotateAboutAxis(lua_State* L)
{
    Rotate(readSelection(L, 1), readDegrees(L, 2));
    return 0;
}

int rotateAround(lua_State* L)
{
    Scene::rotateAround(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2), readDegrees(L, 3));
    return 0;
}

int rotateAroundCentre(lua_State* L)
{
    Scene::rotateAround(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3),
                        readDegrees(L, 4));
    return 0;
}

int scale(lua_State* L)
{
    Scene::scale(readSelection(L, 1), LUA_REGISTER::readVector3(L, 2));
    return 0;
}

int getWorldAABB(lua_State* L)
{
    pushBoxTable(L, Scene::getWorldAABB(readSelection(L, 1), LUA_REGISTER::LuaValue<bool>::read(L, 2)));
    return 1;
}

// {half extents, minimum corner, maximum corner, centre, axis 0, axis 1, axis 2}, or nil for a
// box without extent.
int getWorldOBB(lua_State* L)
{
    const ZEPH::OrientedBox box = Scene::getWorldOBB(readSelection(L, 1), readMovableNode(L, 2));
    const ZEPH::Vector3& half = box.halfExtents;
    // Only a box with all three half extents 0 gives nil; a flat one such as (2, 0, 3) still gives
    // the table.
    if (half.x == 0 && half.y == 0 && half.z == 0)
    {
        lua_pushnil(L);
        return 1;
    }
    // The step from the centre to the corner on the positive side of all three axes. With unturned
    // axes, half extents (1, 2, 3) and centre (10, 0, 0) the corners are (9, -2, -3) and (11, 2,
    // 3). For a turned box the two are opposite corners in its own frame.
    const ZEPH::Vector3 reach = box.axes.getRow(0) * half.x + box.axes.getRow(1) * half.y + box.axes.getRow(2) * half.z;
    const ZEPH::Vector3 values[7] = {half,
                                     box.centre - reach,
                                     box.centre + reach,
                                     box.centre,
                                     box.axes.getRow(0),
                                     box.axes.getRow(1),
                                     box.axes.getRow(2)};
    lua_createtable(L, 7, 0);
    for (int i = 0; i < 7; ++i)
    {
        // The new vector table lies on top, which puts the result at -2; lua_rawseti pops it
        // again.
        LUA_REGISTER::pushVector3Table(L, values[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}
}
}

void openSceneSelectionScriptEntry(lua_State* L)
{
    // "rotateAround" is entered twice: the form without a centre, entered last, is the one
    // scripts reach.
    LUA_REGISTER::class_def<Scene>("Scene", L)
        .function("move", &selection::move)
        .function("moveUntilCollide", &selection::moveUntilCollide)
        .function("scale", &selection::scale)
        .function("rotateAround", &selection::rotateAroundCentre)
        .function("rotateAround", &selection::rotateAround)
        .function("rotate", &selection::rotate)
        .function("rotateX", &selection::rotateAboutAxis<&Scene::rotateX>)
        .function("rotateY", &selection::rotateAboutAxis<&Scene::rotateY>)
        .function("rotateZ", &selection::rotateAboutAxis<&Scene::rotateZ>)
        .function("getWorldAABB", &selection::getWorldAABB)
        .function("getWorldOBB", &selection::getWorldOBB);
}
}
