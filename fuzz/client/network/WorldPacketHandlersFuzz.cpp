// A hostile game server's packets through the client's handlers, as the client registers them,
// on a small world made afresh for each input: a map of its own, a main player (object id 1) and
// one other entity (object id 7). The input is a run of packets, each
//   u8  id      the server packet type; an id the client does not know skips the packet
//   u8  length  how many of the following bytes are its fields
//   ... fields  as the packet's read takes them from the stream
// A packet whose fields do not decode is dropped, as the transport drops it.
#include "client/app/WorldPacketHooks.h"
#include "client/entity/EntityClient.h"
#include "client/network/ClientNetwork.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/root/Root.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"
#include "logic/network/S2CPacketDispatch.h"
#include "platform/rudp/BitStream.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr std::size_t MostPacketsPerInput = 32;

void installHooks()
{
    QUADRON::ClientNetworkGameHooks hooks;
    hooks.world = []() -> QUADRON::World* {
        QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
        return quadron != nullptr ? quadron->world : nullptr;
    };
    GameClient::addWorldPacketHooks(hooks);
    QUADRON::ClientNetwork::setGameHooks(std::move(hooks));
}

// The world of one input and what the packets left without a parent, removed at its end.
class SmallWorld
{
public:
    SmallWorld()
    {
        ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        m_pQuadron = QUADRON::Quadron::Instance();
        m_pQuadron->worldName = "fuzz";
        m_pQuadron->initWorld("", nullptr);
        QUADRON::WorldClient* world = m_pQuadron->world;
        lua_State* L = world->getLuaState();
        BindingsTest::registerInstanceWriter(L, world);
        // A game's main script: the callbacks the handlers and the tick reach, doing nothing.
        luaL_dostring(L, "function handle_tick() end function handle_packet() end function player_event() end "
                         "function entity_event() end function map_event() end");
        lua_settop(L, 0);
        m_pPlayer = std::make_unique<QUADRON::EntityClientMainPlayer>(nullptr, world, 1);
        m_pQuadron->setMainPlayer(m_pPlayer.get());
        if (world->createMap(1, "fuzz#MEMORY#", false) != nullptr)
            m_pQuadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        if (m_pQuadron->curMap != nullptr)
            world->getSceneManager()->getOrCreateScene(m_pQuadron->curMap);
        m_pOther = new QUADRON::EntityClient(nullptr, world, 7);
        QUADRON::ClientNetwork::registerPacketHandlers(m_dispatch);
    }

    ~SmallWorld()
    {
        QUADRON::WorldClient* world = m_pQuadron->world;
        world->removeObject(m_pOther);
        for (const std::int64_t id : m_createdIds)
        {
            QUADRON::Instance* instance = QUADRON::Instance::getByInstanceId(id);
            if (instance != nullptr && instance->getParent() == nullptr && !instance->isHeldByOwner())
                instance->destroy();
        }
        world->getSceneManager()->processRemoveList();
        m_pPlayer.reset();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    SmallWorld(const SmallWorld&) = delete;
    SmallWorld& operator=(const SmallWorld&) = delete;

    void deliver(std::shared_ptr<QUADRON::DataPacket> packet)
    {
        if (packet->getPacketId() == QUADRON::emS2CCreateInstances)
            for (const auto& info : static_cast<QUADRON::S2CPacketCreateInstances&>(*packet).instances)
                m_createdIds.push_back(info.instanceId);
        m_dispatch.handlePacket(packet);
    }

    // A frame of the world between packets: what the handlers queued is removed and ticked.
    void tick()
    {
        m_pQuadron->world->QUADRON::World::tick();
        m_pQuadron->world->getSceneManager()->processRemoveList();
    }

private:
    QUADRON::Quadron* m_pQuadron = nullptr;
    std::unique_ptr<QUADRON::EntityClientMainPlayer> m_pPlayer;
    QUADRON::EntityClient* m_pOther = nullptr;
    QUADRON::S2CPacketDispatch m_dispatch;
    std::vector<std::int64_t> m_createdIds;
};

std::shared_ptr<QUADRON::DataPacket> decode(unsigned short id, const std::uint8_t* fields, std::size_t length)
{
    std::shared_ptr<QUADRON::DataPacket> packet(QUADRON::S2CDataPacketFactory::instance().create(id));
    if (packet == nullptr)
        return nullptr;
    RakNet::BitStream stream;
    stream.Write(reinterpret_cast<const char*>(fields), static_cast<std::uint32_t>(length));
    try
    {
        packet->read(&stream);
    }
    catch (const std::logic_error&)
    {
        return nullptr;
    }
    return packet;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (QUADRON::registerPacketTypes(), BindingsTest::addScriptClasses(), installHooks(), true);
    (void)ready;
    SmallWorld world;
    std::size_t at = 0;
    for (std::size_t count = 0; count < MostPacketsPerInput && at + 2 <= size; ++count)
    {
        const unsigned short id = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        at += 2;
        if (auto packet = decode(id, data + at, length))
            world.deliver(std::move(packet));
        at += length;
        world.tick();
    }
    return 0;
}
