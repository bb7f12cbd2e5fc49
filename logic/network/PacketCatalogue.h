#pragma once

// Every game packet of both directions. On the wire a packet is its id (uint16) and then its
// fields in the order below, each in its kind's form (PacketWriter.h); packets follow one another
// bit by bit inside the transport's messages. Every class sends on channel 1. Flags are uint8
// fields holding 0 or 1; any non-zero value reads as true. Each constructor names its class's
// fields once, in that order, to registerFields (PacketCatalogue.cpp: the tables are built in
// one unit, not in every one that includes this); PacketBase.h picks each one's codec by its
// type.
//
// Server to client (S2CPacket<N>):
//   1   ScriptPacket         data string
//   2   LoginResult          resultCode int32, needShowLuaErrorMessage bool
//   3   UpdateBlocks         blocks vector of BlockInfo { x, y, z int16, blockId uint16 }
//   4   EntityMovement       entityId int32, posX posY posZ yaw pitch roll float32,
//                            hitchingToId int32, standOnPartId uint64,
//                            isMoving onGround forceSwimMode forceClimbMode flags,
//                            forceClimbSpeed forceClimbYaw float32
//   5   EntityHP             entityId int32, hp float32
//   6   EntityVP             entityId int32, vp float32
//   7   PlayerCtrlVer        controlVersion uint16
//   8   GameOver             resultCode int32
//   9   AppExpResult         value1 .. value7 int32
//   10  EntityForceMove      entityId int32, targetX targetY targetZ float32, forceTicks int32,
//                            isSimpleMove flag
//   11  Sntp                 timeDelta uint32, serverTime uint32
//   59  CheckCSVersionResult success flag, serverVersion int32
//   100 CreateInstances      instances vector of InstanceInfo {
//                              instanceId int64, parentId int64 (0: the map's root),
//                              childIds raw int64 vector, className string,
//                              properties vector of IndexedProperty { index uint8, value string } }
//   101 DeleteInstances      instanceIds raw int64 vector
//   102 ChangePropertys      changes vector of ChangePropertysInfo {
//                              instanceId int64, properties vector of Property { name, value string } }
//   103 UpdatePhysicalData   parts vector of PhysicalDataInfo { interpolationTicks int8, partId int64,
//                              position Vector3, rotation Quaternion, linearVelocity Vector3,
//                              angularVelocity Vector3 }
//   104 ChangeParent         changes vector of ParentInfo { instanceId int64, parentId int64 }
//   105 UpdateConstraintData items vector of ConstraintData { id int64, position Vector3,
//                              rotation Quaternion }
//   203 GotoOtherGame        targetUserId uint64, gameType string, mapId string, attr string
//
// Client to server (C2SPacket<N>):
//   2   ScriptPacket         data string
//   3   Login                token string, nickName string, clientVersion uint32, userId uint64,
//                            timestamp uint64, lang string, clientInfo string, requestId string
//   4   Logout               no fields: the id byte 04 alone
//   5   PlayerMovement       posX posY posZ yaw pitch roll float32, hitchingToId int32,
//                            standOnPartId uint64, onGround isMoving flags, controlVersion uint16,
//                            forceSwimMode forceClimbMode flags, forceClimbSpeed forceClimbYaw float32
//   7   CameraModePosition   posX posY posZ float32
//   8   Sntp                 clientTime uint32
//   9   SntpReply            timeDelta uint32, clientTime uint32
//   10  UpdatePhysicalData   parts vector of PhysicalDataInfo { partId int64, position Vector3,
//                              rotation Quaternion, linearVelocity Vector3, angularVelocity Vector3 }
//   11  TouchPairs           partIds raw int64 vector: first, second, first, second ...
//   29  (unnamed)            value uint32; registered, never sent
//
// The two movement packets carry one entity state in different orders: the server's starts with
// the entity id, has no control version and puts isMoving before onGround.
//
// Examples from a byte boundary: EntityHP (7, 100.0) is 05 0E 00 00 C8 42; LoginResult (0, true)
// is 02 00 and one 1 bit, so what follows starts one bit into a byte; UpdateBlocks with the block
// (10, 64, -3) = 1 is 03 01 14 80 01 05 01.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/network/DataPacket.h"
#include "logic/network/PacketBase.h"
#include "logic/network/PacketVector.h"

