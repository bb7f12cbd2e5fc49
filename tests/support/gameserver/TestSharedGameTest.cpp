/*
 * Tests the shared game at two levels. The first tests call TestSharedGame directly, encode and
 * read back the packets meant for each guid, and compare texts, fields and counts. The last one
 * runs a server with a game scenario and two connected clients, so the same answers travel over
 * the network, and ends the first client's connection in two ways. Entity ids follow the order of
 * logins, so the expected texts depend on who logs in first.
 */
#include "tests/support/gameserver/TestSharedGame.h"

#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"
#include "platform/rudp/PeerTestHooks.h"
#include "tests/support/gameserver/TestGameServer.h"
#include "tests/support/gameserver/TestKitClient.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace TestSupport;
using namespace std::chrono_literals;
using Packets = std::vector<std::shared_ptr<QUADRON::DataPacket>>;

// What one client receives of the answer, read back as that client's reader would.
Packets decode(const std::vector<EncodedPacket>& encoded)
{
    Packets packets;
    for (const EncodedPacket& packet : encoded)
    {
        std::vector<RakNet::BitStream> messages(1);
        // The callback overwrites a single slot, so only the last message of a writer is read
        // back; each packet therefore gets a writer of its own.
        TestBatchWriter writer([&](const RakNet::BitStream& stream) { messages.back() = stream; });
        writer.append(packet);
        writer.flush();
        const RakNet::BitStream& stream = messages.back();
        ReadBatch batch = readBatch(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed(),
                                    QUADRON::S2CDataPacketFactory::instance());
        EXPECT_EQ(batch.error, "");
        packets.insert(packets.end(), batch.packets.begin(), batch.packets.end());
    }
    return packets;
}

std::string scriptText(const std::shared_ptr<QUADRON::DataPacket>& packet)
{
    // The id is checked because static_cast does not verify which packet type it is given.
    EXPECT_EQ(packet->getPacketId(), QUADRON::emS2CScriptPacket);
    const ZEPH::String& text = static_cast<const QUADRON::S2CPacketScriptPacket&>(*packet).data;
    return std::string(text.begin(), text.end());
}

// The reference points into out, so the list must live while it is used; a temporary lasts to the
// end of the full expression, which is enough for decode(). The static empty list makes the answer
// valid for a guid that receives nothing.
const std::vector<EncodedPacket>& toGuid(const std::vector<TestSharedGame::Outgoing>& out, std::uint64_t guid)
{
    static const std::vector<EncodedPacket> none;
    for (const TestSharedGame::Outgoing& each : out)
        if (each.guid == guid)
            return each.packets;
    return none;
}

// The game itself reads only the nickname; the token is there to fill the packet.
QUADRON::C2SPacketLogin loginAs(const char* name)
{
    QUADRON::C2SPacketLogin login;
    login.nickName = name;
    login.token = "token";
    return login;
}

class TestSharedGameTest : public ::testing::Test
{
protected:
    void SetUp() override { QUADRON::registerPacketTypes(); }
    // Two players, map 1, spawn point (0.5, 64, -2) and refusal 6. Each test gets a new fixture,
    // so its first player has entity 1001 again.
    TestSharedGame game{SharedGameRules{2, 1, 0.5f, 64.0f, -2.0f, 6}};
};

TEST_F(TestSharedGameTest, PlayersStartInTheGameAndSeeEachOtherComeAndGo)
{
    const auto first = game.login(11, loginAs("alice"));
    // Alone in the game, the player is the only receiver.
    ASSERT_EQ(first.size(), 1u);
    Packets own = decode(toGuid(first, 11));
    // The login result and the start: no block has changed and there is no other entity yet.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketLoginResult&>(*own[0]).resultCode, 0);
    EXPECT_EQ(scriptText(own[1]), "game_start 1 0.5 64 -2 1001");

    // The second sees the first where it last moved; the first is told of the second.
    QUADRON::C2SPacketPlayerMovement moved;
    moved.posX = 3.25f, moved.posY = 64.0f, moved.posZ = -2.0f, moved.yaw = 90.0f;
    // Nobody else is there to be told, but the position is stored and shows up in the entity_add
    // text below.
    EXPECT_TRUE(game.move(11, moved).empty());
    // Both the space and the line break must turn into '_', or the name would not stay one word.
    const auto second = game.login(22, loginAs("bob b\n"));
    own = decode(toGuid(second, 22));
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(scriptText(own[1]), "game_start 1 0.5 64 -2 1002");
    EXPECT_EQ(scriptText(own[2]), "entity_add 1001 3.25 64 -2 90 alice");
    const Packets told = decode(toGuid(second, 11));
    ASSERT_EQ(told.size(), 1u);
    // The newcomer has not moved, so it is shown at the spawn point with yaw 0.
    EXPECT_EQ(scriptText(told[0]), "entity_add 1002 0.5 64 -2 0 bob_b_");

    const auto left = game.leave(11);
    ASSERT_EQ(left.size(), 1u);
    const Packets gone = decode(toGuid(left, 22));
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(scriptText(gone[0]), "entity_remove 1001");
    EXPECT_FALSE(game.isPlayer(11));
    // Leaving twice is harmless: the second call finds no player and gives an empty list.
    EXPECT_TRUE(game.leave(11).empty());
}

