/*
 * Binds the game's network hooks to the client network singleton through lambdas that hold no
 * state.
 */
#include "client/shell/ShellNetworkHooks.h"

#include "client/network/ClientNetwork.h"

namespace Pelorin
{
GameClient::ClientNetworkHooks makeClientNetworkHooks()
{
    using Network = ZEPH::Singleton<QUADRON::ClientNetwork>;
    GameClient::ClientNetworkHooks hooks;
    hooks.recreate = [] { return Network::create(); };
    hooks.destroy = [] { Network::destroy(); };
    hooks.connectionState = [] {
        // Looked up anew on each call, so the hooks outlast a destroy and recreate; -1 means no
        // client.
        const QUADRON::ClientNetwork* network = Network::Instance();
        return network != nullptr ? network->state : -1;
    };
    hooks.logout = [] {
        if (QUADRON::ClientNetwork* network = Network::Instance())
            network->logout();
    };
    return hooks;
}
}
