#include "logic/network/RaknetInstance.h"

#include "engine/log/Log.h"
#include "engine/thread/UThread.h"
#include "logic/network/RaknetSendQueue.h"
#include "logic/network/RaknetSession.h"
#include "platform/rudp/RakPeerInterface.h"

#include <cinttypes>
#include <utility>

namespace QUADRON
{
RaknetInstance::RaknetInstance(const ZEPH::String& localAddress, std::uint16_t localPort, std::int32_t sendInterval)
    : m_pSendQueue(std::make_unique<SendQueue>())
    , m_nSendInterval(sendInterval)
{
    setup(localAddress, localPort);
}

RaknetInstance::~RaknetInstance()
{
    if (!isStopped())
        shutdown();
    // The thread has ended: what it left in the queue is released here, unsent.
    m_pSendQueue.reset();
    m_pThread.reset();
    // Each flushes and closes towards a peer that has already shut down.
    m_sessions.clear();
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
    m_pThread = std::make_unique<ZEPH::UThread>("Raknetinstance", &RaknetInstance::threadLoop, this);
}

void RaknetInstance::setPacketCallback(PacketCallback callback)
{
    m_receiveCallback = std::move(callback);
}

void RaknetInstance::connect(const ZEPH::String& host, std::uint16_t port, std::shared_ptr<DataPacket> firstPacket)
{
    m_pFirstPacket = std::move(firstPacket);
    m_bConnectCalled = true;
    const RakNet::SocketDescriptor socket(m_nLocalPort, m_strLocalAddress.c_str());
    const ConnEvent failed{NoSession, ConnEvent::emConnectFailed, RakNet::UNASSIGNED_SYSTEM_ADDRESS};
    if (m_pPeer->Startup(MaxConnections, &socket, 1, RakNet::RakPeerInterface::DefaultThreadPriority) !=
        RakNet::RAKNET_STARTED)
    {
        pushConnEvent(failed);
        return;
    }
    m_pPeer->SetSocketRebind(true);
    if (m_pPeer->Connect(host.c_str(), port, nullptr, 0, nullptr, 0, ConnectAttempts, MillisecondsBetweenAttempts, 0) !=
        RakNet::CONNECTION_ATTEMPT_STARTED)
    {
        pushConnEvent(failed);
        return;
    }
    m_pPeer->SetOccasionalPing(true);
    // Without the thread nothing would ever report the attempt's outcome.
    m_bThreadRunning = m_pThread->start();
    if (!m_bThreadRunning)
        pushConnEvent(failed);
}

void RaknetInstance::sendPacket(std::shared_ptr<DataPacket> packet, std::uint64_t session)
{
    if (!m_bThreadRunning || packet == nullptr)
        return;
    m_pSendQueue->push(SendQueue::Request{session, std::move(packet)});
    m_pPeer->InterruptWait();
}

void RaknetInstance::shutdown()
{
    if (isStopped())
        return;
    // A thread that a failed connect never started is logged by the thread object and left
    // alone; a transport never asked to connect (a game played alone) has nothing to stop.
    if (m_bThreadRunning || m_bConnectCalled)
        m_pThread->stop();
    m_bThreadRunning = false;
    m_pPeer->Shutdown(ShutdownDeliveryMilliseconds, 0, RakNet::LOW_PRIORITY);
    m_bStopped.store(true, std::memory_order_release);
}

void RaknetInstance::pushConnEvent(const ConnEvent& event)
{
    if (m_receiveCallback)
        m_receiveCallback(std::shared_ptr<DataPacket>(new ConnEventPacket(event)));
}
}
