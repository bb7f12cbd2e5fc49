/*
 * Registers the world image renderer and its images as Lua classes. A script fetches the renderer
 * through "Instance" and adds images through a wrapper that charges the script's state for them,
 * using WorldImageBytes for the amount.
 */
#include "client/worldimage/bindings/WorldImageScriptClasses.h"

#include "client/worldimage/bindings/WorldImageHandle.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
WorldImageRender* worldImageRender() { return WorldImageRender::Instance(); }

// A script's image is charged at the most its names can make.
struct WorldImageBytes
{
    // Takes the same arguments as addWorldImage but needs only the names. Unknown and repeated
    // names count too, since no sprite has been looked up yet.
    static std::size_t of(const WorldImageRender&, const std::vector<ZEPH::String>& names, const auto&...)
    {
        return WorldImageRender::mostHeldBytes(names.size());
    }
};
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
        .function("addWorldImage",
                  &LUA_REGISTER::ChargedMaker<&WorldImageRender::addWorldImage, WorldImageBytes>::call);
}
}
