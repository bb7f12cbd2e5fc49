/*
 * Runs a real server and the client's network singleton in one process and checks that world
 * packets sent by the server change the client's instance tree. The fixture starts the server,
 * connects the client and waits until both ends know of the connection. After that the client
 * makes progress only while the test ticks it, so each expectation waits on a condition through
 * tickUntil. The single scenario builds a small model, renames and moves its parts, then deletes
 * it.
 */
#include "tests/client/network/WorldPacketHandlersSupport.h"

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/world/BasePart.h"
#include "platform/rudp/PeerTestHooks.h"
#include "tests/support/gameserver/TestGameServer.h"

#include <chrono>
#include <functional>
#include <thread>

// The world packets from the test game server through the transport and the client's registry.
namespace ClientNetworkTest
{
namespace
{
using namespace std::chrono_literals;
using QUADRON::Instance;

class WorldPacketServer : public WorldPacketFixture
{
protected:
    void SetUp() override
    {
        WorldPacketFixture::SetUp();
        // The time scale is set through a static hook, not on the server or the client, so it
        // outlasts the test unless TearDown puts 1.0 back.
        RakNet::PeerTestHooks::setTimeScale(0.02);
        ASSERT_TRUE(server.start());
        network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
        // connect only starts the login; the state changes while the client is ticked. The
        // server's client list is a second condition, because the tests take clients()[0] from it
        // and it may fill at another moment.
        ASSERT_TRUE(tickUntil([this] { return network->state == ClientNetwork::emStateConnected; }));
        ASSERT_TRUE(server.waitUntil([this] { return !server.clients().empty(); }, 5s));
    }
    void TearDown() override
    {
        ZEPH::Singleton<ClientNetwork>::destroy();
        server.stop();
        RakNet::PeerTestHooks::setTimeScale(1.0);
        WorldPacketFixture::TearDown();
    }

    // Ticks the client about once a millisecond until the condition holds or five seconds have
    // passed. The condition is asked once more at the end, so one that comes true during the last
    // tick still counts, and a timeout returns false instead of hanging the test.
    bool tickUntil(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!condition() && std::chrono::steady_clock::now() < until)
        {
            network->tick();
            std::this_thread::sleep_for(1ms);
        }
        return condition();
    }

    static QUADRON::S2CPacketCreateInstances::InstanceInfo instanceRecord(std::int64_t id, std::int64_t parentId,
                                                                          const char* className)
    {
        QUADRON::S2CPacketCreateInstances::InstanceInfo info;
        info.instanceId = id;
        info.parentId = parentId;
        info.className = className;
        return info;
    }

    TestSupport::TestGameServer server;
};

TEST_F(WorldPacketServer, TheClientsTreeFollowsTheServersScenario)
{
    // A model with two parts, the second listed by the model before it exists.
    auto create = make<QUADRON::S2CPacketCreateInstances>();
    auto model = instanceRecord(100, 0, "Model");
    model.childIds.push_back(102);
    // Another client simulates the second part, which the server moves.
    auto simulatedElsewhere = instanceRecord(102, 100, "Part");
    simulatedElsewhere.properties.resize(1);
    simulatedElsewhere.properties[0].index = ::ClassDB::getClassProperty("Part", "networkOwner")->getIndex();
    simulatedElsewhere.properties[0].value = "9";
    // The child goes into the list ahead of its parent, so building must cope with a record whose
    // parent id, 100, is not there yet.
    create->instances.push_back(simulatedElsewhere);
    create->instances.push_back(model);
    create->instances.push_back(instanceRecord(101, 100, "Part"));
    auto rename = make<QUADRON::S2CPacketChangePropertys>();
    rename->changes.resize(1);
    rename->changes[0].instanceId = 101;
    rename->changes[0].properties.resize(1);
    rename->changes[0].properties[0].name = "name";
    rename->changes[0].properties[0].value = "door";
    auto move = make<QUADRON::S2CPacketUpdatePhysicalData>();
    move->parts.resize(1);
    move->parts[0].partId = 102;
    move->parts[0].position = ZEPH::Vector3(5.0f, 70.0f, -3.0f);
    move->parts[0].rotation = ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    server.sendPackets(server.clients()[0], {create, rename, move});

    // The move is the last packet of the three, so its effect is the one to wait for; the tree and
    // the new name are then checked without further ticks.
    ASSERT_TRUE(tickUntil([] {
        auto* part = QUADRON::BasePart::fromInstance(Instance::getByInstanceId(102));
        return part != nullptr && part->getPosition() == ZEPH::Vector3(5.0f, 70.0f, -3.0f);
    }));
    Instance* built = Instance::getByInstanceId(100);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getParent(), root);
    // Part 102 is tied to the model twice, by the model's child list and by its own parent id, yet
    // it counts as one child.
    ASSERT_EQ(built->getChildrenCount(), 2u);
    EXPECT_EQ(Instance::getByInstanceId(101)->getParent(), built);
    EXPECT_EQ(Instance::getByInstanceId(102)->getParent(), built);
    EXPECT_EQ(Instance::getByInstanceId(101)->getName(), "door");

    auto removal = make<QUADRON::S2CPacketDeleteInstances>();
    removal->instanceIds.push_back(100);
    server.sendPackets(server.clients()[0], {removal});
    ASSERT_TRUE(tickUntil([this] {
        // Removal is finished by the scene manager's remove list, which the test works off on each
        // turn of the wait.
        quadron->world->getSceneManager()->processRemoveList();
        return Instance::getByInstanceId(100) == nullptr;
    }));
    // The packet named only the model, 100; both parts have to go with it.
    EXPECT_EQ(Instance::getByInstanceId(101), nullptr);
    EXPECT_EQ(Instance::getByInstanceId(102), nullptr);
    EXPECT_EQ(root->findFirstChildOfClass("Model"), nullptr);
}
}
}
