#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"
#include "tests/logic/network/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

using namespace QUADRON;
using RakNet::BitStream;

namespace
{
// A packet as the transport frames it: its id as uint16, then its fields, after a lead of bits.
BitStream framed(const DataPacket& packet, unsigned int leadingBits = 0)
{
    BitStream stream;
    for (unsigned int i = 0; i < leadingBits; ++i)
        stream.Write1();
    const std::uint16_t id = packet.getPacketId();
    PacketWriter::writeVarUInt(&stream, id);
    packet.write(&stream);
    return stream;
}

// Reads a packet of T's class back as the transport would, from after the lead.
template <typename T>
T readFramed(BitStream& stream, unsigned int leadingBits)
{
    stream.SetReadOffset(leadingBits);
    std::uint16_t id = 0;
    PacketReader::readVarUInt(&stream, id);
    T back;
    EXPECT_EQ(id, back.getPacketId());
    back.read(&stream);
    return back;
}
}

TEST(PacketCatalogue, WorkedExamplesByteForByte)
{
    S2CPacketEntityHP hp;
    hp.entityId = 7;
    hp.hp = 100.0f;
    EXPECT_EQ(PacketTests::hexOf(framed(hp)), "05 0E 00 00 C8 42");

    S2CPacketLoginResult login;
    login.needShowLuaErrorMessage = true;
    const BitStream loginStream = framed(login);
    EXPECT_EQ(loginStream.GetNumberOfBitsUsed(), 17u);
    EXPECT_EQ(PacketTests::hexOf(loginStream), "02 00 80");

    EXPECT_EQ(PacketTests::hexOf(framed(C2SPacketLogout())), "04");

    S2CPacketGotoOtherGame gotoGame;
    gotoGame.targetUserId = 1;
    EXPECT_EQ(PacketTests::hexOf(framed(gotoGame)).substr(0, 5), "CB 01");

    S2CPacketUpdateBlocks blocks;
    EXPECT_EQ(PacketTests::hexOf(framed(blocks)), "03 00");
    S2CPacketUpdateBlocks::BlockInfo block;
    block.x = 10;
    block.y = 64;
    block.z = -3;
    block.blockId = 1;
    blocks.blocks.push_back(block);
    EXPECT_EQ(PacketTests::hexOf(framed(blocks)), "03 01 14 80 01 05 01");

    // Two ZigZag ids, then no child ids, no class name, no properties.
    S2CPacketCreateInstances create;
    create.instances.emplace_back();
    create.instances[0].instanceId = 5;
    create.instances[0].parentId = -1;
    EXPECT_EQ(PacketTests::hexOf(framed(create)), "64 01 0A 01 00 00 00");
}

TEST(PacketCatalogue, MovementFlagsTravelInEachDirectionsOrder)
{
    C2SPacketPlayerMovement fromClient;
    fromClient.onGround = 1;
    S2CPacketEntityMovement fromServer;
    fromServer.onGround = 1;
    // After the id (and the server's entity id): six floats, the hitching id and the part id.
    const std::string client = PacketTests::hexOf(framed(fromClient));
    const std::string server = PacketTests::hexOf(framed(fromServer));
    const std::size_t clientFlags = (1 + 24 + 2) * 3;
    const std::size_t serverFlags = (2 + 24 + 2) * 3;
    EXPECT_EQ(client.substr(clientFlags, 5), "01 00");
    EXPECT_EQ(server.substr(serverFlags, 5), "00 01");
}

TEST(PacketCatalogue, ReadsThatOutrunTheMessageFail)
{
    // Three ids promised, one present: no ids at all rather than a short list.
    BitStream deleteStream = PacketTests::streamOf("03 01 00 00 00 00 00 00 00");
    S2CPacketDeleteInstances deletion;
    PacketTests::expectLogicError([&] { deletion.read(&deleteStream); }, PacketReader::Int64VectorEndOfStream);
    EXPECT_TRUE(deletion.instanceIds.empty());

    BitStream hpStream = PacketTests::streamOf("0E");
    S2CPacket<5> hp;
    PacketTests::expectLogicError([&] { hp.read(&hpStream); }, PacketReader::RealEndOfStream);
    EXPECT_EQ(hp.entityId, 7);
    EXPECT_EQ(hp.hp, 0.0f);
}

