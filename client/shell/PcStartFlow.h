#pragma once

#include "client/start/StartParameter.h"

namespace Pelorin
{
// Completes the start record of a launcher start with the platform's web services: game
// authentication, the game's map package (version and address) and a game server (dispatch),
// in that order, each blocking. Reads pcArgs; creates the client's map manager. True when all
// three succeeded; on failure the reason has been shown and the game must not start. Fields
// set before the failing step keep their new values.
//
// Launcher values that would become folder names (gameType: letters, digits, '_' and '-') or
// header lines (no CR or LF) are refused before anything is sent or deleted.
bool runPcStartFlow(GameClient::StartParameter& record);
}
