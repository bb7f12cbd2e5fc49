#pragma once

#include "logic/world/World.h"

namespace QUADRON
{
// A world whose client flag is set, as the client's own world sets it, without the client's
// managers: for the kinds that act only in the client world.
class ClientFlagWorld : public World
{
public:
    ClientFlagWorld() { m_bClient = true; }
};
}
