/*
 * Passes the saving of a terrain's static batches to one process-wide hook and gives scripts the
 * result. Without a hook, engineSaveCallback logs an error and returns an empty list, so a script
 * still receives a table, an empty one.
 */
#include "logic/voxel/terrain/VoxelTerrainEngineSave.h"

#include "engine/log/Log.h"
#include "engine/script/ProxyPush.h"
#include "logic/instance/ScriptSelf.h"
#include "logic/voxel/terrain/VoxelTerrain.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
VoxelTerrain::EngineSaveHook& engineSaveHook()
{
    static VoxelTerrain::EngineSaveHook s_hook;
    return s_hook;
}
}

void VoxelTerrain::setEngineSaveHook(EngineSaveHook hook)
{
    engineSaveHook() = std::move(hook);
}

std::vector<EngineSaveParams> VoxelTerrain::engineSaveCallback()
{
    if (!engineSaveHook())
    {
        ZEPH_LOG_ERROR("[VoxelTerrain] engineSaveCallback: no static batching is installed");
        return {};
    }
    return engineSaveHook()(*this);
}

int engineSaveCallbackScript(lua_State* L)
{
    VoxelTerrain& terrain = scriptSelf<VoxelTerrain>(L, "VoxelTerrain");
    const std::vector<EngineSaveParams> saved = terrain.engineSaveCallback();
    lua_createtable(L, static_cast<int>(saved.size()), 0);
    for (std::size_t i = 0; i < saved.size(); ++i)
    {
        // The pushed value leaves the table at -2, and lua_rawseti pops it again. Index 0 becomes
        // entry 1.
        LUA_REGISTER::pushValProxy(L, saved[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}
}
