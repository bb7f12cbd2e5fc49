/*
 * Gives the finger handlers null-tolerant access to the game, its world, its settings and the
 * engine clock, looked up afresh at each call.
 */
#include "client/inputhandlers/TouchHandlerContext.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/Touch.h"
#include "engine/root/Root.h"
#include "logic/world/GameSettings.h"

#include <cmath>

namespace QUADRON
{
GameSettings* currentGameSettings()
{
    const Quadron* game = Quadron::Instance();
    return game != nullptr ? game->gameSettings : nullptr;
}

WorldClient* currentWorld()
{
    const Quadron* game = Quadron::Instance();
    return game != nullptr ? game->world : nullptr;
}

std::int32_t touchClockMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? static_cast<std::int32_t>(root->getTimerMilliseconds()) : 0;
}

bool insideDeadZone(const ZEPH::Touch& touch, const ZEPH::Vector2& position)
{
    const GameSettings* settings = currentGameSettings();
    const ZEPH::Vector2 zone = settings != nullptr ? settings->getDeadZone() : ZEPH::Vector2(2.0f, 2.0f);
    const ZEPH::Vector2& raw = touch.getRawPoint();
    // Both comparisons are strict and both must hold: with a zone of 2 by 2 and a raw point of
    // (100, 100), (101, 101) is swallowed while (102, 100) passes.
    return std::fabs(position.x - raw.x) < zone.x && std::fabs(position.y - raw.y) < zone.y;
}
}