namespace
{
struct RoundTripRow
{
    std::string name;
    std::function<void()> check;
};

// Written at a byte boundary and one bit into a byte, read back equal; the table has one entry a field.
template <typename T>
RoundTripRow roundTrip(std::string name, std::size_t fieldCount, std::function<void(T&)> fill)
{
    return {std::move(name), [fieldCount, fill]
            {
                T original;
                fill(original);
                EXPECT_EQ(T::s_writers.size(), fieldCount);
                EXPECT_EQ(T::s_readers.size(), fieldCount);
                EXPECT_FALSE(original == T()) << "the fill left every field at its initial value";
                for (unsigned int lead : {0u, 1u})
                {
                    SCOPED_TRACE(lead);
                    BitStream stream = framed(original, lead);
                    const T back = readFramed<T>(stream, lead);
                    EXPECT_TRUE(back == original);
                    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
                }
            }};
}

ZEPH::Vector3 vectorOf(float base)
{
    return ZEPH::Vector3(base, base + 0.25f, base + 0.5f);
}

ZEPH::Quaternion quaternionOf(float base)
{
    return ZEPH::Quaternion(base, base + 0.125f, base + 0.375f, base + 0.625f);
}

std::vector<RoundTripRow> roundTripRows()
{
    return {
        roundTrip<S2CPacket<1>>("S2C 1", 1, [](auto& p) { p.data = "print('hi')"; }),
        roundTrip<S2CPacket<2>>("S2C 2", 2,
                                [](auto& p)
                                {
                                    p.resultCode = -4;
                                    p.needShowLuaErrorMessage = true;
                                }),
        roundTrip<S2CPacket<3>>("S2C 3", 1,
                                [](auto& p)
                                {
                                    p.blocks.resize(2);
                                    p.blocks[0].x = -300;
                                    p.blocks[0].y = 2;
                                    p.blocks[0].z = 3;
                                    p.blocks[0].blockId = 65535;
                                    p.blocks[1].x = 32767;
                                    p.blocks[1].y = -32768;
                                    p.blocks[1].z = 6;
                                    p.blocks[1].blockId = 7;
                                }),
        roundTrip<S2CPacket<4>>("S2C 4", 15,
                                [](auto& p)
                                {
                                    p.entityId = -11;
                                    p.posX = 1.5f;
                                    p.posY = 2.5f;
                                    p.posZ = 3.5f;
                                    p.yaw = 90.0f;
                                    p.pitch = -45.0f;
                                    p.roll = 10.0f;
                                    p.hitchingToId = 12;
                                    p.standOnPartId = 1ull << 40;
                                    p.isMoving = 1;
                                    p.onGround = 0;
                                    p.forceSwimMode = 2;
                                    p.forceClimbMode = 3;
                                    p.forceClimbSpeed = 0.75f;
                                    p.forceClimbYaw = 180.0f;
                                }),
        roundTrip<S2CPacket<5>>("S2C 5", 2,
                                [](auto& p)
                                {
                                    p.entityId = 7;
                                    p.hp = 99.5f;
                                }),
        roundTrip<S2CPacket<6>>("S2C 6", 2,
                                [](auto& p)
                                {
                                    p.entityId = 8;
                                    p.vp = -1.25f;
                                }),
        roundTrip<S2CPacket<7>>("S2C 7", 1, [](auto& p) { p.controlVersion = 513; }),
        roundTrip<S2CPacket<8>>("S2C 8", 1, [](auto& p) { p.resultCode = 101; }),
        roundTrip<S2CPacket<9>>("S2C 9", 7,
                                [](auto& p)
                                {
                                    p.value1 = 1;
                                    p.value2 = -2;
                                    p.value3 = 300;
                                    p.value4 = -40000;
                                    p.value5 = 2147483647;
                                    p.value6 = -2147483647 - 1;
                                    p.value7 = 7;
                                }),
        roundTrip<S2CPacket<10>>("S2C 10", 6,
                                 [](auto& p)
                                 {
                                     p.entityId = 21;
                                     p.targetX = 1.0f;
                                     p.targetY = 2.0f;
                                     p.targetZ = 3.0f;
                                     p.forceTicks = 40;
                                     p.isSimpleMove = 1;
                                 }),
        roundTrip<S2CPacket<11>>("S2C 11", 2,
                                 [](auto& p)
                                 {
                                     p.timeDelta = 17;
                                     p.serverTime = 4000000000u;
                                 }),
        roundTrip<S2CPacket<59>>("S2C 59", 2,
                                 [](auto& p)
                                 {
                                     p.success = 1;
                                     p.serverVersion = 20240;
                                 }),
        roundTrip<S2CPacket<100>>("S2C 100", 1,
                                  [](auto& p)
                                  {
                                      p.instances.resize(2);
                                      p.instances[0].instanceId = 1000;
                                      p.instances[0].parentId = -5;
                                      p.instances[0].childIds = {3, -4, 1ll << 50};
                                      p.instances[0].className = "Part";
                                      p.instances[0].properties.resize(2);
                                      p.instances[0].properties[0].index = 9;
                                      p.instances[0].properties[0].value = "1,2,3";
                                      p.instances[0].properties[1].index = 200;
                                      p.instances[0].properties[1].value = "true";
                                      p.instances[1].instanceId = 1001;
                                      p.instances[1].className = "Model";
                                  }),
        roundTrip<S2CPacket<101>>("S2C 101", 1, [](auto& p) { p.instanceIds = {-1, 0, 1ll << 62}; }),
        roundTrip<S2CPacket<102>>("S2C 102", 1,
                                  [](auto& p)
                                  {
                                      p.changes.resize(1);
                                      p.changes[0].instanceId = -77;
                                      p.changes[0].properties.resize(2);
                                      p.changes[0].properties[0].name = "Transparency";
                                      p.changes[0].properties[0].value = "0.5";
                                      p.changes[0].properties[1].name = "Name";
                                      p.changes[0].properties[1].value = "";
                                  }),
        roundTrip<S2CPacket<103>>("S2C 103", 1,
                                  [](auto& p)
                                  {
                                      p.parts.resize(2);
                                      p.parts[0].interpolationTicks = -3;
                                      p.parts[0].partId = 55;
                                      p.parts[0].position = vectorOf(1.0f);
                                      p.parts[0].rotation = quaternionOf(0.5f);
                                      p.parts[0].linearVelocity = vectorOf(-2.0f);
                                      p.parts[0].angularVelocity = vectorOf(4.0f);
                                      p.parts[1].interpolationTicks = 127;
                                      p.parts[1].partId = -56;
                                  }),
        roundTrip<S2CPacket<104>>("S2C 104", 1,
                                  [](auto& p)
                                  {
                                      p.changes.resize(1);
                                      p.changes[0].instanceId = 8;
                                      p.changes[0].parentId = -9;
                                  }),
        roundTrip<S2CPacket<105>>("S2C 105", 1,
                                  [](auto& p)
                                  {
                                      p.items.resize(1);
                                      p.items[0].id = 123456789;
                                      p.items[0].position = vectorOf(7.0f);
                                      p.items[0].rotation = quaternionOf(-1.0f);
                                  }),
        roundTrip<S2CPacket<203>>("S2C 203", 4,
                                  [](auto& p)
                                  {
                                      p.targetUserId = 18446744073709551615ull;
                                      p.gameType = "g1001";
                                      p.mapId = "map_2";
                                      p.attr = "{\"a\":1}";
                                  }),
        roundTrip<C2SPacket<2>>("C2S 2", 1, [](auto& p) { p.data = std::string(300, 'x').c_str(); }),
        roundTrip<C2SPacket<3>>("C2S 3", 8,
                                [](auto& p)
                                {
                                    p.token = "token";
                                    p.nickName = "nick";
                                    p.clientVersion = 20001;
                                    p.userId = 9000000000ull;
                                    p.timestamp = 1700000000123ull;
                                    p.lang = "en_US";
                                    p.clientInfo = "{\"os\":\"linux\"}";
                                    p.requestId = "r-1";
                                }),
        roundTrip<C2SPacket<5>>("C2S 5", 15,
                                [](auto& p)
                                {
                                    p.posX = -1.5f;
                                    p.posY = 2.5f;
                                    p.posZ = -3.5f;
                                    p.yaw = 1.0f;
                                    p.pitch = 2.0f;
                                    p.roll = 3.0f;
                                    p.hitchingToId = -12;
                                    p.standOnPartId = 13;
                                    p.onGround = 1;
                                    p.isMoving = 0;
                                    p.controlVersion = 14;
                                    p.forceSwimMode = 1;
                                    p.forceClimbMode = 2;
                                    p.forceClimbSpeed = 0.5f;
                                    p.forceClimbYaw = -90.0f;
                                }),
        roundTrip<C2SPacket<7>>("C2S 7", 3,
                                [](auto& p)
                                {
                                    p.posX = 4.0f;
                                    p.posY = -5.0f;
                                    p.posZ = 6.0f;
                                }),
        roundTrip<C2SPacket<8>>("C2S 8", 1, [](auto& p) { p.clientTime = 123456; }),
        roundTrip<C2SPacket<9>>("C2S 9", 2,
                                [](auto& p)
                                {
                                    p.timeDelta = 25;
                                    p.clientTime = 654321;
                                }),
        roundTrip<C2SPacket<10>>("C2S 10", 1,
                                 [](auto& p)
                                 {
                                     p.parts.resize(2);
                                     p.parts[0].partId = 31;
                                     p.parts[0].position = vectorOf(3.0f);
                                     p.parts[0].rotation = quaternionOf(0.25f);
                                     p.parts[0].linearVelocity = vectorOf(-3.0f);
                                     p.parts[0].angularVelocity = vectorOf(9.0f);
                                     p.parts[1].partId = -32;
                                 }),
        roundTrip<C2SPacket<11>>("C2S 11", 1, [](auto& p) { p.partIds = {1, 2, 1, 3}; }),
        roundTrip<C2SPacket<29>>("C2S 29", 1, [](auto& p) { p.value = 29; }),
    };
}
}

