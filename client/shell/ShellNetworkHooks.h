#pragma once

#include "client/app/CGameHooks.h"

namespace Pelorin
{
// The application's network hooks over the client network (one instance at a time).
GameClient::ClientNetworkHooks makeClientNetworkHooks();
}
