#pragma once

namespace QUADRON
{
struct ClientNetworkGameHooks;
}

namespace GameClient
{
// What the server's world packets reach through the client world object, its client entities
// and client shapes.
void addWorldPacketHooks(QUADRON::ClientNetworkGameHooks& hooks);
}
