#include "logic/network/PacketCatalogue.h"

// The constructors fill the field tables, instantiating a writer and a reader for every field:
// compiled here once instead of in every unit that includes the catalogue.
namespace QUADRON
{
S2CPacket<1>::S2CPacket()
{
    registerFields(&S2CPacket::data);
}

S2CPacket<2>::S2CPacket()
{
    registerFields(&S2CPacket::resultCode, &S2CPacket::needShowLuaErrorMessage);
}

S2CPacket<3>::BlockInfo::BlockInfo()
{
    registerFields(&BlockInfo::x, &BlockInfo::y, &BlockInfo::z, &BlockInfo::blockId);
}

S2CPacket<3>::S2CPacket()
{
    registerFields(&S2CPacket::blocks);
}

S2CPacket<4>::S2CPacket()
{
    registerFields(&S2CPacket::entityId, &S2CPacket::posX, &S2CPacket::posY, &S2CPacket::posZ, &S2CPacket::yaw,
                   &S2CPacket::pitch, &S2CPacket::roll, &S2CPacket::hitchingToId, &S2CPacket::standOnPartId,
                   &S2CPacket::isMoving, &S2CPacket::onGround, &S2CPacket::forceSwimMode,
                   &S2CPacket::forceClimbMode, &S2CPacket::forceClimbSpeed, &S2CPacket::forceClimbYaw);
}

S2CPacket<5>::S2CPacket()
{
    registerFields(&S2CPacket::entityId, &S2CPacket::hp);
}

S2CPacket<6>::S2CPacket()
{
    registerFields(&S2CPacket::entityId, &S2CPacket::vp);
}

S2CPacket<7>::S2CPacket()
{
    registerFields(&S2CPacket::controlVersion);
}

S2CPacket<8>::S2CPacket()
{
    registerFields(&S2CPacket::resultCode);
}

S2CPacket<9>::S2CPacket()
{
    registerFields(&S2CPacket::value1, &S2CPacket::value2, &S2CPacket::value3, &S2CPacket::value4,
                   &S2CPacket::value5, &S2CPacket::value6, &S2CPacket::value7);
}

S2CPacket<10>::S2CPacket()
{
    registerFields(&S2CPacket::entityId, &S2CPacket::targetX, &S2CPacket::targetY, &S2CPacket::targetZ,
                   &S2CPacket::forceTicks, &S2CPacket::isSimpleMove);
}

S2CPacket<11>::S2CPacket()
{
    registerFields(&S2CPacket::timeDelta, &S2CPacket::serverTime);
}

S2CPacket<59>::S2CPacket()
{
    registerFields(&S2CPacket::success, &S2CPacket::serverVersion);
}

S2CPacket<100>::IndexedProperty::IndexedProperty()
{
    registerFields(&IndexedProperty::index, &IndexedProperty::value);
}

S2CPacket<100>::InstanceInfo::InstanceInfo()
{
    registerFields(&InstanceInfo::instanceId, &InstanceInfo::parentId, &InstanceInfo::childIds,
                   &InstanceInfo::className, &InstanceInfo::properties);
}

S2CPacket<100>::S2CPacket()
{
    registerFields(&S2CPacket::instances);
}

S2CPacket<101>::S2CPacket()
{
    registerFields(&S2CPacket::instanceIds);
}

S2CPacket<102>::Property::Property()
{
    registerFields(&Property::name, &Property::value);
}

S2CPacket<102>::ChangePropertysInfo::ChangePropertysInfo()
{
    registerFields(&ChangePropertysInfo::instanceId, &ChangePropertysInfo::properties);
}

S2CPacket<102>::S2CPacket()
{
    registerFields(&S2CPacket::changes);
}

S2CPacket<103>::PhysicalDataInfo::PhysicalDataInfo()
{
    registerFields(&PhysicalDataInfo::interpolationTicks, &PhysicalDataInfo::partId,
                   &PhysicalDataInfo::position, &PhysicalDataInfo::rotation, &PhysicalDataInfo::linearVelocity,
                   &PhysicalDataInfo::angularVelocity);
}

S2CPacket<103>::S2CPacket()
{
    registerFields(&S2CPacket::parts);
}

S2CPacket<104>::ParentInfo::ParentInfo()
{
    registerFields(&ParentInfo::instanceId, &ParentInfo::parentId);
}

S2CPacket<104>::S2CPacket()
{
    registerFields(&S2CPacket::changes);
}

S2CPacket<105>::ConstraintData::ConstraintData()
{
    registerFields(&ConstraintData::id, &ConstraintData::position, &ConstraintData::rotation);
}

S2CPacket<105>::S2CPacket()
{
    registerFields(&S2CPacket::items);
}

S2CPacket<203>::S2CPacket()
{
    registerFields(&S2CPacket::targetUserId, &S2CPacket::gameType, &S2CPacket::mapId, &S2CPacket::attr);
}

C2SPacket<2>::C2SPacket()
{
    registerFields(&C2SPacket::data);
}

C2SPacket<3>::C2SPacket()
{
    registerFields(&C2SPacket::token, &C2SPacket::nickName, &C2SPacket::clientVersion, &C2SPacket::userId,
                   &C2SPacket::timestamp, &C2SPacket::lang, &C2SPacket::clientInfo, &C2SPacket::requestId);
}

C2SPacket<5>::C2SPacket()
{
    registerFields(&C2SPacket::posX, &C2SPacket::posY, &C2SPacket::posZ, &C2SPacket::yaw, &C2SPacket::pitch,
                   &C2SPacket::roll, &C2SPacket::hitchingToId, &C2SPacket::standOnPartId, &C2SPacket::onGround,
                   &C2SPacket::isMoving, &C2SPacket::controlVersion, &C2SPacket::forceSwimMode,
                   &C2SPacket::forceClimbMode, &C2SPacket::forceClimbSpeed, &C2SPacket::forceClimbYaw);
}

C2SPacket<7>::C2SPacket()
{
    registerFields(&C2SPacket::posX, &C2SPacket::posY, &C2SPacket::posZ);
}

C2SPacket<8>::C2SPacket()
{
    registerFields(&C2SPacket::clientTime);
}

C2SPacket<9>::C2SPacket()
{
    registerFields(&C2SPacket::timeDelta, &C2SPacket::clientTime);
}

C2SPacket<10>::PhysicalDataInfo::PhysicalDataInfo()
{
    registerFields(&PhysicalDataInfo::partId, &PhysicalDataInfo::position, &PhysicalDataInfo::rotation,
                   &PhysicalDataInfo::linearVelocity, &PhysicalDataInfo::angularVelocity);
}

C2SPacket<10>::C2SPacket()
{
    registerFields(&C2SPacket::parts);
}

C2SPacket<11>::C2SPacket()
{
    registerFields(&C2SPacket::partIds);
}

C2SPacket<29>::C2SPacket()
{
    registerFields(&C2SPacket::value);
}
}
