/*
 * Binds the line renderer and the scripts' own renderer built on it to Lua, as two classes linked
 * by the parent's name.
 */
#include "client/debug/bindings/GeometryRendererScriptClasses.h"

#include "client/blockrender/GlobalRenderers.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
using ZEPH::SimpleGeometryRenderer;

DrawRender* drawRenderInstance() { return DrawRender::Instance(); }

// The box overload that takes its two corners.
constexpr void (SimpleGeometryRenderer::*DrawAABB)(const ZEPH::Vector3&, const ZEPH::Vector3&, std::uint32_t) =
    &SimpleGeometryRenderer::drawAABB;
}

void openSimpleGeometryRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SimpleGeometryRenderer), "SimpleGeometryRenderer");
    // The name drawAABB is overloaded, so its bare address would not tell the binding which
    // function is meant; the fixed pointer type of DrawAABB settles it.
    LUA_REGISTER::class_def<SimpleGeometryRenderer>("SimpleGeometryRenderer", L)
        .method("drawLine", &SimpleGeometryRenderer::drawLine)
        .method("drawAABB", DrawAABB)
        .method("drawRect", &SimpleGeometryRenderer::drawRect)
        .method("drawTriangle", &SimpleGeometryRenderer::drawTriangle)
        .method("drawCircle", &SimpleGeometryRenderer::drawCircle)
        .method("drawSphere", &SimpleGeometryRenderer::drawSphere)
        .method("drawGrid", &SimpleGeometryRenderer::drawGrid)
        .method("setLineWidth", &SimpleGeometryRenderer::setLineWidth);
}

void openDrawRenderScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(DrawRender), "DrawRender");
    // The parent is given by the same string under which openSimpleGeometryRendererScriptClass
    // registers it, so the two must change together. Only the instance getter and the one extra
    // setter are listed here.
    LUA_REGISTER::class_def<DrawRender>("DrawRender", L)
        .parent<SimpleGeometryRenderer>("SimpleGeometryRenderer")
        .staticFunction<&drawRenderInstance>("Instance")
        .method("setDrawSelectedColliderAABBEnabled", &DrawRender::setDrawSelectedColliderAABBEnabled);
}
}