#include <cstdint>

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

// What every game packet class shares: its id N, channel 1, and the walk of its field table.
template <typename T, unsigned short N>
class GamePacket : public DataPacket, public PacketBase<T>
{
public:
    // Final: the handler registry finds a packet of this class by its class alone.
    unsigned short getPacketId() const final { return N; }
    int getChannel() const override { return 1; }
    bool isConnEvent() const override { return false; }
    void write(RakNet::BitStream* stream) const override { this->writeFields(stream); }
    void read(RakNet::BitStream* stream) override { this->readFields(stream); }

    bool operator==(const GamePacket&) const = default;
};

// A server-to-client packet; N is its id on the wire. Ids without fields of their own use this.
template <unsigned short N>
class S2CPacket : public GamePacket<S2CPacket<N>, N>
{
public:
    S2CPacket() { this->finishRegistration(); }
};

// A client-to-server packet; N is its id on the wire.
template <unsigned short N>
class C2SPacket : public GamePacket<C2SPacket<N>, N>
{
public:
    C2SPacket() { this->finishRegistration(); }
};

template <>
class S2CPacket<1> : public GamePacket<S2CPacket<1>, 1>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    ZEPH::String data;
};

template <>
class S2CPacket<2> : public GamePacket<S2CPacket<2>, 2>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    // 0 accepted; 1 to 5 distinct refusals.
    std::int32_t resultCode = 0;
    bool needShowLuaErrorMessage = false;
};

template <>
class S2CPacket<3> : public GamePacket<S2CPacket<3>, 3>
{
public:
    // One changed block.
    struct BlockInfo : PacketBase<BlockInfo>
    {
        BlockInfo();
        bool operator==(const BlockInfo&) const = default;

        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t z = 0;
        std::uint16_t blockId = 0;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<BlockInfo> blocks;
};

template <>
class S2CPacket<4> : public GamePacket<S2CPacket<4>, 4>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::int32_t entityId = 0;
    // Relative to the hitched entity or the part stood on when either id is not 0.
    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    // Degrees.
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    std::int32_t hitchingToId = 0;
    std::uint64_t standOnPartId = 0;
    std::uint8_t isMoving = 0;
    std::uint8_t onGround = 0;
    std::uint8_t forceSwimMode = 0;
    std::uint8_t forceClimbMode = 0;
    float forceClimbSpeed = 0.0f;
    float forceClimbYaw = 0.0f;
};

template <>
class S2CPacket<5> : public GamePacket<S2CPacket<5>, 5>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::int32_t entityId = 0;
    float hp = 0.0f;
};

template <>
class S2CPacket<6> : public GamePacket<S2CPacket<6>, 6>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::int32_t entityId = 0;
    float vp = 0.0f;
};

template <>
class S2CPacket<7> : public GamePacket<S2CPacket<7>, 7>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    // What the local player's movement packets carry from now on.
    std::uint16_t controlVersion = 0;
};

template <>
class S2CPacket<8> : public GamePacket<S2CPacket<8>, 8>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::int32_t resultCode = 0;
};

template <>
class S2CPacket<9> : public GamePacket<S2CPacket<9>, 9>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    // Passed on to the shell unchanged and in order.
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    std::int32_t value5 = 0;
    std::int32_t value6 = 0;
    std::int32_t value7 = 0;
};

template <>
class S2CPacket<10> : public GamePacket<S2CPacket<10>, 10>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::int32_t entityId = 0;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float targetZ = 0.0f;
    std::int32_t forceTicks = 0;
    std::uint8_t isSimpleMove = 0;
};

template <>
class S2CPacket<11> : public GamePacket<S2CPacket<11>, 11>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    // serverTime minus the request's clientTime, in milliseconds.
    std::uint32_t timeDelta = 0;
    // The server's clock at the reply, in milliseconds.
    std::uint32_t serverTime = 0;
};

template <>
class S2CPacket<59> : public GamePacket<S2CPacket<59>, 59>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::uint8_t success = 0;
    std::int32_t serverVersion = 0;
};

