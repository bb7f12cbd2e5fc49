#include "logic/network/PacketRegistration.h"

#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketFactory.h"

namespace QUADRON
{
namespace
{
// The first construction of a class is the one that fills its field table.
template <typename Factory, typename Packet>
void registerOnePacketType(Factory& factory)
{
    const Packet temporary;
    factory.registerCreator(temporary.getPacketId(), &createPacketInEngineMemory<Packet>);
}

template <typename Factory, typename... Packets>
void registerPacketTypesOf(Factory& factory)
{
    (registerOnePacketType<Factory, Packets>(factory), ...);
}
}

void registerPacketTypes()
{
    registerPacketTypesOf<S2CDataPacketFactory, S2CPacket<1>, S2CPacket<2>, S2CPacket<3>, S2CPacket<4>, S2CPacket<5>,
                          S2CPacket<6>, S2CPacket<7>, S2CPacket<8>, S2CPacket<9>, S2CPacket<10>, S2CPacket<11>,
                          S2CPacket<59>, S2CPacket<100>, S2CPacket<101>, S2CPacket<102>, S2CPacket<103>,
                          S2CPacket<104>, S2CPacket<105>, S2CPacket<203>>(S2CDataPacketFactory::instance());
    registerPacketTypesOf<C2SDataPacketFactory, C2SPacket<2>, C2SPacket<3>, C2SPacket<4>, C2SPacket<5>, C2SPacket<7>,
                          C2SPacket<8>, C2SPacket<9>, C2SPacket<10>, C2SPacket<11>, C2SPacket<29>>(
        C2SDataPacketFactory::instance());
}
}
