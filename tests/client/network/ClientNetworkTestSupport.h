#pragma once

#include "client/app/CGame.h"
#include "client/entity/EntityClient.h"
#include "client/network/ClientNetwork.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/root/Root.h"
#include "engine/thread/ThreadRespondLimits.h"
#include "logic/event/NetworkEvents.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ClientNetworkTest
{
using Trace = std::vector<std::string>;
using QUADRON::ClientNetwork;
using ConnEvent = QUADRON::RaknetInstance::ConnEvent;

// What the shell receives, as "key=text".
class RecordingShell : public GameClient::ShellInterface
{
public:
    void dataReport(const ZEPH::String& eventName, const ZEPH::String& data) override
    {
        reports.push_back(std::string(eventName) + "=" + std::string(data));
    }
    Trace reports;
};

inline std::shared_ptr<QUADRON::DataPacket> connEventPacket(std::int32_t type, std::uint64_t guid = 77)
{
    return std::make_shared<QUADRON::RaknetInstance::ConnEventPacket>(
        ConnEvent{guid, type, RakNet::UNASSIGNED_SYSTEM_ADDRESS});
}

// A network with its application, its top game object, the six network events written into
// one trace, and handlers that record each packet they get and may advance the test clock.
class NetworkFixture : public ::testing::Test
{
protected:
    using ScriptPacket = QUADRON::S2CPacket<QUADRON::emS2CScriptPacket>;
    using LoginResult = QUADRON::S2CPacket<QUADRON::emS2CLoginResult>;

    void SetUp() override
    {
        LogCapture::install();
        GameClient::CGame::Instance()->setShellInterface(&shell);
        GameClient::CGame::Instance()->getStartParameter().enterGameWithTeam = false;
        ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        network = ZEPH::Singleton<ClientNetwork>::create();
        subscribe<QUADRON::NETWORK::NetworkConnectionSuccessfulEvent>("success");
        subscribe<QUADRON::NETWORK::NetworkRetryConnectionEvent>("retry");
        subscribe<QUADRON::NETWORK::NetworkConnectionFailureEvent>("failure");
        subscribe<QUADRON::NETWORK::NetworkConnectionTimeoutEvent>("timeout");
        subscribe<QUADRON::NETWORK::NetworkConnectionKickOutEvent>("kickout");
        subscribe<QUADRON::NETWORK::NetworkConnectionDisconnectEvent>("disconnect");
        network->getHandlerRegistry()->registerHandler<ScriptPacket>(
            [this](std::shared_ptr<ScriptPacket>& packet) { handled(packet.get()); });
        network->getHandlerRegistry()->registerHandler<LoginResult>(
            [this](std::shared_ptr<LoginResult>& packet) { handled(packet.get()); });
    }

    void TearDown() override
    {
        for (QUADRON::EVENT::Subscription& subscription : subscriptions)
            subscription.unsubscribe();
        ZEPH::Singleton<ClientNetwork>::destroy();
        // The player lives in the Quadron's world.
        player.reset();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        world = nullptr;
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(ZEPH::ThreadRespondLimits::DefaultMaxHandleMilliseconds);
        GameClient::CGame::Instance()->setShellInterface(nullptr);
    }

    // A root whose timer is nowMs.
    void createRoot()
    {
        ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
        root->setMicrosecondClock([this] { return nowMs * 1000; });
    }

    // A world whose "player_event" writes "text:value:player" into the global list "events".
    void createWorldWithMainPlayer()
    {
        BindingsTest::addScriptClasses();
        QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
        quadron->worldName = "g1";
        quadron->initWorld("", nullptr);
        world = quadron->world;
        // The player is an instance: scripts receive it through the world's instance writer.
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world), "");
        player = std::make_unique<QUADRON::EntityClientMainPlayer>(nullptr, world, 1);
        quadron->setMainPlayer(player.get());
        runScript("events = {} function player_event(p, text, value) "
                  "events[#events + 1] = text .. ':' .. value .. ':' .. (p ~= nil and 'player' or 'nil') end");
    }

    void runScript(const char* chunk)
    {
        lua_State* L = world->getLuaState();
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    Trace playerEvents()
    {
        Trace events;
        if (world == nullptr)
            return events;
        lua_State* L = world->getLuaState();
        lua_getglobal(L, "events");
        const lua_Integer count = luaL_len(L, -1);
        for (lua_Integer i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, -1, i);
            events.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return events;
    }

    std::shared_ptr<QUADRON::DataPacket> scriptPacket()
    {
        return std::shared_ptr<QUADRON::DataPacket>(new ScriptPacket());
    }

    template <typename EventType>
    void subscribe(const char* name)
    {
        subscriptions.push_back(EventType::subscribe([this, name] { trace.emplace_back(name); }));
    }

    void handled(const QUADRON::DataPacket* packet)
    {
        dispatched.push_back(packet);
        nowMs += packetCostMs;
    }

    RecordingShell shell;
    ClientNetwork* network = nullptr;
    QUADRON::World* world = nullptr; // the Quadron's
    std::unique_ptr<QUADRON::EntityClientMainPlayer> player;
    std::vector<QUADRON::EVENT::Subscription> subscriptions;
    Trace trace;
    std::vector<const QUADRON::DataPacket*> dispatched;
    std::int64_t nowMs = 0;
    std::int64_t packetCostMs = 0;
};

// Runs the scenario in a new run of this test binary, where no connection has failed yet: the
// first failure of a process is remembered for the whole process.
template <typename Scenario>
void inFreshProcess(Scenario scenario)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            scenario();
            // No exit handlers: the child leaves the fixture up, which the leak check would report.
            ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
}
