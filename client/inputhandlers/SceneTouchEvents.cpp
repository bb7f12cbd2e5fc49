/*
 * Calls one global script function per scene touch, chosen by whether the client world is edited
 * as a map. Both functions get the event name, two points and a number after their first argument,
 * so their scripts share one layout.
 */
#include "client/inputhandlers/SceneTouchEvents.h"

#include "client/entity/EntityClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptName.h"
#include "logic/world/Entity.h"

namespace QUADRON
{
namespace
{
// The world's editor type with this bit edits a map.
constexpr std::int32_t MapEditorMask = 1;

constexpr const char* MapEvent = "map_event";
constexpr const char* PlayerEvent = "player_event";
}

void sendSceneEvent(const Quadron& game, const LUA_REGISTER::ScriptName& name, const ZEPH::Vector2& point,
                    const ZEPH::Vector2& second, std::int64_t number)
{
    // A script engine implies a world, so world needs no further test below.
    WorldClient* world = game.world;
    LUA_REGISTER::LuaEngine* scripts = world != nullptr ? world->getScriptEngine() : nullptr;
    if (scripts == nullptr)
        return;
    const auto x = static_cast<double>(point.x);
    const auto y = static_cast<double>(point.y);
    const auto secondX = static_cast<double>(second.x);
    const auto secondY = static_cast<double>(second.y);
    // The choice depends on the editor bit alone: a map editor without a current map sends nothing
    // rather than falling back to the player event.
    if (world->checkEditor(MapEditorMask))
    {
        if (game.curMap != nullptr)
            scripts->callFunction(MapEvent, static_cast<std::int64_t>(game.curMap->getMapId()), name, x, y, secondX,
                                  secondY, number);
    }
    else if (game.player != nullptr)
        scripts->callFunction(PlayerEvent, static_cast<Entity*>(game.player), name, x, y, secondX, secondY, number);
}
}
