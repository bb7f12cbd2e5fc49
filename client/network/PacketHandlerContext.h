#pragma once

#include "client/network/ClientNetwork.h"

namespace QUADRON
{
class Entity;
class MapInstance;
class World;

// What the server packets' handlers reach of the game, through the client network's game hooks:
// null (or 0) for what the game has not set up.
namespace PacketHandlerContext
{
inline const ClientNetworkGameHooks& hooks() { return ClientNetwork::gameHooks(); }
inline World* clientWorld() { return hooks().world ? hooks().world() : nullptr; }
inline MapInstance* currentMap() { return hooks().currentMap ? hooks().currentMap() : nullptr; }
inline Entity* mainPlayer() { return hooks().mainPlayer ? hooks().mainPlayer() : nullptr; }
inline float renderPartialTick() { return hooks().partialTick ? hooks().partialTick() : 0.0f; }
}
}
