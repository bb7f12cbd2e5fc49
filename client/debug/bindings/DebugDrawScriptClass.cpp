/*
 * Exposes the debug drawing to Lua as one class. Switches go through two function templates
 * instantiated once per accessor, calls whose arguments need special reading have Lua functions of
 * their own, and the remaining drawing calls bind DebugDraw members directly. Opening the class
 * works on one given Lua state, while registration hands the opener to the auto runner.
 */
#include "client/debug/bindings/DebugDrawScriptClass.h"

#include "client/debug/DebugDraw.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/bindings/TileMap2dHandle.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The result can be null when there is no current debug drawing, which scriptDrawShape tests for.
DebugDraw* debugDrawInstance() { return DebugDraw::Instance(); }

// The switch is a template argument, so each instantiation is a plain Lua function that needs no
// upvalue to know its switch. The returned 1 tells Lua that one result, the boolean, is on the
// stack.
template <DebugDraw::Switch Which>
int scriptGetSwitch(lua_State* L)
{
    lua_pushboolean(L, LUA_REGISTER::readSelf<DebugDraw>(L)->getSwitch(Which));
    return 1;
}

template <DebugDraw::Switch Which>
int scriptSetSwitch(lua_State* L)
{
    // The object itself takes stack position 1, so the new value is read from position 2.
    LUA_REGISTER::readSelf<DebugDraw>(L)->setSwitch(Which, LUA_REGISTER::LuaValue<bool>::read(L, 2));
    return 0;
}

// (self, tile map or nil, point, radius)
int scriptDrawPathMap(lua_State* L)
{
    DebugDraw* self = LUA_REGISTER::readSelf<DebugDraw>(L);
    // Both nil and a missing argument become a null map. The point and radius are read from
    // positions 3 and 4 either way, so a script without a map has to pass nil in its place.
    const TileMap2d* map = lua_isnoneornil(L, 2) ? nullptr : LUA_REGISTER::toRestrictedHandle<TileMap2d>(L, 2);
    self->drawPathMap(map, LUA_REGISTER::readVector3(L, 3), LUA_REGISTER::LuaValue<float>::read(L, 4));
    return 0;
}

// (anything, collider table, position, rotation): the shape is read from position 2 whether
// the script called it with a dot or a colon, on the class table or on the object.
int scriptDrawShape(lua_State* L)
{
    // Uses the current instance instead of reading self, because position 1 may hold the class
    // table. With no instance the call does nothing and raises no error.
    if (DebugDraw* debug = DebugDraw::Instance())
        debug->drawShape(L, 2);
    return 0;
}
}

void openDebugDrawScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(DebugDraw), "DebugDraw");
    // Entries added with function receive the Lua state and read the stack themselves; those added
    // with method are member pointers. The two part-box switches have a setter but no getter, and
    // the pivot and snap vertex switches have neither, so this class gives scripts no access to
    // those two.
    LUA_REGISTER::class_def<DebugDraw>("DebugDraw", L)
        .staticFunction<&debugDrawInstance>("Instance")
        .function("isEnabled", &scriptGetSwitch<DebugDraw::Enabled>)
        .function("setEnabled", &scriptSetSwitch<DebugDraw::Enabled>)
        .function("isDrawColliderEnabled", &scriptGetSwitch<DebugDraw::DrawCollider>)
        .function("setDrawColliderEnabled", &scriptSetSwitch<DebugDraw::DrawCollider>)
        .function("isDrawColliderAABBEnabled", &scriptGetSwitch<DebugDraw::DrawColliderAABB>)
        .function("setDrawColliderAABBEnabled", &scriptSetSwitch<DebugDraw::DrawColliderAABB>)
        .function("isDrawContactPointEnabled", &scriptGetSwitch<DebugDraw::DrawContactPoint>)
        .function("setDrawContactPointEnabled", &scriptSetSwitch<DebugDraw::DrawContactPoint>)
        .function("isDrawTextEnabled", &scriptGetSwitch<DebugDraw::DrawText>)
        .function("setDrawTextEnabled", &scriptSetSwitch<DebugDraw::DrawText>)
        .function("isDrawNormalEnabled", &scriptGetSwitch<DebugDraw::DrawNormal>)
        .function("setDrawNormalEnabled", &scriptSetSwitch<DebugDraw::DrawNormal>)
        .function("isDrawSelectedColliderAABBEnabled", &scriptGetSwitch<DebugDraw::DrawSelectedColliderAABB>)
        .function("setDrawSelectedColliderAABBEnabled", &scriptSetSwitch<DebugDraw::DrawSelectedColliderAABB>)
        .function("isDrawAuraEnabled", &scriptGetSwitch<DebugDraw::DrawAura>)
        .function("setDrawAuraEnabled", &scriptSetSwitch<DebugDraw::DrawAura>)
        .function("isDrawRegionEnabled", &scriptGetSwitch<DebugDraw::DrawRegion>)
        .function("setDrawRegionEnabled", &scriptSetSwitch<DebugDraw::DrawRegion>)
        .function("setDrawPartAABBEnabled", &scriptSetSwitch<DebugDraw::DrawPartAABB>)
        .function("setDrawSelectedPartAABBEnabled", &scriptSetSwitch<DebugDraw::DrawSelectedPartAABB>)
        .function("isDrawBlockRenderBoxEnabled", &scriptGetSwitch<DebugDraw::DrawBlockRenderBox>)
        .function("setDrawBlockRenderBoxEnabled", &scriptSetSwitch<DebugDraw::DrawBlockRenderBox>)
        .function("isDrawTouchPartFaceEffectEnabled", &scriptGetSwitch<DebugDraw::DrawTouchPartFaceEffect>)
        .function("setDrawTouchPartFaceEffectEnabled", &scriptSetSwitch<DebugDraw::DrawTouchPartFaceEffect>)
        .method("drawLine", &DebugDraw::drawLine)
        .method("drawAABB", &DebugDraw::drawAABB)
        .method("drawTriangle", &DebugDraw::drawTriangle)
        .method("drawCircle", &DebugDraw::drawCircle)
        .method("drawSphere", &DebugDraw::drawSphere)
        .method("setLineWidth", &DebugDraw::setLineWidth)
        .function("drawPathMap", &scriptDrawPathMap)
        .method("setActiveObject", &DebugDraw::setActiveObject)
        .method("clearActiveObject", &DebugDraw::clearActiveObject)
        .function("drawShape", &scriptDrawShape);
}

void registerDebugDrawScriptClass()
{
    // Passes the opener on without running it, so a state made earlier needs
    // openDebugDrawScriptClass called on it directly.
    LUA_REGISTER::AutoRunner::addOnce(&openDebugDrawScriptClass);
}
}
