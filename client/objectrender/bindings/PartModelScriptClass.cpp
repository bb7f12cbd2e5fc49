#include "client/objectrender/bindings/PartModelScriptClass.h"

#include "client/objectrender/PartModel.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// (self, argb, world, camera, flagA, flagB, flagC) -> bool. The world matrix is a table of 16
// numbers in row order; a missing one, or a missing element, reads the identity's.
int renderPartModel(lua_State* L)
{
    PartModel* model = LUA_REGISTER::readSelf<PartModel>(L);
    const auto argb = std::uint32_t(luaL_optinteger(L, 2, 0xFFFFFFFF));
    ZEPH::Matrix4 world;
    if (lua_istable(L, 3))
        for (int i = 0; i < 16; ++i)
        {
            lua_rawgeti(L, 3, i + 1);
            if (lua_isnumber(L, -1))
                world[i] = float(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
    ZEPH::Camera* camera = lua_isnoneornil(L, 4) ? nullptr : LUA_REGISTER::LuaValue<ZEPH::Camera*>::read(L, 4);
    const bool result =
        model != nullptr && model->render(argb, world, camera, lua_toboolean(L, 5) != 0, lua_toboolean(L, 6) != 0,
                                          lua_toboolean(L, 7) != 0);
    lua_pushboolean(L, result ? 1 : 0);
    return 1;
}
}

void openPartModelScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PartModel), "PartModel");
    LUA_REGISTER::class_def<PartModel>("PartModel", L)
        .parent<ObjectModel>("ObjectModel")
        .method("setColor", &PartModel::setColor)
        .method("getColor", &PartModel::getColor)
        .method("setAlpha", &PartModel::setAlpha)
        .method("getAlpha", &PartModel::getAlpha)
        .method("setUV", &PartModel::setUV)
        .method("getUV", &PartModel::getUV)
        .method("setShape", &PartModel::setShape)
        .method("setMeshType", &PartModel::setMeshType)
        .method("getMesh", &PartModel::getMesh)
        .method("getEntity", &PartModel::getEntity)
        .method("getName", &PartModel::getName)
        .method("refreshEntiy", &PartModel::rebuildEntity)
        .method("getRenderType", &PartModel::getRenderType)
        .function("render", &renderPartModel);
}
}
