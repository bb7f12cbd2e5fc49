#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

namespace QUADRON
{
class Instance;
class MapInstance;
class PhysicsWorld;
class Scene;

// What a scene reaches of its map. The world module installs it when it builds its first map, so
// the instance tree does not link the map code; without it a scene acts as one without a map.
struct SceneMapLink
{
    // Records the scene (null on release) and the scene's terrain in the map.
    void (*recordScene)(MapInstance* map, Scene* scene, Instance* terrain) = nullptr;
    PhysicsWorld* (*physicsWorld)(MapInstance* map) = nullptr;
    void (*setGravity)(MapInstance* map, const ZEPH::Vector3& gravity) = nullptr;
    // The path of the map's storage; empty for a map without one.
    ZEPH::String (*storagePath)(MapInstance* map) = nullptr;
    // The sine of the map's steepest walkable slope.
    float (*walkableSlopeSin)(MapInstance* map) = nullptr;
};
}