TEST_F(TestSharedGameTest, MovesAndBlockChangesReachOnlyTheOthers)
{
    game.login(11, loginAs("a"));
    game.login(22, loginAs("b"));
    QUADRON::C2SPacketPlayerMovement moved;
    moved.posX = 1.5f, moved.posY = 65.0f, moved.posZ = 7.0f, moved.yaw = 45.0f, moved.isMoving = 1,
    moved.onGround = 1;
    const auto out = game.move(22, moved);
    ASSERT_EQ(out.size(), 1u);
    const Packets movement = decode(toGuid(out, 11));
    ASSERT_EQ(movement.size(), 1u);
    const auto& state = static_cast<const QUADRON::S2CPacketEntityMovement&>(*movement[0]);
    // Guid 22 logged in second, so its entity is 1002, not the 1001 of the receiver.
    EXPECT_EQ(state.entityId, 1002);
    EXPECT_EQ(ZEPH::Vector3(state.posX, state.posY, state.posZ), ZEPH::Vector3(1.5f, 65.0f, 7.0f));
    EXPECT_EQ(state.yaw, 45.0f);
    EXPECT_EQ(state.isMoving, 1);
    EXPECT_EQ(state.onGround, 1);

    std::vector<TestSharedGame::Outgoing> changed;
    std::string error;
    ASSERT_TRUE(game.script(11, "dig 2 63 -5", changed, error)) << error;
    const Packets blocks = decode(toGuid(changed, 22));
    ASSERT_EQ(blocks.size(), 1u);
    const auto& update = static_cast<const QUADRON::S2CPacketUpdateBlocks&>(*blocks[0]);
    ASSERT_EQ(update.blocks.size(), 1u);
    EXPECT_EQ(update.blocks[0].x, 2);
    EXPECT_EQ(update.blocks[0].y, 63);
    EXPECT_EQ(update.blocks[0].z, -5);
    // A dig names no block id and is sent as id 0.
    EXPECT_EQ(update.blocks[0].blockId, 0);
    EXPECT_TRUE(toGuid(changed, 11).empty());

    // A player who joins later finds the changes made before it.
    game.leave(22);
    // Only guid 11 is left, so the placed block reaches nobody now but is still recorded for the
    // next login.
    ASSERT_TRUE(game.script(11, "place 1 64 1 5", changed, error)) << error;
    const Packets rejoined = decode(toGuid(game.login(33, loginAs("c")), 33));
    // The login result, the start, one packet with both block changes, and the entity of guid 11.
    ASSERT_EQ(rejoined.size(), 4u);
    const auto& known = static_cast<const QUADRON::S2CPacketUpdateBlocks&>(*rejoined[2]);
    ASSERT_EQ(known.blocks.size(), 2u);
    // Blocks come sorted by position and not by time: (1, 64, 1) precedes (2, 63, -5), so the
    // placed block is first although the dig was earlier.
    EXPECT_EQ(known.blocks[0].blockId, 5);
    EXPECT_EQ(known.blocks[1].blockId, 0);
}

