#pragma once

#include "logic/network/PacketHandlerRegistry.h"
#include "logic/network/PacketCatalogue.h"

namespace QUADRON
{
// The handlers of the server's packets.
using S2CPacketDispatch = PacketHandlerRegistry<S2CPacketType, S2CPacket>;
}
