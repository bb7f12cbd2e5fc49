/*
 * Registers the grid renderer with a Lua state: its C++ type is first given the script name, then
 * the class is declared under its parent with one static accessor and one switch.
 */
#include "client/bindings/GridRenderScriptClass.h"

#include "client/blockrender/GlobalRenderers.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace GameClient
{
void openGridRenderScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(QUADRON::GridRender), "GridRender");
    LUA_REGISTER::class_def<QUADRON::GridRender>("GridRender", L)
        .parent<ZEPH::SimpleGeometryRenderer>("SimpleGeometryRenderer")
        .staticFunction<&QUADRON::GridRender::Instance>("Instance")
        .method("setDrawSelectedColliderAABBEnabled", &QUADRON::GridRender::setDrawSelectedColliderAABBEnabled);
}
}
