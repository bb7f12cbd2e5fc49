#include "client/voxel/bindings/VoxelRenderManagerScriptClass.h"

#include "client/voxel/VoxelRenderManager.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
VoxelRenderManager* voxelRenderManagerInstance() { return VoxelRenderManager::instance(); }
}

void openVoxelRenderManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(VoxelRenderManager), "VoxelRenderManager");
    LUA_REGISTER::class_def<VoxelRenderManager>("VoxelRenderManager", L)
        .staticFunction<&voxelRenderManagerInstance>("Instance")
        .method("setUsedWire", &VoxelRenderManager::setUsedWire)
        .method("setCastShadow", &VoxelRenderManager::setCastShadow);
}
}
