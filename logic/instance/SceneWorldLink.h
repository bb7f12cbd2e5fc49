#pragma once

#include <cstdint>

struct lua_State;

namespace QUADRON
{
class SceneManager;
class TerrainMeshManager;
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
};
}
