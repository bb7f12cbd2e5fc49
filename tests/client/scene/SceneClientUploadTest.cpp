/*
 * Checks how the client reports the movement of blocks it owns. Moving such a block queues it in
 * the scene, and uploadPhysicalData, called directly or through tick, turns the queue into one
 * packet and hands it to the sender callback. UploadTest puts its own callback there and collects
 * the packets in sent, where the tests look at the records or at the bytes they write. A block is
 * queued only if its network owner equals the local owner id, which SetUp must set before blocks
 * are moved.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "logic/network/PacketCatalogue.h"
#include "platform/rudp/BitStream.h"
#include "tests/logic/network/PacketTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>

namespace SceneClientTest
{
namespace
{
constexpr std::int64_t kThisClient = 77;

class UploadTest : public SceneClientFixture
{
protected:
    void SetUp() override
    {
        SceneClientFixture::SetUp();
        QUADRON::BasePart::setLocalOwnerId(kThisClient);
        client->setPhysicalDataSender([this](std::shared_ptr<QUADRON::DataPacket> packet)
                                      { sent.push_back(std::move(packet)); });
    }

    void TearDown() override
    {
        // The local owner id is set on the BasePart class and not on an object, so it would
        // otherwise carry over into later tests.
        QUADRON::BasePart::forgetLocalOwnerId();
        SceneClientFixture::TearDown();
    }

    // An owned physical block with its body at the position; the queue is emptied after it was placed.
    PartTest::BoxPart* ownedPart(std::int64_t id, const ZEPH::Vector3& position)
    {
        PartTest::BoxPart* part = addPart(position);
        part->setInstanceID(id);
        part->setNetworkOwner(static_cast<std::uint64_t>(kThisClient));
        // This drains the whole queue, not just the entries of the new block. A test with several
        // blocks therefore has to create them all before it moves the first, or that move is
        // thrown away with sent.
        client->uploadPhysicalData();
        sent.clear();
        return part;
    }

    // Uses EXPECT because a fatal assertion cannot return from a function with a result. If the
    // packet is missing or of another type, the caller gets an empty one and goes on. The
    // reference is good only until sent is cleared.
    const QUADRON::C2SPacketUpdatePhysicalData& onlyPacket()
    {
        EXPECT_EQ(sent.size(), 1u);
        static const QUADRON::C2SPacketUpdatePhysicalData none;
        const auto* packet = sent.empty() ? nullptr : dynamic_cast<const QUADRON::C2SPacketUpdatePhysicalData*>(sent.back().get());
        return packet != nullptr ? *packet : none;
    }

    static std::string wireOf(const QUADRON::DataPacket& packet)
    {
        RakNet::BitStream stream;
        packet.write(&stream);
        return PacketTests::hexOf(stream, "");
    }

    std::vector<std::shared_ptr<QUADRON::DataPacket>> sent;
};

TEST_F(UploadTest, OneMovedBlockIsOneRecordInTheWireFormOfPacketTen)
{
    PartTest::BoxPart* part = ownedPart(5, ZEPH::Vector3(0, 0, 0));
    btRigidBody* body = btRigidBody::upcast(part->getCollider());
    ASSERT_NE(body, nullptr);
    body->setLinearVelocity(btVector3(0.5f, 0.0f, 0.0f));
    body->setAngularVelocity(btVector3(0.0f, 0.0f, 1.0f));
    // The move is what puts the block in the queue; the velocities are read from its Bullet body.
    part->setPosition(ZEPH::Vector3(1, 2, 3));
    client->tick();

    const auto& packet = onlyPacket();
    EXPECT_EQ(packet.getPacketId(), 10);
    EXPECT_EQ(packet.getChannel(), 1);
    ASSERT_EQ(packet.parts.size(), 1u);
    const std::string wire = wireOf(packet);
    // One byte for the count, one for the id and 13 * 4 for the floats make 54, at two hex digits
    // each. The packet id is not among them: the 0A below is the block's id, not packet 10.
    EXPECT_EQ(wire.size(), 54u * 2);
    // Count 1, id 5 as ZigZag 10, then the 13 floats: position, rotation w x y z, linear, angular.
    const std::string floats = "0000803F" "00000040" "00004040" "0000803F" "00000000" "00000000" "00000000"
                               "0000003F" "00000000" "00000000" "00000000" "00000000" "0000803F";
    EXPECT_EQ(wire, "010A" + floats);

    // Packs the same values as little-endian 32-bit floats outside the program, so the expected
    // string does not rest on hand-written hex alone. Without python3 the test fails; it is not
    // skipped.
    std::string reference;
    if (!PacketTests::runCommand("/usr/bin/python3 -c \"import struct,sys; sys.stdout.write(struct.pack('<13f', "
                                 "1, 2, 3, 1, 0, 0, 0, 0.5, 0, 0, 0, 0, 1).hex().upper())\"",
                                 reference))
        GTEST_FAIL() << "python3 is not available to cross-check the floats";
    EXPECT_EQ(floats, reference);
}

TEST_F(UploadTest, IdsAndCountsTakeTheirVariableLengthForms)
{
    struct Case
    {
        std::int64_t id;
        const char* idBytes;
    };
    // ZigZag maps n to 2n, or to -2n - 1 when negative, so -1 gives 1 and 1 gives 2. -65 gives
    // 129, which exceeds seven bits: the low seven with the continuation bit make 81, and the rest
    // follows as 01.
    for (const Case& c : {Case{-1, "01"}, Case{1, "02"}, Case{-65, "8101"}})
    {
        SCOPED_TRACE(c.id);
        PartTest::BoxPart* part = ownedPart(c.id, ZEPH::Vector3(0, 0, 0));
        part->setPosition(ZEPH::Vector3(0, 1, 0));
        client->uploadPhysicalData();
        EXPECT_EQ(wireOf(onlyPacket()).substr(0, 2 + std::string(c.idBytes).size()), std::string("01") + c.idBytes);
        sent.clear();
        part->destroy();
    }

    PartTest::BoxPart* part = ownedPart(3, ZEPH::Vector3(0, 0, 0));
    // Each move adds an entry even though it is the same block. The count 130 takes two bytes, 82
    // 01, and id 3 becomes 06. Starting at i + 1 makes the first step a real move away from y 0.
    for (int i = 0; i < 130; ++i)
        part->setPosition(ZEPH::Vector3(0, static_cast<float>(i + 1), 0));
    client->uploadPhysicalData();
    EXPECT_EQ(onlyPacket().parts.size(), 130u);
    EXPECT_EQ(wireOf(onlyPacket()).substr(0, 6), "820106") << "count 130, then the first id 3";
}

TEST_F(UploadTest, RepeatsAreSentAndAnIdleTickSendsNothing)
{
    PartTest::BoxPart* part = ownedPart(8, ZEPH::Vector3(0, 0, 0));
    client->tick();
    EXPECT_TRUE(sent.empty()) << "no moved part, no packet";

    part->setPosition(ZEPH::Vector3(4, 0, 0));
    part->setRotation(ZEPH::Vector3(0, 90, 0));
    client->tick();
    const auto& packet = onlyPacket();
    ASSERT_EQ(packet.parts.size(), 2u);
    // The move and the turn each queued an entry, but records are filled at the upload, so even
    // the first already holds the final rotation.
    EXPECT_EQ(packet.parts[0], packet.parts[1]) << "both taken at the upload";
    // A quarter turn about y has the quaternion y part sin 45 degrees, about 0.7071.
    EXPECT_NEAR(packet.parts[0].rotation.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_TRUE(client->getOwnedParts().empty());
    client->tick();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(UploadTest, OnlyBlocksOfThisClientAreQueued)
{
    PartTest::BoxPart* mine = ownedPart(11, ZEPH::Vector3(0, 0, 0));
    PartTest::BoxPart* theirs = ownedPart(12, ZEPH::Vector3(3, 0, 0));
    // The change of owner comes before the move, and neither of them may queue the block.
    theirs->setNetworkOwner(99);
    theirs->setPosition(ZEPH::Vector3(3, 1, 0));
    EXPECT_TRUE(client->getOwnedParts().empty());
    mine->setPosition(ZEPH::Vector3(0, 1, 0));
    EXPECT_EQ(client->getOwnedParts(), std::vector<QUADRON::BasePart*>{mine});
}

TEST_F(UploadTest, ABlockWithoutABodyIsSentWithZeroVelocities)
{
    auto* part = make<PartTest::BoxPart>();
    part->setParent(scene->getRoot());
    part->setNetworkOwner(static_cast<std::uint64_t>(kThisClient));
    // Guards the premise: with a collider present, the zeros below could simply be those of a body
    // at rest.
    ASSERT_EQ(part->getCollider(), nullptr);
    part->setPosition(ZEPH::Vector3(0, 2, 0));
    client->uploadPhysicalData();
    const auto& record = onlyPacket().parts.at(0);
    EXPECT_EQ(record.linearVelocity, ZEPH::Vector3(0, 0, 0));
    EXPECT_EQ(record.angularVelocity, ZEPH::Vector3(0, 0, 0));
    EXPECT_EQ(record.position, ZEPH::Vector3(0, 2, 0));
}

TEST_F(UploadTest, AMirroredMatrixSendsTheRotationOfItsNegation)
{
    PartTest::BoxPart* part = ownedPart(9, ZEPH::Vector3(0, 0, 0));
    // diag(-1, 1, 1) is mirrored; its negation diag(1, -1, -1) is a half turn about x.
    ZEPH::Transform mirrored(ZEPH::Matrix3(-1, 0, 0, 0, 1, 0, 0, 0, 1), ZEPH::Vector3(0, 0, 0));
    part->setWorldTransform(mirrored, false, false, false);
    // If the mirroring were lost on the way in, the checks below would test an ordinary rotation.
    // Negating a 3x3 matrix flips the sign of its determinant, so the negation of a mirrored one
    // is a proper rotation that a quaternion can express.
    ASSERT_LT(part->getWorldTransform().basis.determinant(), 0.0f);
    client->uploadPhysicalData();
    const ZEPH::Quaternion& rotation = onlyPacket().parts.at(0).rotation;
    // A quaternion and its negative mean the same rotation, so x may come out as 1 or -1.
    EXPECT_NEAR(std::fabs(rotation.x), 1.0f, 1e-5f);
    EXPECT_NEAR(rotation.w, 0.0f, 1e-5f);
    EXPECT_NEAR(rotation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(rotation.z, 0.0f, 1e-5f);
}

TEST_F(UploadTest, ABlockDestroyedAfterItMovedIsNotSent)
{
    PartTest::BoxPart* gone = ownedPart(21, ZEPH::Vector3(0, 0, 0));
    PartTest::BoxPart* kept = ownedPart(22, ZEPH::Vector3(2, 0, 0));
    gone->setPosition(ZEPH::Vector3(0, 1, 0));
    kept->setPosition(ZEPH::Vector3(2, 1, 0));
    // Both blocks are in the queue by now. It holds plain pointers, so the entry of this one has
    // to be gone before the upload reads it.
    gone->destroy();
    // The deletion itself waits in the scene manager; a late tick runs it before the upload.
    sceneManager.processRemoveList();
    client->tick();
    const auto& packet = onlyPacket();
    ASSERT_EQ(packet.parts.size(), 1u);
    EXPECT_EQ(packet.parts[0].partId, 22);
}
}
}
