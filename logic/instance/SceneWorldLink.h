#pragma once

#include <cstdint>

struct lua_State;

namespace QUADRON
{
class Instance;
class SceneManager;
class TerrainMeshManager;
class TerrainVertexManager;
class VoxelServer;
class World;

// What the instance tree reaches of the game world. The world module installs it when it builds
// its first world, so the instance tree does not include the world; a world only exists once
// the link is set, so the functions are called with one only and never see null.
struct SceneWorldLink
{
    // The running world; null while there is none.
    World* (*current)() = nullptr;
    lua_State* (*luaState)(const World& world) = nullptr;
    SceneManager* (*sceneManager)(const World& world) = nullptr;
    bool (*isClient)(const World& world) = nullptr;
    bool (*isEditor)(const World& world) = nullptr;
    std::int32_t (*opType)(const World& world) = nullptr;
    TerrainMeshManager* (*terrainMeshManager)(const World& world) = nullptr;
    // The voxel terrain's services; the server is null while the world has none.
    TerrainVertexManager* (*terrainVertexManager)(const World& world) = nullptr;
    VoxelServer* (*voxelServer)(const World& world) = nullptr;
    // The editor's automatic static batching: instances that go, show, hide or are selected in
    // an editor world, and the scene tick that counts its rebuild down.
    void (*autoBatchAdd)(const World& world, Instance& instance) = nullptr;
    void (*autoBatchRemove)(const World& world, Instance& instance) = nullptr;
    void (*autoBatchSelect)(const World& world, Instance& instance, bool selected) = nullptr;
    void (*autoBatchTick)(const World& world) = nullptr;
};
}
