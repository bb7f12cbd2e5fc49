/*
 * Declares one static overload of handlePacket per server packet type, so the type of the shared
 * pointer alone selects the handler. The class has no data members, so whatever a handler must
 * remember lives in the objects it reaches. A new packet type needs its own overload here, since
 * shared pointers to unrelated packets do not convert into one another.
 */
#pragma once

#include "logic/network/PacketCatalogue.h"

#include <memory>

namespace QUADRON
{
// The handlers of the server's packets, reached only through the handler registry, on the main
// thread. They reach the game through the client network object's game hooks.
class S2CPlayerActionPacketHandles
{
public:
    static void handlePacket(std::shared_ptr<S2CPacketScriptPacket>& packet);
    // Ends the wait for entering the game, whatever the result.
    static void handlePacket(std::shared_ptr<S2CPacketLoginResult>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketUpdateBlocks>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketEntityMovement>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketEntityHP>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketEntityVP>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketPlayerCtrlVer>& packet);
    // Logs the client out after passing the result on.
    static void handlePacket(std::shared_ptr<S2CPacketGameOver>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketAppExpResult>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketEntityForceMove>& packet);
    // Sends a reply and moves the world's tick clock, unless the measured round trip is negative.
    static void handlePacket(std::shared_ptr<S2CPacketSntp>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketCheckCSVersionResult>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketCreateInstances>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketDeleteInstances>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketChangePropertys>& packet);
    // Needs a world with a scene manager and a current map; before that the whole packet is
    // dropped.
    static void handlePacket(std::shared_ptr<S2CPacketUpdatePhysicalData>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketChangeParent>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketUpdateConstraintData>& packet);
    static void handlePacket(std::shared_ptr<S2CPacketGotoOtherGame>& packet);
};
}
