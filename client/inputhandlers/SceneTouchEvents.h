#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>

namespace LUA_REGISTER
{
class ScriptName;
}

namespace QUADRON
{
class Quadron;

// A scene touch event to the game's scripts, in the client world's script engine: "map_event"
// (the current map's id first) in a world edited as a map, else "player_event" (the main player
// first); nothing without a world, or without that map or player. A script's failure is logged.
void sendSceneEvent(const Quadron& game, const LUA_REGISTER::ScriptName& name, const ZEPH::Vector2& point,
                    const ZEPH::Vector2& second, std::int64_t number);
}
