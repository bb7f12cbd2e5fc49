#include "client/walltext/bindings/WallTextRendererScriptClass.h"

#include "client/walltext/WallTextRenderer.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
WallTextRenderer* wallTextRenderer() { return WallTextRenderer::Instance(); }

// A script's text is charged at the most its mark-up can hold once laid out.
struct WallTextBytes
{
    static std::size_t of(const WallTextRenderer&, const ZEPH::String& text, const auto&...)
    {
        return WallTextRenderer::mostHeldBytes(text);
    }
};
}

void openWallTextRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WallTextRenderer), "WallTextRenderer");
    LUA_REGISTER::class_def<WallTextRenderer>("WallTextRenderer", L)
        .staticFunction<&wallTextRenderer>("Instance")
        .function("addWallText", &LUA_REGISTER::ChargedMaker<&WallTextRenderer::addWallText, WallTextBytes>::call);
}
}
