#pragma once

#include "client/twin/ClientTwin.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
class PrimitiveRenderable;
}

namespace QUADRON
{
class BasePart;
class Instance;
class SceneClient;
class SceneManagerClient;

// What the debug-graph twins share: the client scene manager of the live world, the client
// scene an instance is in, and the primitive set-up and draw through the primitive manager.
namespace PhysicalTwin
{
SceneManagerClient* sceneManager();
// The current scene of the client scene manager; null without one.
SceneClient* currentScene();
SceneClient* sceneOf(const Instance& instance);
// The part that the id names, while it lives and is not marked removed.
BasePart* partById(std::int64_t id);
// A primitive of the kind in the colour, with the texture on unit 0 when one is named; null
// without a primitive manager.
ZEPH::PrimitiveRenderable* createPrimitive(std::int32_t kind, float r, float g, float b, const char* texture = nullptr);
void drawPrimitive(ZEPH::PrimitiveRenderable* primitive, const ZEPH::Vector3& position,
                   const ZEPH::Vector3& direction);
inline constexpr ZEPH::Vector3 UnitZ{0.0f, 0.0f, 1.0f};

// The script class of a debug-graph twin, once: made under the logic name, with its one method
// "setDebugGraphShow".
template <typename Client, typename Logic>
void registerDebugGraphTwin(const char* luaName, const char* logicName)
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<Client, Logic>(
        &Logic::registerLuaClass, luaName, logicName, true,
        {ClientTwin::methodEntry<Client>(luaName, "setDebugGraphShow", &Client::setDebugGraphShow)});
}
}
}