TEST(PacketCatalogue, EveryTypeReadsBackWhatWasWritten)
{
    for (const RoundTripRow& row : roundTripRows())
    {
        SCOPED_TRACE(row.name);
        row.check();
    }
    // Without fields the packet is its id alone.
    EXPECT_EQ(C2SPacketLogout::s_writers.size(), 0u);
}

TEST(PacketFactory, CreatesEachDirectionsClassesByIdAndNothingElse)
{
    registerPacketTypes();
    for (unsigned short id : {0, 12, 200})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(S2CDataPacketFactory::instance().create(id), nullptr);
    }
    const std::unique_ptr<DataPacket> serverFive(S2CDataPacketFactory::instance().create(5));
    const std::unique_ptr<DataPacket> clientFive(C2SDataPacketFactory::instance().create(5));
    ASSERT_NE(serverFive, nullptr);
    ASSERT_NE(clientFive, nullptr);
    const DataPacket& server = *serverFive;
    const DataPacket& client = *clientFive;
    EXPECT_EQ(typeid(server), typeid(S2CPacket<5>));
    EXPECT_EQ(typeid(client), typeid(C2SPacket<5>));

    const struct
    {
        UFactory<DataPacket, unsigned short>& factory;
        std::vector<unsigned short> ids;
    } directions[] = {
        {S2CDataPacketFactory::instance(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 59, 100, 101, 102, 103, 104, 105, 203}},
        {C2SDataPacketFactory::instance(), {2, 3, 4, 5, 7, 8, 9, 10, 11, 29}},
    };
    for (const auto& direction : directions)
        for (unsigned short id : direction.ids)
        {
            SCOPED_TRACE(id);
            const std::unique_ptr<DataPacket> packet(direction.factory.create(id));
            ASSERT_NE(packet, nullptr);
            EXPECT_EQ(packet->getPacketId(), id);
            EXPECT_EQ(packet->getChannel(), 1);
            EXPECT_FALSE(packet->isConnEvent());
            EXPECT_EQ(packet->senderGuid, 0u);
        }
}