template <>
class S2CPacket<100> : public GamePacket<S2CPacket<100>, 100>
{
public:
    // One property value, by its 8-bit index in the instance's class.
    struct IndexedProperty : PacketBase<IndexedProperty>
    {
        IndexedProperty();
        bool operator==(const IndexedProperty&) const = default;

        std::uint8_t index = 0;
        ZEPH::String value;
    };

    // One instance to create.
    struct InstanceInfo : PacketBase<InstanceInfo>
    {
        InstanceInfo();
        bool operator==(const InstanceInfo&) const = default;

        std::int64_t instanceId = 0;
        // 0 places it under the current map's root.
        std::int64_t parentId = 0;
        // Existing instances moved under the new one.
        PacketVector<std::int64_t> childIds;
        ZEPH::String className;
        PacketVector<IndexedProperty> properties;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<InstanceInfo> instances;
};

template <>
class S2CPacket<101> : public GamePacket<S2CPacket<101>, 101>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<std::int64_t> instanceIds;
};

template <>
class S2CPacket<102> : public GamePacket<S2CPacket<102>, 102>
{
public:
    struct Property : PacketBase<Property>
    {
        Property();
        bool operator==(const Property&) const = default;

        ZEPH::String name;
        ZEPH::String value;
    };

    // The property changes of one instance.
    struct ChangePropertysInfo : PacketBase<ChangePropertysInfo>
    {
        ChangePropertysInfo();
        bool operator==(const ChangePropertysInfo&) const = default;

        std::int64_t instanceId = 0;
        PacketVector<Property> properties;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<ChangePropertysInfo> changes;
};

template <>
class S2CPacket<103> : public GamePacket<S2CPacket<103>, 103>
{
public:
    // One part's physical state from the server.
    struct PhysicalDataInfo : PacketBase<PhysicalDataInfo>
    {
        PhysicalDataInfo();
        bool operator==(const PhysicalDataInfo&) const = default;

        // Ticks over which the part moves from its transform to the new one.
        std::int8_t interpolationTicks = 0;
        std::int64_t partId = 0;
        ZEPH::Vector3 position;
        ZEPH::Quaternion rotation;
        ZEPH::Vector3 linearVelocity;
        ZEPH::Vector3 angularVelocity;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<PhysicalDataInfo> parts;
};

template <>
class S2CPacket<104> : public GamePacket<S2CPacket<104>, 104>
{
public:
    struct ParentInfo : PacketBase<ParentInfo>
    {
        ParentInfo();
        bool operator==(const ParentInfo&) const = default;

        std::int64_t instanceId = 0;
        // An id that names no instance leaves the instance without a parent.
        std::int64_t parentId = 0;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<ParentInfo> changes;
};

template <>
class S2CPacket<105> : public GamePacket<S2CPacket<105>, 105>
{
public:
    struct ConstraintData : PacketBase<ConstraintData>
    {
        ConstraintData();
        bool operator==(const ConstraintData&) const = default;

        // The key of the transform in the constraint data manager.
        std::int64_t id = 0;
        ZEPH::Vector3 position;
        ZEPH::Quaternion rotation;
    };

    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    PacketVector<ConstraintData> items;
};

template <>
class S2CPacket<203> : public GamePacket<S2CPacket<203>, 203>
{
public:
    S2CPacket();
    bool operator==(const S2CPacket&) const = default;

    std::uint64_t targetUserId = 0;
    ZEPH::String gameType;
    ZEPH::String mapId;
    ZEPH::String attr;
};

template <>
class C2SPacket<2> : public GamePacket<C2SPacket<2>, 2>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    // The text a game script hands to the world's SendScriptPacket.
    ZEPH::String data;
};

// The login, sent once the connection is up.
template <>
class C2SPacket<3> : public GamePacket<C2SPacket<3>, 3>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    ZEPH::String token;
    ZEPH::String nickName;
    std::uint32_t clientVersion = 0;
    std::uint64_t userId = 0;
    // The time stamp of the platform's game authentication.
    std::uint64_t timestamp = 0;
    ZEPH::String lang;
    // The shell's JSON text describing the device.
    ZEPH::String clientInfo;
    ZEPH::String requestId;
};

// The entity state of S2CPacketEntityMovement in this direction's order, with the control version.
template <>
class C2SPacket<5> : public GamePacket<C2SPacket<5>, 5>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    // The hitching position when hitched or standing on a part, else the world position.
    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    std::int32_t hitchingToId = 0;
    std::uint64_t standOnPartId = 0;
    std::uint8_t onGround = 0;
    std::uint8_t isMoving = 0;
    // The latest value from S2CPacketPlayerCtrlVer.
    std::uint16_t controlVersion = 0;
    std::uint8_t forceSwimMode = 0;
    std::uint8_t forceClimbMode = 0;
    float forceClimbSpeed = 0.0f;
    float forceClimbYaw = 0.0f;
};

