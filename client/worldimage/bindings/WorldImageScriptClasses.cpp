#include "client/worldimage/bindings/WorldImageScriptClasses.h"

#include "client/worldimage/bindings/WorldImageHandle.h"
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
WorldImageRender* worldImageRender() { return WorldImageRender::Instance(); }

// (self, names, position, scale, duration) -> image or nil: the image is charged to the script's
// state while it stands, at the most its names can make before they are looked up, so that a
// refusal raises before anything is made.
int addWorldImage(lua_State* L)
{
    using LUA_REGISTER::CallArgument;
    CallArgument<const std::vector<ZEPH::String>&> names(L, 2);
    CallArgument<const ZEPH::Vector3&> position(L, 3);
    CallArgument<float> scale(L, 4);
    CallArgument<std::int32_t> duration(L, 5);
    WorldImageRender* render = LUA_REGISTER::readSelf<WorldImageRender>(L);
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(
        L, WorldImageRender::mostHeldBytes(names.get().size()), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    LUA_REGISTER::ObjectConversion<WorldImage>::push(
        L, render->addWorldImage(names.get(), position.get(), scale.get(), duration.get(), std::move(charge)));
    return 1;
}
}

void openWorldImageScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldImage), "WorldImage");
    LUA_REGISTER::class_def<WorldImage>("WorldImage", L)
        .variable("position", &WorldImage::position)
        .variable("scale", &WorldImage::scale)
        .variable("duration", &WorldImage::duration);
    LUA_REGISTER::setLuaClassName(typeid(WorldImageRender), "WorldImageRender");
    LUA_REGISTER::class_def<WorldImageRender>("WorldImageRender", L)
        .staticFunction<&worldImageRender>("Instance")
        .function("addWorldImage", &addWorldImage);
}
}