TEST(PacketFactory, LaterConstructionsAndRegistrationsAddNoFieldEntries)
{
    registerPacketTypes();
    const std::size_t loginFields = C2SPacketLogin::s_writers.size();
    const std::size_t recordFields = S2CPacketCreateInstances::InstanceInfo::s_readers.size();
    EXPECT_EQ(loginFields, 8u);
    EXPECT_EQ(recordFields, 5u);

    registerPacketTypes();
    const C2SPacketLogin again;
    const S2CPacketCreateInstances::InstanceInfo record;
    EXPECT_EQ(C2SPacketLogin::s_writers.size(), loginFields);
    EXPECT_EQ(C2SPacketLogin::s_readers.size(), loginFields);
    EXPECT_EQ(S2CPacketCreateInstances::InstanceInfo::s_readers.size(), recordFields);
    // A later object still starts from the initial values.
    EXPECT_TRUE(again.token.empty());
    EXPECT_EQ(again.userId, 0u);
}

namespace
{
struct GoldenRow
{
    std::string name;
    std::function<void()> check;
};

// Written at a byte boundary to the bytes given, read back from them equal, and refused from any
// shorter part of them. Every field holds a distinct value, so that two fields swapped or one
// dropped changes the bytes.
template <typename T>
GoldenRow golden(std::string name, std::string hex, std::function<void(T&)> fill)
{
    return {std::move(name), [hex = std::move(hex), fill]
            {
                T original;
                fill(original);
                EXPECT_EQ(PacketTests::hexOf(framed(original)), hex);
                BitStream received = PacketTests::streamOf(hex);
                EXPECT_TRUE(readFramed<T>(received, 0) == original);
                EXPECT_LT(received.GetNumberOfUnreadBits(), 8u);
                // Every shorter message lacks a bit of some field and is refused.
                for (std::size_t length = 0; length * 3 < hex.size(); ++length)
                {
                    SCOPED_TRACE(length);
                    BitStream cut = PacketTests::streamOf(hex.substr(0, length * 3));
                    EXPECT_THROW(readFramed<T>(cut, 0), std::logic_error);
                }
            }};
}

std::vector<GoldenRow> goldenRows()
{
    const ZEPH::Vector3 position(1.0f, -2.0f, 3.5f);
    const ZEPH::Vector3 velocity(0.5f, -9.75f, 0.25f);
    const ZEPH::Quaternion rotation(0.5f, -0.25f, 0.125f, 2.0f);
    return {
        golden<S2CPacket<1>>("S2C 1", "01 02 68 69", [](auto& p) { p.data = "hi"; }),
        golden<S2CPacket<2>>("S2C 2", "02 05 80",
                             [](auto& p)
                             {
                                 p.resultCode = -3;
                                 p.needShowLuaErrorMessage = true;
                             }),
        golden<S2CPacket<3>>("S2C 3", "03 02 14 80 01 05 01 D7 04 04 FE FF 03 FF FF 03",
                             [](auto& p)
                             {
                                 p.blocks.resize(2);
                                 p.blocks[0].x = 10;
                                 p.blocks[0].y = 64;
                                 p.blocks[0].z = -3;
                                 p.blocks[0].blockId = 1;
                                 p.blocks[1].x = -300;
                                 p.blocks[1].y = 2;
                                 p.blocks[1].z = 32767;
                                 p.blocks[1].blockId = 65535;
                             }),
        golden<S2CPacket<4>>("S2C 4",
                             "04 A4 10 00 00 C0 3F 00 00 00 C0 00 00 50 40 00 "
                             "00 B4 42 00 00 34 C2 00 00 00 3F 0D 80 80 80 80 "
                             "80 20 01 00 02 03 00 00 40 3F 00 00 34 43",
                             [](auto& p)
                             {
                                 p.entityId = 1042;
                                 p.posX = 1.5f;
                                 p.posY = -2.0f;
                                 p.posZ = 3.25f;
                                 p.yaw = 90.0f;
                                 p.pitch = -45.0f;
                                 p.roll = 0.5f;
                                 p.hitchingToId = -7;
                                 p.standOnPartId = 1ull << 40;
                                 p.isMoving = 1;
                                 p.onGround = 0;
                                 p.forceSwimMode = 2;
                                 p.forceClimbMode = 3;
                                 p.forceClimbSpeed = 0.75f;
                                 p.forceClimbYaw = 180.0f;
                             }),
        golden<S2CPacket<5>>("S2C 5", "05 0E 00 00 C8 42",
                             [](auto& p)
                             {
                                 p.entityId = 7;
                                 p.hp = 100.0f;
                             }),
        golden<S2CPacket<6>>("S2C 6", "06 10 00 00 A0 BF",
                             [](auto& p)
                             {
                                 p.entityId = 8;
                                 p.vp = -1.25f;
                             }),
        golden<S2CPacket<7>>("S2C 7", "07 81 04", [](auto& p) { p.controlVersion = 513; }),
        golden<S2CPacket<8>>("S2C 8", "08 CA 01", [](auto& p) { p.resultCode = 101; }),
        golden<S2CPacket<9>>("S2C 9", "09 02 03 D8 04 FF F0 04 FE FF FF FF 0F FF FF FF FF 0F 0E",
                             [](auto& p)
                             {
                                 p.value1 = 1;
                                 p.value2 = -2;
                                 p.value3 = 300;
                                 p.value4 = -40000;
                                 p.value5 = 2147483647;
                                 p.value6 = -2147483647 - 1;
                                 p.value7 = 7;
                             }),
        golden<S2CPacket<10>>("S2C 10", "0A 2A 00 00 80 3F 00 00 00 40 00 00 40 40 50 01",
                              [](auto& p)
                              {
                                  p.entityId = 21;
                                  p.targetX = 1.0f;
                                  p.targetY = 2.0f;
                                  p.targetZ = 3.0f;
                                  p.forceTicks = 40;
                                  p.isSimpleMove = 1;
                              }),
        golden<S2CPacket<11>>("S2C 11", "0B 11 80 D0 AC F3 0E",
                              [](auto& p)
                              {
                                  p.timeDelta = 17;
                                  p.serverTime = 4000000000u;
                              }),
        golden<S2CPacket<59>>("S2C 59", "3B 01 A0 BC 02",
                              [](auto& p)
                              {
                                  p.success = 1;
                                  p.serverVersion = 20240;
                              }),
        golden<S2CPacket<100>>("S2C 100",
                               "64 02 D0 0F 09 02 03 00 00 00 00 00 00 00 FC FF "
                               "FF FF FF FF FF FF 04 50 61 72 74 02 09 03 31 2C "
                               "32 C8 01 01 74 D2 0F 00 00 01 4D 00",
                               [](auto& p)
                               {
                                   p.instances.resize(2);
                                   p.instances[0].instanceId = 1000;
                                   p.instances[0].parentId = -5;
                                   p.instances[0].childIds = {3, -4};
                                   p.instances[0].className = "Part";
                                   p.instances[0].properties.resize(2);
                                   p.instances[0].properties[0].index = 9;
                                   p.instances[0].properties[0].value = "1,2";
                                   p.instances[0].properties[1].index = 200;
                                   p.instances[0].properties[1].value = "t";
                                   p.instances[1].instanceId = 1001;
                                   p.instances[1].className = "M";
                               }),
        golden<S2CPacket<101>>("S2C 101",
                               "65 03 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 "
                               "00 00 00 00 00 00 00 00 00 40",
                               [](auto& p) { p.instanceIds = {-1, 0, 1ll << 62}; }),
        golden<S2CPacket<102>>("S2C 102", "66 01 99 01 02 04 4E 61 6D 65 01 78 01 41 00",
                               [](auto& p)
                               {
                                   p.changes.resize(1);
                                   p.changes[0].instanceId = -77;
                                   p.changes[0].properties.resize(2);
                                   p.changes[0].properties[0].name = "Name";
                                   p.changes[0].properties[0].value = "x";
                                   p.changes[0].properties[1].name = "A";
                               }),
        golden<S2CPacket<103>>("S2C 103",
                               "67 01 05 6E 00 00 80 3F 00 00 00 C0 00 00 60 40 "
                               "00 00 00 3F 00 00 80 BE 00 00 00 3E 00 00 00 40 "
                               "00 00 00 3F 00 00 1C C1 00 00 80 3E 00 00 80 BF "
                               "00 00 00 40 00 00 60 C0",
                               [=](auto& p)
                               {
                                   p.parts.resize(1);
                                   p.parts[0].interpolationTicks = -3;
                                   p.parts[0].partId = 55;
                                   p.parts[0].position = position;
                                   p.parts[0].rotation = rotation;
                                   p.parts[0].linearVelocity = velocity;
                                   p.parts[0].angularVelocity = -position;
                               }),
        golden<S2CPacket<104>>("S2C 104", "68 02 10 11 14 16",
                               [](auto& p)
                               {
                                   p.changes.resize(2);
                                   p.changes[0].instanceId = 8;
                                   p.changes[0].parentId = -9;
                                   p.changes[1].instanceId = 10;
                                   p.changes[1].parentId = 11;
                               }),
        golden<S2CPacket<105>>("S2C 105",
                               "69 01 AA B4 DE 75 00 00 80 3F 00 00 00 C0 00 00 "
                               "60 40 00 00 00 3F 00 00 80 BE 00 00 00 3E 00 00 "
                               "00 40",
                               [=](auto& p)
                               {
                                   p.items.resize(1);
                                   p.items[0].id = 123456789;
                                   p.items[0].position = position;
                                   p.items[0].rotation = rotation;
                               }),
        golden<S2CPacket<203>>("S2C 203",
                               "CB 01 FF FF FF FF FF FF FF FF FF 01 02 67 31 02 "
                               "6D 32 02 7B 7D",
                               [](auto& p)
                               {
                                   p.targetUserId = 18446744073709551615ull;
                                   p.gameType = "g1";
                                   p.mapId = "m2";
                                   p.attr = "{}";
                               }),
        golden<C2SPacket<2>>("C2S 2", "02 01 78", [](auto& p) { p.data = "x"; }),
        golden<C2SPacket<3>>("C2S 3",
                             "03 02 74 6B 01 6E A1 9C 01 80 B4 C4 C3 21 FB D0 "
                             "95 FF BC 31 02 65 6E 02 7B 7D 02 72 31",
                             [](auto& p)
                             {
                                 p.token = "tk";
                                 p.nickName = "n";
                                 p.clientVersion = 20001;
                                 p.userId = 9000000000ull;
                                 p.timestamp = 1700000000123ull;
                                 p.lang = "en";
                                 p.clientInfo = "{}";
                                 p.requestId = "r1";
                             }),
        golden<C2SPacket<4>>("C2S 4", "04", [](auto&) {}),
        golden<C2SPacket<5>>("C2S 5",
                             "05 00 00 C0 BF 00 00 20 40 00 00 60 C0 00 00 80 "
                             "3F 00 00 00 40 00 00 40 40 17 0D 01 00 0E 02 03 "
                             "00 00 00 3F 00 00 B4 C2",
                             [](auto& p)
                             {
                                 p.posX = -1.5f;
                                 p.posY = 2.5f;
                                 p.posZ = -3.5f;
                                 p.yaw = 1.0f;
                                 p.pitch = 2.0f;
                                 p.roll = 3.0f;
                                 p.hitchingToId = -12;
                                 p.standOnPartId = 13;
                                 p.onGround = 1;
                                 p.isMoving = 0;
                                 p.controlVersion = 14;
                                 p.forceSwimMode = 2;
                                 p.forceClimbMode = 3;
                                 p.forceClimbSpeed = 0.5f;
                                 p.forceClimbYaw = -90.0f;
                             }),
        golden<C2SPacket<7>>("C2S 7", "07 00 00 80 40 00 00 A0 C0 00 00 C0 40",
                             [](auto& p)
                             {
                                 p.posX = 4.0f;
                                 p.posY = -5.0f;
                                 p.posZ = 6.0f;
                             }),
        golden<C2SPacket<8>>("C2S 8", "08 C0 C4 07", [](auto& p) { p.clientTime = 123456; }),
        golden<C2SPacket<9>>("C2S 9", "09 19 F1 F7 27",
                             [](auto& p)
                             {
                                 p.timeDelta = 25;
                                 p.clientTime = 654321;
                             }),
        golden<C2SPacket<10>>("C2S 10",
                              "0A 01 3D 00 00 80 3F 00 00 00 C0 00 00 60 40 00 "
                              "00 00 3F 00 00 80 BE 00 00 00 3E 00 00 00 40 00 "
                              "00 00 3F 00 00 1C C1 00 00 80 3E 00 00 80 BF 00 "
                              "00 00 40 00 00 60 C0",
                              [=](auto& p)
                              {
                                  p.parts.resize(1);
                                  p.parts[0].partId = -31;
                                  p.parts[0].position = position;
                                  p.parts[0].rotation = rotation;
                                  p.parts[0].linearVelocity = velocity;
                                  p.parts[0].angularVelocity = -position;
                              }),
        golden<C2SPacket<11>>("C2S 11",
                              "0B 04 01 00 00 00 00 00 00 00 02 00 00 00 00 00 "
                              "00 00 01 00 00 00 00 00 00 00 03 00 00 00 00 00 "
                              "00 00",
                              [](auto& p) { p.partIds = {1, 2, 1, 3}; }),
        golden<C2SPacket<29>>("C2S 29", "1D 1D", [](auto& p) { p.value = 29; }),
    };
}
}

TEST(PacketCatalogue, EveryTypeWritesAndReadsItsGoldenBytes)
{
    for (const GoldenRow& row : goldenRows())
    {
        SCOPED_TRACE(row.name);
        row.check();
    }
}
