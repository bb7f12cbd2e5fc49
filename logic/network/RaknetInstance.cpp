#include "logic/network/RaknetInstance.h"

#include "engine/log/Log.h"
#include "platform/rudp/RakPeerInterface.h"

#include <cinttypes>
#include <utility>

namespace QUADRON
{
RaknetInstance::RaknetInstance(const ZEPH::String& localAddress, std::uint16_t localPort, std::int32_t sendInterval)
    : m_nSendInterval(sendInterval)
{
    setup(localAddress, localPort);
}

RaknetInstance::~RaknetInstance()
{
    if (!isStopped())
        shutdown();
    m_receiveCallback = nullptr;
    m_pPeer.reset();
    m_pFirstPacket.reset();
}

void RaknetInstance::setup(const ZEPH::String& localAddress, std::uint16_t localPort)
{
    m_strLocalAddress = localAddress.substr(0, MaxLocalAddressLength);
    m_nLocalPort = localPort;
    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    m_pPeer->SetTimeoutTime(TimeoutMilliseconds, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    m_nRecvedTimeoutThreshold =
        static_cast<std::int64_t>(m_pPeer->GetTimeoutTime(RakNet::UNASSIGNED_SYSTEM_ADDRESS)) * RecvedTimeoutFactor;
    ZEPH_LOG_INFO("RaknetInstance::m_recvedTimeoutThreshold=%" PRId64, m_nRecvedTimeoutThreshold);
}

void RaknetInstance::setPacketCallback(PacketCallback callback)
{
    m_receiveCallback = std::move(callback);
}

void RaknetInstance::connect(const ZEPH::String& host, std::uint16_t port, std::shared_ptr<DataPacket> firstPacket)
{
    m_pFirstPacket = std::move(firstPacket);
    const RakNet::SocketDescriptor socket(m_nLocalPort, m_strLocalAddress.c_str());
    const ConnEvent failed{NoSession, ConnEvent::emConnectFailed, RakNet::UNASSIGNED_SYSTEM_ADDRESS};
    if (m_pPeer->Startup(MaxConnections, &socket, 1, RakNet::RakPeerInterface::DefaultThreadPriority) !=
        RakNet::RAKNET_STARTED)
    {
        pushConnEvent(failed);
        return;
    }
    if (m_pPeer->Connect(host.c_str(), port, nullptr, 0, nullptr, 0, ConnectAttempts, MillisecondsBetweenAttempts, 0) !=
        RakNet::CONNECTION_ATTEMPT_STARTED)
    {
        pushConnEvent(failed);
        return;
    }
    m_pPeer->SetOccasionalPing(true);
}

void RaknetInstance::sendPacket(std::shared_ptr<DataPacket> packet, std::uint64_t)
{
    // No transport thread exists to take the request: the packet is released here and now.
    packet.reset();
}

void RaknetInstance::shutdown()
{
    if (isStopped())
        return;
    m_pPeer->Shutdown(0, 0, RakNet::LOW_PRIORITY);
    m_bStopped.store(true, std::memory_order_release);
}

void RaknetInstance::pushConnEvent(const ConnEvent& event)
{
    if (m_receiveCallback)
        m_receiveCallback(std::shared_ptr<DataPacket>(new ConnEventPacket(event)));
}
}
