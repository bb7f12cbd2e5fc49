#include "logic/network/PacketFactory.h"

namespace QUADRON
{
S2CDataPacketFactory& S2CDataPacketFactory::instance()
{
    static S2CDataPacketFactory factory;
    return factory;
}

C2SDataPacketFactory& C2SDataPacketFactory::instance()
{
    static C2SDataPacketFactory factory;
    return factory;
}
}