template <>
class C2SPacket<7> : public GamePacket<C2SPacket<7>, 7>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
};

// The time-synchronisation request.
template <>
class C2SPacket<8> : public GamePacket<C2SPacket<8>, 8>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    // The client's sync clock in milliseconds.
    std::uint32_t clientTime = 0;
};

template <>
class C2SPacket<9> : public GamePacket<C2SPacket<9>, 9>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    // The client's clock minus the serverTime answered, in milliseconds.
    std::uint32_t timeDelta = 0;
    std::uint32_t clientTime = 0;
};

template <>
class C2SPacket<10> : public GamePacket<C2SPacket<10>, 10>
{
public:
    // One part's physical state from the client: the server's record without interpolationTicks.
    struct PhysicalDataInfo : PacketBase<PhysicalDataInfo>
    {
        PhysicalDataInfo();
        bool operator==(const PhysicalDataInfo&) const = default;

        std::int64_t partId = 0;
        ZEPH::Vector3 position;
        ZEPH::Quaternion rotation;
        ZEPH::Vector3 linearVelocity;
        ZEPH::Vector3 angularVelocity;
    };

    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    PacketVector<PhysicalDataInfo> parts;
};

template <>
class C2SPacket<11> : public GamePacket<C2SPacket<11>, 11>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    // Touching pairs flattened: first id, second id, first id, second id ...
    PacketVector<std::int64_t> partIds;
};

// Registered so that the id is known; this client never sends it.
template <>
class C2SPacket<29> : public GamePacket<C2SPacket<29>, 29>
{
public:
    C2SPacket();
    bool operator==(const C2SPacket&) const = default;

    std::uint32_t value = 0;
};

using S2CPacketScriptPacket = S2CPacket<1>;
using S2CPacketLoginResult = S2CPacket<2>;
using S2CPacketUpdateBlocks = S2CPacket<3>;
using S2CPacketEntityMovement = S2CPacket<4>;
using S2CPacketEntityHP = S2CPacket<5>;
using S2CPacketEntityVP = S2CPacket<6>;
using S2CPacketPlayerCtrlVer = S2CPacket<7>;
using S2CPacketGameOver = S2CPacket<8>;
using S2CPacketAppExpResult = S2CPacket<9>;
using S2CPacketEntityForceMove = S2CPacket<10>;
using S2CPacketSntp = S2CPacket<11>;
using S2CPacketCheckCSVersionResult = S2CPacket<59>;
using S2CPacketCreateInstances = S2CPacket<100>;
using S2CPacketDeleteInstances = S2CPacket<101>;
using S2CPacketChangePropertys = S2CPacket<102>;
using S2CPacketUpdatePhysicalData = S2CPacket<103>;
using S2CPacketChangeParent = S2CPacket<104>;
using S2CPacketUpdateConstraintData = S2CPacket<105>;
using S2CPacketGotoOtherGame = S2CPacket<203>;

using C2SPacketScriptPacket = C2SPacket<2>;
using C2SPacketLogin = C2SPacket<3>;
using C2SPacketLogout = C2SPacket<4>;
using C2SPacketPlayerMovement = C2SPacket<5>;
using C2SPacketCameraModePosition = C2SPacket<7>;
using C2SPacketSntp = C2SPacket<8>;
using C2SPacketSntpReply = C2SPacket<9>;
using C2SPacketUpdatePhysicalData = C2SPacket<10>;
using C2SPacketTouchPairs = C2SPacket<11>;
}