TEST_F(TestSharedGameTest, AFullGameRefusesAndBadTextsAreRefused)
{
    game.login(11, loginAs("a"));
    game.login(22, loginAs("b"));
    const auto third = game.login(33, loginAs("c"));
    ASSERT_EQ(third.size(), 1u);
    const Packets refused = decode(toGuid(third, 33));
    // A refused player gets the result alone, with no start and no entities.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketLoginResult&>(*refused[0]).resultCode, 6);
    EXPECT_FALSE(game.isPlayer(33));
    // A player's login again is answered again and changes nothing.
    EXPECT_EQ(decode(toGuid(game.login(11, loginAs("a")), 11)).size(), 3u);
    EXPECT_EQ(game.playerCount(), 2u);

    struct Case
    {
        std::uint64_t guid;
        const char* text;
    };
    // Wrong word counts, a coordinate beyond 16 bits, a negative id for an unsigned type, letters
    // for numbers and an unknown verb. The last text is well formed but comes from guid 33, which
    // was refused above and is no player.
    for (const Case& bad : {Case{11, ""}, Case{11, "dig 1 2"}, Case{11, "dig 1 2 3 4"}, Case{11, "dig 1 2 40000"},
                            Case{11, "place 1 2 3 -1"}, Case{11, "dig a b c"}, Case{11, "jump 1 2 3"},
                            Case{33, "dig 1 2 3"}})
    {
        SCOPED_TRACE(bad.text);
        std::vector<TestSharedGame::Outgoing> out;
        std::string error;
        EXPECT_FALSE(game.script(bad.guid, bad.text, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
}

// Two clients of the kit in one game on the server; the first leaves with notice or drops
// silently, and either way the second learns that its entity is gone.
class TestGameServerSharedGame : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Set before the server starts. The setting is static and would carry over into later
        // tests, so TearDown() puts it back once the server has stopped.
        RakNet::PeerTestHooks::setTimeScale(0.05);
        TestScenario scenario;
        std::string error;
        // Two players on map 1 with spawn point (0, 64, 0); without a sixth word the refusal stays
        // at its default.
        ASSERT_TRUE(TestScenario::parse("game 2 1 0 64 0\n", scenario, error)) << error;
        server.setScenario(scenario);
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        server.stop();
        RakNet::PeerTestHooks::setTimeScale(1.0);
    }

    TestGameServer server;
};

TEST_P(TestGameServerSharedGame, TwoClientsPlayAndTheSecondLearnsTheFirstIsGone)
{
    const bool silently = GetParam();
    // Held by pointer so that it can be destroyed in the middle of the test while the second
    // client lives on.
    auto first = std::make_unique<TestKitClient>();
    TestKitClient second;
    const std::uint64_t serverGuid = first->connect(server.port());
    ASSERT_NE(serverGuid, RakNet::UNASSIGNED_RAKNET_GUID.g);
    ASSERT_NE(second.connect(server.port()), RakNet::UNASSIGNED_RAKNET_GUID.g);
    const QUADRON::C2SPacketLogin a = loginAs("a"), b = loginAs("b");
    first->send({&a});
    // Waiting for this answer before the second login fixes the ids, 1001 for the first client and
    // 1002 for the second. It also leaves only the later entity_add for the next receive.
    ASSERT_EQ(first->receivePackets().packets.size(), 2u);
    second.send({&b});
    EXPECT_EQ(second.receivePackets().packets.size(), 3u);
    const ReadBatch added = first->receivePackets();
    ASSERT_EQ(added.packets.size(), 1u);
    EXPECT_EQ(scriptText(added.packets[0]), "entity_add 1002 0 64 0 0 b");

    // A movement packet cut after its first field is logged and dropped; the game goes on.
    RakNet::BitStream cut;
    const std::uint8_t bytes[] = {BatchIdentifier, 0x05, 0x00, 0x00, 0x80};
    cut.WriteBits(bytes, 40, false);
    // Goes through the peer directly, because the kit's send() takes packet objects and would
    // encode a complete one.
    first->peer().Send(&cut, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 1,
                       RakNet::AddressOrGUID{RakNet::RakNetGUID{serverGuid, 0}, RakNet::UNASSIGNED_SYSTEM_ADDRESS},
                       false, 0);
    QUADRON::C2SPacketScriptPacket dig;
    dig.data = "dig 0 63 1";
    first->send({&dig});
    const ReadBatch block = second.receivePackets();
    // Exactly one packet: the dig arrives, and nothing of the cut movement was passed on.
    ASSERT_EQ(block.packets.size(), 1u);
    EXPECT_EQ(block.packets[0]->getPacketId(), QUADRON::emS2CUpdateBlocks);
    const auto messages = server.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const TestGameServer::ReceivedMessage& message) { return !message.error.empty(); }));

    // The silent client stays alive but stops answering, so no notice tells the server that it is
    // gone. The other one shuts down, allowing up to 300 ms for its notice to go out, and is then
    // destroyed.
    if (silently)
        first->peer().SetSilentForTesting(true);
    else
    {
        first->peer().Shutdown(300, 0, RakNet::LOW_PRIORITY);
        first.reset();
    }
    // Both ways of leaving must end in the same single packet.
    const ReadBatch gone = second.receivePackets();
    ASSERT_EQ(gone.packets.size(), 1u) << gone.error;
    EXPECT_EQ(scriptText(gone.packets[0]), "entity_remove 1001");
}

// Bool() runs the test twice: false leaves with notice, true drops silently.
INSTANTIATE_TEST_SUITE_P(LeavingWithNoticeOrDropping, TestGameServerSharedGame, ::testing::Bool());
}
