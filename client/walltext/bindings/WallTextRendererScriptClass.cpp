#include "client/walltext/bindings/WallTextRendererScriptClass.h"

#include "client/walltext/WallTextRenderer.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
WallTextRenderer* wallTextRenderer() { return WallTextRenderer::Instance(); }
}

void openWallTextRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WallTextRenderer), "WallTextRenderer");
    LUA_REGISTER::class_def<WallTextRenderer>("WallTextRenderer", L)
        .staticFunction<&wallTextRenderer>("Instance")
        .method("addWallText", &WallTextRenderer::addWallText);
}
}
