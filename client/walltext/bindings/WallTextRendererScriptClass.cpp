#include "client/walltext/bindings/WallTextRendererScriptClass.h"

#include "client/walltext/WallTextRenderer.h"
#include "engine/script/CallArgument.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
WallTextRenderer* wallTextRenderer() { return WallTextRenderer::Instance(); }

// (self, text, position, pitch, yaw, scale with distance, duration, scale, font, y offset): the
// text is charged to the script's state while it stands, at the most its layout can take before
// it is laid out, so that a refusal raises before anything is made.
int addWallText(lua_State* L)
{
    using LUA_REGISTER::CallArgument;
    CallArgument<const ZEPH::String&> text(L, 2);
    CallArgument<const ZEPH::Vector3&> position(L, 3);
    CallArgument<float> pitch(L, 4);
    CallArgument<float> yaw(L, 5);
    CallArgument<bool> scaleWithDistance(L, 6);
    CallArgument<std::int32_t> duration(L, 7);
    CallArgument<float> scale(L, 8);
    CallArgument<const ZEPH::String&> fontName(L, 9);
    CallArgument<float> yOffset(L, 10);
    WallTextRenderer* renderer = LUA_REGISTER::readSelf<WallTextRenderer>(L);
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(
        L, WallTextRenderer::mostHeldBytes(text.get()), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    renderer->addWallText(text.get(), position.get(), pitch.get(), yaw.get(), scaleWithDistance.get(), duration.get(),
                          scale.get(), fontName.get(), yOffset.get(), std::move(charge));
    return 0;
}
}

void openWallTextRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WallTextRenderer), "WallTextRenderer");
    LUA_REGISTER::class_def<WallTextRenderer>("WallTextRenderer", L)
        .staticFunction<&wallTextRenderer>("Instance")
        .function("addWallText", &addWallText);
}
}
