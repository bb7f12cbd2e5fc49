/*
 * Ties server packet types to the handlePacket overloads that serve them, so that a packet given
 * to the dispatch ends in the overload for its own type.
 */
#include "client/network/ClientNetwork.h"
#include "client/network/S2CPlayerActionPacketHandles.h"

namespace QUADRON
{
namespace
{
// Overload resolution on the shared_ptr type picks the handler at compile time. The parameter is a
// non-const reference, which binds no converted pointer, so a type without its own overload fails
// to build.
template <typename T>
void registerHandle(S2CPacketDispatch& dispatch)
{
    dispatch.registerHandler<T>([](std::shared_ptr<T>& packet) { S2CPlayerActionPacketHandles::handlePacket(packet); });
}
}

// A type left out here has no handler from this function, even if its overload exists.
void ClientNetwork::registerPacketHandlers(S2CPacketDispatch& dispatch)
{
    registerHandle<S2CPacketScriptPacket>(dispatch);
    registerHandle<S2CPacketLoginResult>(dispatch);
    registerHandle<S2CPacketUpdateBlocks>(dispatch);
    registerHandle<S2CPacketEntityMovement>(dispatch);
    registerHandle<S2CPacketEntityHP>(dispatch);
    registerHandle<S2CPacketEntityVP>(dispatch);
    registerHandle<S2CPacketPlayerCtrlVer>(dispatch);
    registerHandle<S2CPacketGameOver>(dispatch);
    registerHandle<S2CPacketAppExpResult>(dispatch);
    registerHandle<S2CPacketEntityForceMove>(dispatch);
    registerHandle<S2CPacketSntp>(dispatch);
    registerHandle<S2CPacketCheckCSVersionResult>(dispatch);
    registerHandle<S2CPacketCreateInstances>(dispatch);
    registerHandle<S2CPacketDeleteInstances>(dispatch);
    registerHandle<S2CPacketChangePropertys>(dispatch);
    registerHandle<S2CPacketUpdatePhysicalData>(dispatch);
    registerHandle<S2CPacketChangeParent>(dispatch);
    registerHandle<S2CPacketUpdateConstraintData>(dispatch);
    registerHandle<S2CPacketGotoOtherGame>(dispatch);
}
}
