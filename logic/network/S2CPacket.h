#pragma once

#include "logic/network/DataPacket.h"

namespace QUADRON
{
// The ids of the server-to-client packets; they overlap those of the other direction.
enum S2CPacketType : unsigned short
{
    emS2CScriptPacket = 1,
    emS2CLoginResult = 2,
    emS2CUpdateBlocks = 3,
    emS2CEntityMovement = 4,
    emS2CEntityHP = 5,
    emS2CEntityVP = 6,
    emS2CPlayerCtrlVer = 7,
    emS2CGameOver = 8,
    emS2CAppExpResult = 9,
    emS2CEntityForceMove = 10,
    emS2CSntp = 11,
    emS2CCheckCSVersionResult = 59,
    emS2CCreateInstances = 100,
    emS2CDeleteInstances = 101,
    emS2CChangePropertys = 102,
    emS2CUpdatePhysicalData = 103,
    emS2CChangeParent = 104,
    emS2CUpdateConstraintData = 105,
    emS2CGotoOtherGame = 203,
};

// A server-to-client packet; N is its id on the wire. Every game packet comes on channel 1.
template <unsigned short N>
class S2CPacket : public DataPacket
{
public:
    unsigned short getPacketId() const override { return N; }
    int getChannel() const override { return 1; }
    bool isConnEvent() const override { return false; }
};
}
